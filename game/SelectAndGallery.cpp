// The minigame select (eight thumbnails and a back button) and the gallery (thirty pictures in
// two pages of fifteen thumbnails, locked or unlocked, with a page arrow and a full view).
// Neither screen has per-frame work: a button or thumbnail counts as chosen when its frame has
// been moved one slot width (or height, for the gallery thumbnails) into its picture.

#include <iterator>

#include "Loaders.h"

namespace {

constexpr int GalleryPageSize = 15;  // thumbnails a page, in scene slots 1 to 15
constexpr int FirstPageArrowFrame = 18;
constexpr int FullViewSlot = 17;

// clang-format off
constexpr SlotRow GameSelectRows[] = {
  {.slot = BackdropRow, .file = ".\\GDF\\1-09.GD", .kind = Kind::Plain, .onFail = OnFail::Quit, .width = 640, .height = 480, .drawState = 1},  // background
  {.slot = 0, .file = ".\\GDF\\sam0.GD", .x = 246, .y = 172, .width = 148, .height = 135, .drawState = 1},  // back button, in the centre cell
  {.slot = 1, .file = ".\\GDF\\sam%d.GD", .number = 1, .x = 15,  .y = 10,  .width = 200, .height = 150, .drawState = 1, .transparent = 0},  // minigame thumbnails,
  {.slot = 2, .file = ".\\GDF\\sam%d.GD", .number = 2, .x = 220, .y = 10,  .width = 200, .height = 150, .drawState = 1, .transparent = 0},  // in reading order
  {.slot = 3, .file = ".\\GDF\\sam%d.GD", .number = 3, .x = 425, .y = 10,  .width = 200, .height = 150, .drawState = 1, .transparent = 0},
  {.slot = 4, .file = ".\\GDF\\sam%d.GD", .number = 4, .x = 15,  .y = 165, .width = 200, .height = 150, .drawState = 1, .transparent = 0},
  {.slot = 5, .file = ".\\GDF\\sam%d.GD", .number = 5, .x = 425, .y = 165, .width = 200, .height = 150, .drawState = 1, .transparent = 0},
  {.slot = 6, .file = ".\\GDF\\sam%d.GD", .number = 6, .x = 15,  .y = 320, .width = 200, .height = 150, .drawState = 1, .transparent = 0},
  {.slot = 7, .file = ".\\GDF\\sam%d.GD", .number = 7, .x = 220, .y = 320, .width = 200, .height = 150, .drawState = 1, .transparent = 0},
  {.slot = 8, .file = ".\\GDF\\sam%d.GD", .number = 8, .x = 425, .y = 320, .width = 200, .height = 150, .drawState = 1, .transparent = 0},
};
static_assert(std::size(GameSelectRows) == 10, "the backdrop, the back button and eight thumbnails");

constexpr SlotRow GalleryRows[] = {
  {.slot = BackdropRow, .file = ".\\GDF\\1-09.GD", .kind = Kind::Plain, .onFail = OnFail::Quit, .width = 640, .height = 480, .drawState = 1},  // background
  {.slot = 0, .file = ".\\GDF\\sam0.GD", .x = 480, .y = 330, .width = 148, .height = 135, .drawState = 1},  // back button
};

// Thumbnails of one page in slots 1 to 15, five to a row; the picture is named by UnlockTable.
constexpr SlotRow GalleryThumbnails[] = {
  {.slot = 1,  .file = nullptr, .x = 8,   .y = 20,  .width = 120, .height = 90, .drawState = 1, .transparent = 0},
  {.slot = 2,  .file = nullptr, .x = 134, .y = 20,  .width = 120, .height = 90, .drawState = 1, .transparent = 0},
  {.slot = 3,  .file = nullptr, .x = 260, .y = 20,  .width = 120, .height = 90, .drawState = 1, .transparent = 0},
  {.slot = 4,  .file = nullptr, .x = 386, .y = 20,  .width = 120, .height = 90, .drawState = 1, .transparent = 0},
  {.slot = 5,  .file = nullptr, .x = 512, .y = 20,  .width = 120, .height = 90, .drawState = 1, .transparent = 0},
  {.slot = 6,  .file = nullptr, .x = 8,   .y = 120, .width = 120, .height = 90, .drawState = 1, .transparent = 0},
  {.slot = 7,  .file = nullptr, .x = 134, .y = 120, .width = 120, .height = 90, .drawState = 1, .transparent = 0},
  {.slot = 8,  .file = nullptr, .x = 260, .y = 120, .width = 120, .height = 90, .drawState = 1, .transparent = 0},
  {.slot = 9,  .file = nullptr, .x = 386, .y = 120, .width = 120, .height = 90, .drawState = 1, .transparent = 0},
  {.slot = 10, .file = nullptr, .x = 512, .y = 120, .width = 120, .height = 90, .drawState = 1, .transparent = 0},
  {.slot = 11, .file = nullptr, .x = 8,   .y = 220, .width = 120, .height = 90, .drawState = 1, .transparent = 0},
  {.slot = 12, .file = nullptr, .x = 134, .y = 220, .width = 120, .height = 90, .drawState = 1, .transparent = 0},
  {.slot = 13, .file = nullptr, .x = 260, .y = 220, .width = 120, .height = 90, .drawState = 1, .transparent = 0},
  {.slot = 14, .file = nullptr, .x = 386, .y = 220, .width = 120, .height = 90, .drawState = 1, .transparent = 0},
  {.slot = 15, .file = nullptr, .x = 512, .y = 220, .width = 120, .height = 90, .drawState = 1, .transparent = 0},
};
static_assert(std::size(GalleryThumbnails) == GalleryPageSize, "fifteen thumbnails a page");

// The page arrow: SrcX 18 while the first page shows, 0 for the second.
constexpr SlotRow GalleryPageArrow =
  {.slot = 16, .file = ".\\GDF\\5-00.GD", .x = 395, .y = 318, .width = 18, .height = 30, .drawState = 1, .srcX = 18};

// The full view: an opaque full-screen slot, hidden, with no picture until one is opened.
constexpr SlotRow GalleryFullView = {.slot = 17, .file = nullptr, .width = 640, .height = 480, .drawState = 0, .transparent = 0};
// clang-format on

// The thumbnail of gallery picture p (1 to 30), locked or unlocked.
ImageHandle LoadThumbnail(int picture) {
  NameBuffer name{};
  const char* pattern = UnlockTable[picture - 1] == 1 ? ".\\GDF\\6-%02d.GD" : ".\\GDF\\5-%02d.GD";
  return LoadGdImage(FormatName(name, pattern, picture));
}

// Puts the thumbnails of the given page into slots 1 to 15; only their pictures change.
void LoadGalleryPage(int page) {
  for (int k = 1; k <= GalleryPageSize; ++k) {
    SceneSprites[k].Handle = LoadThumbnail(k + GalleryPageSize * page);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scenes
// ---------------------------------------------------------------------------------------------

bool LoadSceneGameSelect() {
  return LoadRows(SceneSprites, GameSelectRows);
}

// The gallery opens on its first page. It leaves PhaseStep alone: whoever enters the gallery sets
// it to 0 to match the arrow.
bool LoadSceneGallery() {
  if (!LoadRows(SceneSprites, GalleryRows)) return false;
  for (const SlotRow& row : GalleryThumbnails) {
    SceneSprites[row.slot].Handle = LoadThumbnail(row.slot);
    PlaceRow(SceneSprites, row);
  }
  LoadRow(SceneSprites, GalleryPageArrow);
  PlaceRow(SceneSprites, GalleryFullView);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Clicks
// ---------------------------------------------------------------------------------------------

// The back button returns to the title; the tests below then run on the title's slots, which
// the title scene has left unchosen. A chosen thumbnail starts that minigame's intro, the lowest
// slot winning.
void ClickGameSelect(int, int) {
  if (ChosenBySrcX(SceneSprites[0])) {
    LoadScene(SceneTitle);
    GameState = StateTitle;
  }
  for (int k = 1; k <= 8; ++k) {
    if (ChosenBySrcX(SceneSprites[k])) {
      CurrentMinigame = k;
      LoadScene(SceneGameIntro);
      GameState = StateGameIntro;
      return;
    }
  }
}

// Back button, then the page arrow under the mouse, then a chosen thumbnail opens its picture of
// the page now shown, once per run.
void ClickGallery(int x, int y) {
  NameBuffer name{};
  if (ChosenBySrcX(SceneSprites[0])) {
    LoadScene(SceneTitle);
    GameState = StateTitle;
  }
  SpriteSlot& arrow = SceneSprites[16];
  if (IsInsideSlot(arrow, x, y)) {
    if (PhaseStep == 0) {
      LoadGalleryPage(1);
      arrow.SrcX = 0;
      PhaseStep = 1;
      PlayAudioFile(".\\WAV\\04.wav", PlayBackgroundOnce);
    } else if (PhaseStep == 1) {
      LoadGalleryPage(0);
      arrow.SrcX = FirstPageArrowFrame;
      PhaseStep = 0;
      PlayAudioFile(".\\WAV\\04.wav", PlayBackgroundOnce);
    }
  }
  SpriteSlot& fullView = SceneSprites[FullViewSlot];
  for (int k = 1; k <= GalleryPageSize; ++k) {
    if (SceneSprites[k].SrcY != SceneSprites[k].Height || PictureViewOpen != 0) continue;
    const char* file = FormatName(name, ".\\GDF\\7-%02d.GD", k + GalleryPageSize * PhaseStep);
    fullView.Handle = LoadGdImage(file);
    if (fullView.Handle == -1) {
      QuitOnFailedLoad(file);
      return;
    }
    fullView.DrawState = 1;
    PictureViewOpen = 1;
  }
}
