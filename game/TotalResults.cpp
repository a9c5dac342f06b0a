// The total-results screen: a title row, a panel, the best score and the score kept in entry 0
// of the score tables, and a button that leads on to the epilogue.

#include <iterator>

#include "Loaders.h"

namespace {

// The screen, in loading order. Only the backdrop is tested; a digit, the panel or the button
// that fails to load leaves its slot empty.
// clang-format off
constexpr SlotRow TotalResultsRows[] = {
  {.slot = BackdropRow, .file = ".\\GDF\\1-09.GD", .kind = Kind::Plain, .onFail = OnFail::Quit, .width = 640, .height = 480, .drawState = 1},  // background
  {.slot = 1, .file = ".\\GDF\\3-11.GD", .x = 186, .y = 155, .width = 267, .height = 58, .drawState = 1, .srcY = 464},  // title strip, ninth row
  {.slot = 2, .file = ".\\GDF\\4-01.GD", .x = 186, .y = 250, .width = 153, .height = 77, .drawState = 1},               // panel
  {.slot = 3, .file = ".\\GDF\\1-07.GD", .x = 360, .y = 253, .width = 21, .height = 33, .drawState = 1},                // best score: hundreds
  {.slot = 4, .file = ".\\GDF\\1-07.GD", .x = 385, .y = 253, .width = 21, .height = 33, .drawState = 1},                //             tens
  {.slot = 5, .file = ".\\GDF\\1-07.GD", .x = 410, .y = 253, .width = 21, .height = 33, .drawState = 1},                //             units
  {.slot = 6, .file = ".\\GDF\\1-07.GD", .x = 360, .y = 291, .width = 21, .height = 33, .drawState = 1},                // score: hundreds
  {.slot = 7, .file = ".\\GDF\\1-07.GD", .x = 385, .y = 291, .width = 21, .height = 33, .drawState = 1},                //        tens
  {.slot = 8, .file = ".\\GDF\\1-07.GD", .x = 410, .y = 291, .width = 21, .height = 33, .drawState = 1},                //        units
  {.slot = 9, .file = ".\\GDF\\3-12.GD", .x = 553, .y = 436, .width = 77, .height = 39, .drawState = 1, .srcX = 77},    // button, second frame of the strip
};
// clang-format on
static_assert(std::size(TotalResultsRows) == 10, "the backdrop and scene slots 1 to 9");

}  // namespace

// Scene 4. No minigame slot shows on this screen: their places, sizes and frames are cleared;
// their (already released) pictures and their transparency are left as they are.
bool LoadSceneTotalResults() {
  NewRecordFlag = 0;
  ClearMinigameSlots();
  return LoadRows(SceneSprites, TotalResultsRows);
}

// Lights the button under the mouse and shows both rows of digits.
void FrameTotalResults() {
  int x = 0, y = 0;
  ReadMousePosition(&x, &y);
  SetHoverFrame(SceneSprites[9], x, y);
  ShowThreeDigits(SceneSprites[3], SceneSprites[4], SceneSprites[5], BestScores[0]);
  ShowThreeDigits(SceneSprites[6], SceneSprites[7], SceneSprites[8], Scores[0]);
}

// The lit button leads on to the epilogue.
void ClickTotalResults(int, int) {
  if (SceneSprites[9].SrcY != ButtonLitFrame) return;
  PlayAudioFile(".\\WAV\\12.wav", PlayBackgroundOnce);
  LoadScene(SceneEpilogue);
  GameState = StateEpilogue;
}
