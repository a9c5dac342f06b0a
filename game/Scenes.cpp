// The scene loader: the common start of every scene and the scenes of the road of this edition
// (title, story, intro, epilogue, end picture). The other scenes live with their states.
//
// Each scene is a table of rows, one per slot, loaded from the top. A row that quits on -1 stops
// the scene at once; the others store whatever the load gave and go on.

#include "Loaders.h"

void LoadScene(int scene) {
  DeleteAllImages(0);
  for (SpriteSlot& slot : SceneSprites) {
    slot.X = 0;
    slot.Y = 0;
    slot.SrcX = 0;
    slot.SrcY = 0;
    slot.Transparent = 1;
  }
  switch (scene) {
    case SceneTitle: LoadSceneTitle(); break;
    case SceneStory: LoadSceneStory(); break;
    case SceneGameIntro: LoadSceneGameIntro(); break;
    case SceneTotalResults: LoadSceneTotalResults(); break;
    case SceneEpilogue: LoadSceneEpilogue(); break;
    case SceneEndPicture: LoadSceneEndPicture(); break;
    case SceneGameSelect: LoadSceneGameSelect(); break;
    case SceneGallery: LoadSceneGallery(); break;
    case SceneViewMenu: LoadSceneViewMenu(); break;
    case SceneView2:
    case SceneView3:
    case SceneView4:
    case SceneView5:
    case SceneView6:
    case SceneView8: LoadSceneView(scene); break;
    default: break;
  }
}

namespace {

// The column of the three-variant menu picture: the plain menu, then the one with items 2 and 3,
// then the one with all four items, as endings are completed.
int TitleMenuVariant(int endingCount) {
  if (endingCount <= 0) return 0;
  if (endingCount < 15) return 240;
  return 480;
}

// The frame of the results panel that suits each minigame's kind of result.
int ResultsPanelFrame(int minigame) {
  const MinigameRow* row = FindMinigameRow(minigame);
  return row != nullptr ? row->panelFrame : 0;
}

}  // namespace

// The title: background, the menu and its four highlights, and the quit overlay.
bool LoadSceneTitle() {
  for (std::int32_t& score : Scores) score = 0;
  SubState = 0;
  // clang-format off
  const SlotRow rows[] = {
    {.slot = BackdropRow, .file = ".\\GDF\\1-01.GD", .onFail = OnFail::Quit,                        .width = 640, .height = 480, .drawState = 1},
    {.slot = 0, .file = ".\\GDF\\1-02.GD", .x = 23, .y = 299, .width = 240, .height = 160, .drawState = 1, .srcX = TitleMenuVariant(EndingCount)},
    {.slot = 1, .file = ".\\GDF\\1-03.GD", .x = 23, .y = 299, .width = 240, .height = 40},   // item 1 lit
    {.slot = 2, .file = ".\\GDF\\1-04.GD", .x = 23, .y = 339, .width = 240, .height = 40},   // item 2 lit
    {.slot = 3, .file = ".\\GDF\\1-05.GD", .x = 23, .y = 379, .width = 240, .height = 40},   // item 3 lit
    {.slot = 4, .file = ".\\GDF\\1-06.GD", .x = 23, .y = 419, .width = 240, .height = 40},   // item 4 lit
    {.slot = 5, .file = ".\\GDF\\1-13.GD", .kind = Kind::Plain, .onFail = OnFail::Quit,
                                           .x = 0, .y = 0, .width = 640, .height = 480, .transparent = 0},  // quit overlay
  };
  // clang-format on
  return LoadRows(SceneSprites, rows);
}

// The story: the message pages on their panel; slot 9 holds the button strip, never shown here.
bool LoadSceneStory() {
  // clang-format off
  static const SlotRow rows[] = {
    {.slot = BackdropRow, .file = ".\\GDF\\2-01.GD", .onFail = OnFail::Quit,          .width = 640, .height = 480, .drawState = 1},
    {.slot = 0, .file = ".\\GDF\\2-02.GD", .x = 50,  .y = 20,  .width = 310, .height = 160, .drawState = 1},                   // panel
    {.slot = 1, .file = ".\\GDF\\1-m.GD",  .x = 58,  .y = 29,  .width = 266, .height = 143, .drawState = 1, .transparent = 0}, // page 1
    {.slot = 9, .file = ".\\GDF\\3-12.GD", .x = 553, .y = 436, .width = 77,  .height = 39,  .srcX = 77},                       // button strip
  };
  // clang-format on
  return LoadRows(SceneSprites, rows);
}

