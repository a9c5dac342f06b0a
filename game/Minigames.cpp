// The minigame loader: the common start of every minigame, the call of its own set, and the
// common tail (clock icon, results backdrop, digit slots) that follows a complete set.

#include "Loaders.h"

namespace {

// Where the clock icon and the three digit slots of the timer sit during play.
struct TailPlace {
  int minigame;
  int clockX, clockY;
  int digitX[3];  // slots 27, 28, 29
  int digitY;
};

// clang-format off
constexpr TailPlace TailPlaces[] = {
  {Minigame1, 355, 223, {392, 417, 442}, 223},
  {Minigame2, 543,  10, {580, 605, 630},  10},
  {Minigame3, 543,  10, {580, 605, 630},  10},
  {Minigame4, 270,  25, {307, 332, 357},  25},
  {Minigame5, 543,  10, {580, 605, 630},  10},
  {Minigame6, 543,  10, {580, 605, 630},  10},
  {Minigame7, 543,  10, {585, 610, 635},  10},
  {Minigame8, 543,  10, {585, 610, 635},  10},
};
// clang-format on
static_assert(sizeof TailPlaces / sizeof TailPlaces[0] == 8, "one place per minigame");

// The clock, the results backdrop and the digits, placed for minigame n (1 to 8).
void LoadCommonTail(int minigame) {
  const TailPlace& p = TailPlaces[minigame - 1];
  // clang-format off
  const SlotRow rows[] = {
    {.slot = 25, .file = ".\\GDF\\1-10.GD", .onFail = OnFail::Quit,                   .x = p.clockX,    .y = p.clockY, .width = 32,  .height = 32},   // clock
    {.slot = 26, .file = ".\\GDF\\1-09.GD", .kind = Kind::Plain, .onFail = OnFail::Quit, .x = 0,        .y = 0,        .width = 640, .height = 480},  // results backdrop
    {.slot = 27, .file = ".\\GDF\\1-07.GD",                                           .x = p.digitX[0], .y = p.digitY, .width = 21,  .height = 33},   // tens / hundreds
    {.slot = 28, .file = ".\\GDF\\1-07.GD",                                           .x = p.digitX[1], .y = p.digitY, .width = 21,  .height = 33},   // units / tens
    {.slot = 29, .file = ".\\GDF\\1-07.GD",                                           .x = p.digitX[2], .y = p.digitY, .width = 21,  .height = 33},   // - / units
  };
  // clang-format on
  LoadRows(MinigameSprites, rows);
}

}  // namespace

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
  if (minigame >= 0 && minigame <= 8) Scores[minigame] = 0;
  ScoreBonus = 0;
  bool complete = false;
  switch (minigame) {
    case Minigame1: complete = LoadMinigameSet1(); break;
    case Minigame2: complete = LoadMinigameSet2(); break;
    case Minigame3: complete = LoadMinigameSet3(); break;
    case Minigame4: complete = LoadMinigameSet4(); break;
    case Minigame5: complete = LoadMinigameSet5(); break;
    case Minigame6: complete = LoadMinigameSet6(); break;
    case Minigame7: complete = LoadMinigameSet7(); break;
    case Minigame8: complete = LoadMinigameSet8(); break;
    default: return;
  }
  if (complete) LoadCommonTail(minigame);
}
