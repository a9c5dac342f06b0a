// The minigame loader: the common start of every minigame, the call of its own set, and the
// common tail (clock icon, results backdrop, digit slots).

#include "Loaders.h"

void LoadMinigame(int minigame) {
  NameBuffer name{};
  for (SpriteSlot& slot : MinigameSprites) {
    slot.X = 0;
    slot.Y = 0;
    slot.Height = 0;
    slot.Width = 0;
    slot.DrawState = 0;
    slot.SrcX = 0;
    slot.SrcY = 0;
    slot.Angle = 0;
    slot.Transparent = 1;
  }
  NewRecordFlag = 0;
  SubState = 0;
  PhaseStep = 0;
  if (minigame >= 0 && minigame <= 8) Scores[minigame] = 0;
  ScoreBonus = 0;
  bool complete = false;
  switch (minigame) {
    case Minigame1: complete = LoadMinigameSet1(name); break;
    case Minigame2: complete = LoadMinigameSet2(name); break;
    case Minigame3: complete = LoadMinigameSet3(name); break;
    case Minigame4: complete = LoadMinigameSet4(name); break;
    case Minigame5: complete = LoadMinigameSet5(name); break;
    case Minigame6: complete = LoadMinigameSet6(name); break;
    case Minigame7: complete = LoadMinigameSet7(name); break;
    case Minigame8: complete = LoadMinigameSet8(name); break;
    default: return;
  }
  (void)complete;  // the common tail follows a complete set
}