// The intro of the current minigame: its picture under two curtains, the countdown, the title,
// the rules and start buttons, and everything the results screen will show; then the minigame's
// own pictures.
bool LoadSceneGameIntro() {
  const int n = CurrentMinigame;
  // clang-format off
  const SlotRow rows[] = {
    {.slot = BackdropRow, .file = ".\\GDF\\ma%d.GD", .number = n, .kind = Kind::Plain, .onFail = OnFail::Quit,
                                            .width = 640, .height = 480, .drawState = 1},
    {.slot = 0,  .file = ".\\GDF\\3-06.GD", .x = 0,   .y = 0,   .width = 320, .height = 480, .drawState = 1},  // left curtain
    {.slot = 1,  .file = ".\\GDF\\3-07.GD", .x = 320, .y = 0,   .width = 320, .height = 480, .drawState = 1},  // right curtain
    {.slot = 2,  .file = ".\\GDF\\3-08.GD", .x = 224, .y = 117, .width = 191, .height = 267},                  // countdown 3-2-1
    {.slot = 3,  .file = ".\\GDF\\3-11.GD", .x = 186, .y = 155, .width = 267, .height = 58,  .drawState = 1,
                                            .srcY = 58 * (n - 1)},                                             // title row
    {.slot = 4,  .file = ".\\GDF\\3-09.GD", .x = 243, .y = 250, .width = 153, .height = 39,  .drawState = 1},  // rules button
    {.slot = 5,  .file = ".\\GDF\\3-10.GD", .x = 243, .y = 307, .width = 153, .height = 39,  .drawState = 1},  // start button
    {.slot = 6,  .file = ".\\GDF\\3-12.GD", .x = 553, .y = 436, .width = 77,  .height = 39},                   // finish / next button
    {.slot = 7,  .file = ".\\GDF\\1-08.GD", .x = 186, .y = 250, .width = 153, .height = 117,
                                            .srcX = ResultsPanelFrame(n)},                                     // results panel
    {.slot = 8,  .file = ".\\GDF\\1-07.GD", .x = 360, .y = 253, .width = 21,  .height = 33},                   // best: hundreds
    {.slot = 9,  .file = ".\\GDF\\1-07.GD", .x = 385, .y = 253, .width = 21,  .height = 33},                   // best: tens
    {.slot = 10, .file = ".\\GDF\\1-07.GD", .x = 410, .y = 253, .width = 21,  .height = 33},                   // best: units
    {.slot = 11, .file = ".\\GDF\\1-07.GD", .x = 360, .y = 329, .width = 21,  .height = 33},                   // score: hundreds
    {.slot = 12, .file = ".\\GDF\\1-07.GD", .x = 385, .y = 329, .width = 21,  .height = 33},                   // score: tens
    {.slot = 13, .file = ".\\GDF\\1-07.GD", .x = 410, .y = 329, .width = 21,  .height = 33},                   // score: units
    {.slot = 15, .file = ".\\GDF\\1-11.GD", .x = 433, .y = 269, .width = 58,  .height = 96,  .transparent = 0},// side picture
    {.slot = 16, .file = ".\\GDF\\1-12.GD", .x = 254, .y = 223, .width = 133, .height = 19},                   // new-record banner
  };
  // clang-format on
  if (!LoadRows(SceneSprites, rows)) return false;
  LoadMinigame(CurrentMinigame);
  return true;
}

// The epilogue: the story's backdrop and panel, with the message strip on page 4.
bool LoadSceneEpilogue() {
  // clang-format off
  static const SlotRow rows[] = {
    {.slot = BackdropRow, .file = ".\\GDF\\2-01.GD", .onFail = OnFail::Quit,         .width = 640, .height = 480, .drawState = 1},
    {.slot = 0, .file = ".\\GDF\\2-02.GD", .x = 50, .y = 20, .width = 310, .height = 160, .drawState = 1},                                // panel
    {.slot = 1, .file = ".\\GDF\\1-m.GD",  .x = 58, .y = 29, .width = 266, .height = 143, .drawState = 1, .srcY = 429, .transparent = 0}, // page 4
  };
  // clang-format on
  return LoadRows(SceneSprites, rows);
}

// The end picture over the common background, fully transparent until it fades in.
bool LoadSceneEndPicture() {
  // clang-format off
  static const SlotRow rows[] = {
    {.slot = BackdropRow, .file = ".\\GDF\\1-09.GD", .kind = Kind::Plain, .onFail = OnFail::Quit,
                                          .width = 640, .height = 480, .drawState = 1},
    {.slot = 0, .file = ".\\GDF\\200.GD", .x = 204, .y = 207, .width = 232, .height = 66, .drawState = 255, .transparent = 0},
  };
  // clang-format on
  return LoadRows(SceneSprites, rows);
}
