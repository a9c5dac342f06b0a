// The minigame select and the gallery.
#include "Loaders.h"

bool LoadSceneGameSelect(NameBuffer&) { return true; }
bool LoadSceneGallery(NameBuffer&) { return true; }
void ClickGameSelect(int, int) {}
void ClickGallery(int, int) {}
