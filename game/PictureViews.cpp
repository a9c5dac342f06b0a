// The menu of picture views and the six views, each showing one minigame's pictures outside
// play under a back button. No per-frame work: a thumbnail counts as chosen when its SrcX equals
// its Width, the back button as pressed when its SrcY equals its Height.

#include <iterator>
#include <span>

#include "Loaders.h"

namespace {

// clang-format off
constexpr SlotRow ViewMenuRows[] = {
  {.slot = BackdropRow, .file = ".\\GDF\\1-09.GD", .kind = Kind::Plain, .onFail = OnFail::Quit, .width = 640, .height = 480, .drawState = 1},  // background
  {.slot = 0, .file = ".\\GDF\\sam0.GD", .x = 140, .y = 172, .width = 148, .height = 135, .drawState = 1},                     // back to the title
  {.slot = 1, .file = ".\\GDF\\sam2.GD", .x = 15,  .y = 10,  .width = 200, .height = 150, .drawState = 1, .transparent = 0},   // view of minigame 2
  {.slot = 2, .file = ".\\GDF\\sam3.GD", .x = 220, .y = 10,  .width = 200, .height = 150, .drawState = 1, .transparent = 0},   //              3
  {.slot = 3, .file = ".\\GDF\\sam4.GD", .x = 425, .y = 10,  .width = 200, .height = 150, .drawState = 1, .transparent = 0},   //              4
  {.slot = 4, .file = ".\\GDF\\sam5.GD", .x = 15,  .y = 320, .width = 200, .height = 150, .drawState = 1, .transparent = 0},   //              5
  {.slot = 5, .file = ".\\GDF\\sam6.GD", .x = 220, .y = 320, .width = 200, .height = 150, .drawState = 1, .transparent = 0},   //              6
  {.slot = 6, .file = ".\\GDF\\sam8.GD", .x = 425, .y = 320, .width = 200, .height = 150, .drawState = 1, .transparent = 0},   //              8
};
static_assert(std::size(ViewMenuRows) == 8, "the backdrop, the way back and six thumbnails");

// The views load no backdrop: the menu's, released by the scene loader, draws nothing, and
// every view's slot 0 is a full-screen opaque picture.
constexpr SlotRow View2Rows[] = {
  {.slot = 0, .file = ".\\GDF\\G3-01.GD", .onFail = OnFail::Quit, .width = 640, .height = 480, .drawState = 1, .transparent = 0},
  {.slot = 1, .file = ".\\GDF\\G3-02.GD", .x = 195, .y = 0,   .width = 250, .height = 250, .drawState = 1, .transparent = 0},
  {.slot = 2, .file = ".\\GDF\\G3-03.GD", .x = 195, .y = 230, .width = 250, .height = 250, .drawState = 1, .transparent = 0},
};

constexpr SlotRow View3Rows[] = {
  {.slot = 0, .file = ".\\GDF\\G1-%02d.GD", .number = 1, .onFail = OnFail::Quit, .width = 640, .height = 480, .drawState = 1, .transparent = 0},
  {.slot = 1, .file = ".\\GDF\\G1-%02d.GD", .number = 2, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},
  {.slot = 2, .file = ".\\GDF\\G1-%02d.GD", .number = 3, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},
  {.slot = 3, .file = ".\\GDF\\G1-%02d.GD", .number = 4, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},
  {.slot = 4, .file = ".\\GDF\\G1-%02d.GD", .number = 5, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},  // success picture
  {.slot = 5, .file = ".\\GDF\\G1-10.GD", .x = 178, .y = 276, .width = 177, .height = 89},                                           // success strip
};

constexpr SlotRow View4Rows[] = {
  {.slot = 0, .file = ".\\GDF\\G2-01.GD",   .kind = Kind::Plain, .onFail = OnFail::Quit, .width = 640, .height = 480, .drawState = 1, .transparent = 0},
  {.slot = 1, .file = ".\\GDF\\G2-%02d.GD", .number = 2, .kind = Kind::Plain, .onFail = OnFail::Quit, .y = 115, .width = 640, .height = 365, .transparent = 0},
  {.slot = 2, .file = ".\\GDF\\G2-%02d.GD", .number = 3, .kind = Kind::Plain, .onFail = OnFail::Quit, .y = 115, .width = 640, .height = 365, .transparent = 0},
  {.slot = 3, .file = ".\\GDF\\G2-%02d.GD", .number = 4, .kind = Kind::Plain, .onFail = OnFail::Quit, .y = 115, .width = 640, .height = 365, .transparent = 0},
  {.slot = 4, .file = ".\\GDF\\G2-%02d.GD", .number = 5, .kind = Kind::Plain, .onFail = OnFail::Quit, .y = 115, .width = 640, .height = 365, .transparent = 0},
  {.slot = 5, .file = ".\\GDF\\G2-%02d.GD", .number = 6, .kind = Kind::Plain, .onFail = OnFail::Quit, .y = 115, .width = 640, .height = 365, .transparent = 0},
  {.slot = 6, .file = ".\\GDF\\G2-%02d.GD", .number = 7, .kind = Kind::Plain, .onFail = OnFail::Quit, .y = 115, .width = 640, .height = 365, .transparent = 0},
};

constexpr SlotRow View5Rows[] = {
  {.slot = 0, .file = ".\\GDF\\G5-01.GD", .onFail = OnFail::Quit, .width = 640, .height = 480, .drawState = 1, .transparent = 0},
  {.slot = 1, .file = ".\\GDF\\G5-02.GD", .onFail = OnFail::Quit, .x = 270, .y = 120, .width = 100, .height = 150, .drawState = 1, .transparent = 0},
  {.slot = 2, .file = ".\\GDF\\G5-03.GD", .onFail = OnFail::Quit, .x = 283, .y = 300, .width = 73,  .height = 171, .drawState = 1},  // moved up by the first click
};

constexpr SlotRow View6Rows[] = {
  {.slot = 0, .file = ".\\GDF\\G4-01.GD",   .onFail = OnFail::Quit, .width = 640, .height = 480, .drawState = 1, .transparent = 0},
  {.slot = 1, .file = ".\\GDF\\G4-%02d.GD", .number = 2, .onFail = OnFail::Quit, .x = 80, .width = 480, .height = 480, .transparent = 0},
  {.slot = 2, .file = ".\\GDF\\G4-%02d.GD", .number = 3, .onFail = OnFail::Quit, .x = 80, .width = 480, .height = 480, .transparent = 0},
  {.slot = 3, .file = ".\\GDF\\G4-%02d.GD", .number = 4, .onFail = OnFail::Quit, .x = 80, .width = 480, .height = 480, .transparent = 0},
  {.slot = 4, .file = ".\\GDF\\G4-05.GD",   .x = 307, .y = 360, .width = 26, .height = 139, .drawState = 1},
  {.slot = 5, .file = ".\\GDF\\G4-06.GD",   .x = 298, .y = 250, .width = 45, .height = 61,  .drawState = 1},
};

constexpr SlotRow View8Rows[] = {
  {.slot = 0, .file = ".\\GDF\\G7-%02d.GD", .number = 1, .onFail = OnFail::Quit, .width = 640, .height = 480, .drawState = 1, .transparent = 0},
  {.slot = 1, .file = ".\\GDF\\G7-%02d.GD", .number = 2, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},
  {.slot = 2, .file = ".\\GDF\\G7-%02d.GD", .number = 3, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},
  {.slot = 3, .file = ".\\GDF\\G7-%02d.GD", .number = 4, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},
  {.slot = 4, .file = ".\\GDF\\G7-%02d.GD", .number = 5, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},
  {.slot = 5, .file = ".\\GDF\\G7-%02d.GD", .number = 6, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},
  {.slot = 6, .file = ".\\GDF\\G7-%02d.GD", .number = 7, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},
  {.slot = 7, .file = ".\\GDF\\G7-%02d.GD", .number = 8, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},
};

// The back button of every view: the third frame of the button strip, blended at opacity 75.
constexpr SlotRow ViewBackButton =
  {.slot = 10, .file = ".\\GDF\\3-12.GD", .x = 558, .y = 5, .width = 77, .height = 39, .drawState = 180, .srcX = 154};
// clang-format on

// One view: its pictures and the state it enters.
struct ViewScene {
  int scene;
  std::span<const SlotRow> rows;
  int state;
};

constexpr ViewScene ViewScenes[] = {
    {SceneView2, View2Rows, StateView2}, {SceneView3, View3Rows, StateView3},
    {SceneView4, View4Rows, StateView4}, {SceneView5, View5Rows, StateView5},
    {SceneView6, View6Rows, StateView6}, {SceneView8, View8Rows, StateView8},
};
static_assert(std::size(ViewScenes) == 6, "scenes 10 to 15");

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scenes
// ---------------------------------------------------------------------------------------------

bool LoadSceneViewMenu() {
  SubState = 0;
  return LoadRows(SceneSprites, ViewMenuRows);
}

// A view: its pictures in slot order, then the back button, and the view's state last, so a
// failed load leaves the state as it was.
bool LoadSceneView(int scene) {
  for (const ViewScene& view : ViewScenes) {
    if (view.scene != scene) continue;
    if (!LoadRows(SceneSprites, view.rows)) return false;
    LoadRow(SceneSprites, ViewBackButton);
    GameState = view.state;
    return true;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Clicks
// ---------------------------------------------------------------------------------------------

// The way back to the title first; then the first chosen thumbnail opens its view (on the
// title's slots, after the way back, none is chosen).
void ClickViewMenu(int, int) {
  if (ChosenBySrcX(SceneSprites[0])) {
    LoadScene(SceneTitle);
    GameState = StateTitle;
  }
  for (int k = 1; k <= 6; ++k) {
    if (ChosenBySrcX(SceneSprites[k])) {
      LoadScene(SceneViewMenu + k);
      PlayAudioFile(".\\WAV\\00.wav", PlayBackgroundOnce);
      return;
    }
  }
}

// The view's own action, then the back test, on every click.
void ClickView(int state, int, int) {
  switch (state) {
    case StateView2: PhaseStep = 0; break;
    case StateView3:
      if (SubState == 0) {
        SceneSprites[4].DrawState = 1;
        SceneSprites[5].DrawState = 30;
        PlayAudioFile(".\\WAV\\G2-03.wav", PlayBackgroundOnce);
        AnimFrame = 0;
        SubState = 1;
      }
      break;
    case StateView4:
      if (SubState == 0) {
        PhaseStep = 6;
        AnimFrame = 1;
        SubState = 1;
      }
      break;
    case StateView5:
      if (SubState == 0) {
        SceneSprites[2].Y = 110;
        PhaseStep = 110;
        SubState = 1;
      }
      break;
    case StateView6:
      if (SubState == 0) SubState = 1;
      break;
    case StateView8:
      if (SubState == 0) {
        SceneSprites[0].DrawState = 1;
        SceneSprites[7].DrawState = 0;
        AnimFrame = 0;
        SubState = 1;
      }
      break;
    default: break;
  }
  const SpriteSlot& back = SceneSprites[10];
  if (back.SrcY == back.Height) {
    LoadScene(SceneViewMenu);
    PlayAudioFile(".\\WAV\\00.wav", PlayBackgroundOnce);
    GameState = StateViewMenu;
  }
}
