// ResetKit: kit_core as a program starts it, for tests that share one process.

#include "Kit.h"

void ResetKit() {
  ResetPictureStore();
  ResetOversizedPictureCount();
  SetFolderListingCache(true);
  NoteLoadError({});
  ResetDrawState();
  ForceDrawWidth(DrawWidth::Automatic);
  SetRandomSequence({});
}
