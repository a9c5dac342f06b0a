// The minigame loader and the minigame table: one row per minigame with everything the loader,
// the curtains, the results and the intro know of it. The loader gives every minigame the same
// start, calls its own set, and ends a complete set with the common tail (clock icon, results
// backdrop, digit slots).

#include <initializer_list>  // the slot sets of the rows
#include <iterator>

#include "Loaders.h"

namespace {

// A set of minigame slots, one bit per slot.
constexpr std::uint32_t Slots(std::initializer_list<int> slots) {
  std::uint32_t mask = 0;
  for (int slot : slots) mask |= 1u << slot;
  return mask;
}

// clang-format off
constexpr MinigameRow MinigameRows[] = {
  {.minigame = Minigame1, .loadSet = LoadMinigameSet1, .clockX = 355, .clockY = 223, .timerX = {392, 417, 442}, .timerY = 223,
   .shownAtStart = Slots({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), .timerTens = 3,  // background, eight cards, two digits
   .result = {.base = 0, .sign = +1, .digits = 2}, .panelFrame = 0, .hidesCursor = false},     // memory cards
  {.minigame = Minigame2, .loadSet = LoadMinigameSet2, .clockX = 543, .clockY = 10, .timerX = {580, 605, 630}, .timerY = 10,
   .shownAtStart = Slots({0, 1, 2}), .timerTens = 3,                           // background, two fading pictures
   .result = {.base = 0, .sign = +1, .digits = 3}, .panelFrame = 153, .hidesCursor = true},    // two fading pictures
  {.minigame = Minigame3, .loadSet = LoadMinigameSet3, .clockX = 543, .clockY = 10, .timerX = {580, 605, 630}, .timerY = 10,
   .shownAtStart = Slots({0, 5, 6}), .timerTens = 2,                           // first band picture, gauge frame and bar
   .result = {.base = 20, .sign = -1, .digits = 2}, .panelFrame = 306, .hidesCursor = false},  // the gauge
  {.minigame = Minigame4, .loadSet = LoadMinigameSet4, .clockX = 270, .clockY = 25, .timerX = {307, 332, 357}, .timerY = 25,
   .shownAtStart = Slots({0, 7, 8, 9}), .timerTens = 2,                        // background, gauge frame and bar, first picture
   .result = {.base = 20, .sign = -1, .digits = 2}, .panelFrame = 306, .hidesCursor = true},   // picture sequence
  {.minigame = Minigame5, .loadSet = LoadMinigameSet5, .clockX = 543, .clockY = 10, .timerX = {580, 605, 630}, .timerY = 10,
   .shownAtStart = Slots({0, 1, 2}), .timerTens = 2,                           // background, two pictures
   .result = {.base = 20, .sign = -1, .digits = 2}, .panelFrame = 306, .hidesCursor = false},  // moving picture
  {.minigame = Minigame6, .loadSet = LoadMinigameSet6, .clockX = 543, .clockY = 10, .timerX = {580, 605, 630}, .timerY = 10,
   .shownAtStart = Slots({0, 4, 8, 9}), .timerTens = 4,                        // background, small picture, two digits
   .result = {.base = 0, .sign = +1, .digits = 2}, .panelFrame = 459, .hidesCursor = true},    // rounds over square pictures
  {.minigame = Minigame7, .loadSet = LoadMinigameSet7, .clockX = 543, .clockY = 10, .timerX = {585, 610, 635}, .timerY = 10,
   .shownAtStart = Slots({0, 1, 2, 3, 4, 5, 11, 12}), .timerTens = 3,          // background, corners, target, two digits
   .result = {.base = 0, .sign = +1, .digits = 2}, .panelFrame = 459, .hidesCursor = false},   // picture matching
  {.minigame = Minigame8, .loadSet = LoadMinigameSet8, .clockX = 543, .clockY = 10, .timerX = {585, 610, 635}, .timerY = 10,
   .shownAtStart = Slots({0, 8, 9}), .timerTens = 3,                           // first frame, gauge frame and bar
   .result = {.base = 30, .sign = -1, .digits = 2}, .panelFrame = 306, .hidesCursor = true},   // press sequence
};
// clang-format on
static_assert(std::size(MinigameRows) == 8, "one row per minigame");

// Row n - 1 is minigame n.
constexpr bool RowsInOrder() {
  for (int i = 0; i < static_cast<int>(std::size(MinigameRows)); ++i) {
    if (MinigameRows[i].minigame != Minigame1 + i) return false;
  }
  return true;
}
static_assert(RowsInOrder(), "the rows in the order of the minigames");

// The clock, the results backdrop and the digits, placed for the minigame.
void LoadCommonTail(const MinigameRow& p) {
  // clang-format off
  const SlotRow rows[] = {
    {.slot = TailClock,           .file = ".\\GDF\\1-10.GD", .onFail = OnFail::Quit,                   .x = p.clockX,    .y = p.clockY, .width = 32,  .height = 32},   // clock
    {.slot = TailResultsBackdrop, .file = ".\\GDF\\1-09.GD", .kind = Kind::Plain, .onFail = OnFail::Quit, .x = 0,        .y = 0,        .width = 640, .height = 480},  // results backdrop
    {.slot = TailDigit0,          .file = ".\\GDF\\1-07.GD",                                           .x = p.timerX[0], .y = p.timerY, .width = 21,  .height = 33},   // tens / hundreds
    {.slot = TailDigit0 + 1,      .file = ".\\GDF\\1-07.GD",                                           .x = p.timerX[1], .y = p.timerY, .width = 21,  .height = 33},   // units / tens
    {.slot = TailDigit0 + 2,      .file = ".\\GDF\\1-07.GD",                                           .x = p.timerX[2], .y = p.timerY, .width = 21,  .height = 33},   // - / units
  };
  // clang-format on
  LoadRows(MinigameSprites, rows);
}

}  // namespace

const MinigameRow* FindMinigameRow(int minigame) {
  if (minigame < Minigame1 || minigame > Minigame8) return nullptr;
  return &MinigameRows[minigame - Minigame1];
}

void ClearMinigameSlots() {
  for (SpriteSlot& slot : MinigameSprites) {
    slot.X = 0;
    slot.Y = 0;
    slot.Height = 0;
    slot.Width = 0;
    slot.DrawState = 0;
    slot.SrcX = 0;
    slot.SrcY = 0;
    slot.Angle = 0;
  }
}

void LoadMinigame(int minigame) {
  ClearMinigameSlots();
  for (SpriteSlot& slot : MinigameSprites) slot.Transparent = 1;
  NewRecordFlag = 0;
  SubState = 0;
  PhaseStep = 0;
  if (minigame >= 0 && minigame < ScoreEntryCount) Scores[minigame] = 0;
  ScoreBonus = 0;
  const MinigameRow* row = FindMinigameRow(minigame);
  if (row == nullptr) return;
  if (row->loadSet()) LoadCommonTail(*row);
}
