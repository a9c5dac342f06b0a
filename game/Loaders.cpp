// Loading pictures: the header-blanked bitmap loader and the rows of the scenes and sets.

#include "Loaders.h"

#include <cstdio>

namespace {

// Writes two bytes at the start of an existing file; does nothing when it cannot be opened for
// update (missing, read-only file or folder).
void WriteSignature(const char* path, const char* twoBytes) {
  std::FILE* file = OpenDataFile(path, "r+b");
  if (file == nullptr) return;
  std::fwrite(twoBytes, 1, 2, file);
  std::fclose(file);
}

}  // namespace

// The file holds two blanks where a bitmap has "BM": put the signature back for the load and
// blank it again afterwards, whatever the load gave. When the file cannot be opened for update,
// the blanking is the kit's last failure, so its reason (the file cannot be written, or cannot
// be read) is the one a failed load gives.
ImageHandle LoadGdImage(const char* path) {
  WriteSignature(path, "BM");
  const ImageHandle handle = LoadImageFile(path);
  WriteSignature(path, "  ");
  return handle;
}

const char* FormatName(NameBuffer& buffer, const char* pattern, int number) {
  std::snprintf(buffer.text, sizeof buffer.text, pattern, number);
  return buffer.text;
}

ImageHandle LoadPicture(Kind kind, const char* name) {
  return kind == Kind::Gd ? LoadGdImage(name) : LoadImageFile(name);
}

void PlaceRow(SpriteSlot* table, const SlotRow& row) {
  SpriteSlot& slot = table[row.slot];
  slot.X = row.x;
  slot.Y = row.y;
  slot.Width = row.width;
  slot.Height = row.height;
  slot.DrawState = row.drawState;
  slot.SrcX = row.srcX;
  slot.SrcY = row.srcY;
  slot.Transparent = row.transparent;
}

void QuitOnFailedLoad(const char* name) {
  QuitRequested = 1;
  if (FailedLoadName[0] != '\0') return;  // the first failure is the one reported
  std::snprintf(FailedLoadName, sizeof FailedLoadName, "%s", name);
  std::snprintf(FailedLoadReason, sizeof FailedLoadReason, "%s", LastLoadError());
}

bool LoadRow(SpriteSlot* table, const SlotRow& row) {
  NameBuffer name{};
  const char* file = FormatName(name, row.file, row.number);
  const ImageHandle handle = LoadPicture(row.kind, file);
  if (row.slot == BackdropRow) {
    Backdrop.Handle = handle;
    if (handle == -1 && row.onFail == OnFail::Quit) {
      QuitOnFailedLoad(file);
      return false;
    }
    Backdrop.Width = row.width;
    Backdrop.Height = row.height;
    Backdrop.DrawState = row.drawState;
    return true;
  }
  SpriteSlot& slot = table[row.slot];
  slot.Handle = handle;
  if (handle == -1 && row.onFail == OnFail::Quit) {
    QuitOnFailedLoad(file);
    return false;
  }
  PlaceRow(table, row);
  return true;
}

bool LoadRows(SpriteSlot* table, std::span<const SlotRow> rows) {
  for (const SlotRow& row : rows) {
    if (!LoadRow(table, row)) return false;
  }
  return true;
}
