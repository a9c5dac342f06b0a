// Minigames 5 to 8: their picture sets, the picture-matching deal and their click rules. None
// of the four has per-frame work; the clicks are all that acts while one of them plays.

#include <iterator>

#include "Loaders.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Picture sets (all blanked bitmaps)
// ---------------------------------------------------------------------------------------------

// clang-format off
constexpr SlotRow Minigame5Rows[] = {
  {.slot = 0, .file = ".\\GDF\\G5-01.GD", .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},                 // background
  {.slot = 1, .file = ".\\GDF\\G5-02.GD", .onFail = OnFail::Quit, .x = 270, .y = 120, .width = 100, .height = 150, .transparent = 0},  // its DrawState makes the time-out score
  {.slot = 2, .file = ".\\GDF\\G5-03.GD", .onFail = OnFail::Quit, .x = 283, .y = 300, .width = 73, .height = 171},                // moved up by the first click
};

constexpr SlotRow Minigame6Rows[] = {
  {.slot = 0, .file = ".\\GDF\\G4-01.GD",   .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},                         // background
  {.slot = 1, .file = ".\\GDF\\G4-%02d.GD", .number = 2, .onFail = OnFail::Quit, .x = 80, .width = 480, .height = 480, .transparent = 0},   // three square pictures
  {.slot = 2, .file = ".\\GDF\\G4-%02d.GD", .number = 3, .onFail = OnFail::Quit, .x = 80, .width = 480, .height = 480, .transparent = 0},
  {.slot = 3, .file = ".\\GDF\\G4-%02d.GD", .number = 4, .onFail = OnFail::Quit, .x = 80, .width = 480, .height = 480, .transparent = 0},
  {.slot = 4, .file = ".\\GDF\\G4-05.GD",   .x = 207, .y = 360, .width = 26, .height = 139},  // narrow upright picture
  {.slot = 5, .file = ".\\GDF\\G4-06.GD",   .x = 298, .y = 250, .width = 45, .height = 61},   // small picture
  {.slot = 8, .file = ".\\GDF\\1-07.GD",    .x = 580, .y = 50,  .width = 21, .height = 33},   // two-digit display: left
  {.slot = 9, .file = ".\\GDF\\1-07.GD",    .x = 605, .y = 50,  .width = 21, .height = 33},   //                    right
};

// The four corner pictures and the target take their frames from the deal; the four cover
// pieces leave a gap of two pixels between them.
constexpr SlotRow Minigame7Rows[] = {
  {.slot = 0, .file = ".\\GDF\\G6-01.GD", .onFail = OnFail::Quit, .width = 640, .height = 480},                                    // background
  {.slot = 1, .file = ".\\GDF\\G6-02.GD", .onFail = OnFail::Quit, .x = 20,  .y = 35,  .width = 251, .height = 140, .transparent = 0},  // corner: top left
  {.slot = 2, .file = ".\\GDF\\G6-02.GD", .onFail = OnFail::Quit, .x = 369, .y = 35,  .width = 251, .height = 140, .transparent = 0},  //         top right
  {.slot = 3, .file = ".\\GDF\\G6-02.GD", .onFail = OnFail::Quit, .x = 20,  .y = 305, .width = 251, .height = 140, .transparent = 0},  //         bottom left
  {.slot = 4, .file = ".\\GDF\\G6-02.GD", .onFail = OnFail::Quit, .x = 369, .y = 305, .width = 251, .height = 140, .transparent = 0},  //         bottom right
  {.slot = 5, .file = ".\\GDF\\G6-03.GD", .onFail = OnFail::Quit, .x = 199, .y = 119, .width = 242, .height = 242},                    // target, centre
  {.slot = 6, .file = ".\\GDF\\G6-04.GD", .onFail = OnFail::Quit, .x = 0,   .y = 0,   .width = 319, .height = 239, .srcY = 0},         // cover: top left
  {.slot = 7, .file = ".\\GDF\\G6-04.GD", .onFail = OnFail::Quit, .x = 321, .y = 0,   .width = 319, .height = 239, .srcY = 239},       //        top right
  {.slot = 8, .file = ".\\GDF\\G6-04.GD", .onFail = OnFail::Quit, .x = 0,   .y = 241, .width = 319, .height = 239, .srcY = 478},       //        bottom left
  {.slot = 9, .file = ".\\GDF\\G6-04.GD", .onFail = OnFail::Quit, .x = 321, .y = 241, .width = 319, .height = 239, .srcY = 717},       //        bottom right
};
static_assert(std::size(Minigame7Rows) == 10, "minigame slots 0 to 9, before the deal");

// The target's full-screen picture, loaded by DealMatchCards.
constexpr SlotRow Minigame7Target = {.slot = 10, .file = nullptr, .width = 640, .height = 480, .transparent = 0};

constexpr SlotRow Minigame7Digits[] = {
  {.slot = 11, .file = ".\\GDF\\1-07.GD", .x = 5,  .y = 442, .width = 21, .height = 33},  // two-digit display: left
  {.slot = 12, .file = ".\\GDF\\1-07.GD", .x = 30, .y = 442, .width = 21, .height = 33},  //                    right
};

constexpr SlotRow Minigame8Rows[] = {
  {.slot = 0, .file = ".\\GDF\\G7-%02d.GD", .number = 1, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},  // eight full-screen pictures
  {.slot = 1, .file = ".\\GDF\\G7-%02d.GD", .number = 2, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},
  {.slot = 2, .file = ".\\GDF\\G7-%02d.GD", .number = 3, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},
  {.slot = 3, .file = ".\\GDF\\G7-%02d.GD", .number = 4, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},
  {.slot = 4, .file = ".\\GDF\\G7-%02d.GD", .number = 5, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},
  {.slot = 5, .file = ".\\GDF\\G7-%02d.GD", .number = 6, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},
  {.slot = 6, .file = ".\\GDF\\G7-%02d.GD", .number = 7, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},
  {.slot = 7, .file = ".\\GDF\\G7-%02d.GD", .number = 8, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},
  {.slot = 8, .file = ".\\GDF\\G2-08.GD", .x = 600, .y = 50, .width = 33, .height = 210},  // vertical gauge: frame
  {.slot = 9, .file = ".\\GDF\\G2-09.GD", .x = 605, .y = 55, .width = 23, .height = 200},  //                 bar; its Height makes the time-out score
};
// clang-format on
static_assert(std::size(Minigame8Rows) == 10, "minigame slots 0 to 9");

// Frame heights of the picture strips of minigame 7.
constexpr int CornerFrameHeight = 140;
constexpr int TargetFrameHeight = 242;

// The finish button (scene slot 6 of the intro) shows its lit frame.
bool FinishButtonLit() {
  return SceneSprites[6].SrcY == ButtonLitFrame;
}

// The whole seconds left.
int SecondsLeft() {
  return 10 * TimerTens + TimerSeconds;
}

// Whether value is one of the first count entries of the board.
bool AmongFirst(int value, int count) {
  for (int i = 0; i < count; ++i) {
    if (CardBoard[i] == value) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------

bool LoadMinigameSet5() {
  return LoadRows(MinigameSprites, Minigame5Rows);
}

bool LoadMinigameSet6() {
  ScoreBonus = 1;
  return LoadRows(MinigameSprites, Minigame6Rows);
}

bool LoadMinigameSet7() {
  PenaltyCount = 0;
  if (!LoadRows(MinigameSprites, Minigame7Rows)) return false;
  // A target picture that cannot be loaded sets QuitRequested inside the deal; the set goes on.
  DealMatchCards();
  PlaceRow(MinigameSprites, Minigame7Target);
  return LoadRows(MinigameSprites, Minigame7Digits);
}

bool LoadMinigameSet8() {
  return LoadRows(MinigameSprites, Minigame8Rows);
}

// Four different pictures (0 to 4) for the corners, then a target among them; each is drawn
// again until it fits. Sets the corners' and the target's frames and loads the target's
// full-screen picture.
void DealMatchCards() {
  NameBuffer name{};
  for (int corner = 0; corner < 4; ++corner) {
    do {
      CardBoard[corner] = RandomUpTo(4);
    } while (AmongFirst(CardBoard[corner], corner));
  }
  do {
    CardBoard[4] = RandomUpTo(4);
  } while (!AmongFirst(CardBoard[4], 4));
  for (int k = 1; k <= 4; ++k) MinigameSprites[k].SrcY = CornerFrameHeight * CardBoard[k - 1];
  MinigameSprites[5].SrcY = TargetFrameHeight * CardBoard[4];
  MinigameSprites[10].Handle =
      LoadGdImage(FormatName(name, ".\\GDF\\G6-%02d.GD", CardBoard[4] + 5));
  if (MinigameSprites[10].Handle == -1) QuitRequested = 1;
}

// ---------------------------------------------------------------------------------------------
// Clicks. Each product with a fractional or negative constant is taken in double precision and
// truncated toward zero on its own.
// ---------------------------------------------------------------------------------------------

// The first click moves the picture up; the finish scores the time left, or a tenth of the
// first picture's DrawState after a time-out.
void ClickMinigame5(int, int) {
  if (SubState == 0) {
    MinigameSprites[2].Y = 110;
    PhaseStep = 110;
    PenaltyCount = 0;
    SubState = 1;
  } else if (SubState == 4 && FinishButtonLit()) {
    if (TimeUpFlag == 1) {
      Scores[5] = MinigameSprites[1].DrawState / 10;
      ResultValue = 0;
    } else {
      const int t = SecondsLeft();
      ResultValue = t;
      Scores[5] += static_cast<int>(7.5 * t) - static_cast<int>(-0.2 * (50 - TimerFrames));
    }
    FinishMinigame(Minigame5);
  }
}

void ClickMinigame6(int, int) {
  if (SubState == 0 || SubState == 10) {
    SubState = 1;
  } else if (SubState == 5 && FinishButtonLit()) {
    if (ResultValue != 0) Scores[6] = ScoreBonus + 3 * ResultValue;
    FinishMinigame(Minigame6);
  }
}

// The first click chooses the highest shown cover piece; the finish scores the result, less
// two per penalty, never below zero unless the round was clean.
void ClickMinigame7(int, int) {
  if (SubState == 0) {
    for (int k = 6; k <= 9; ++k) {
      if (MinigameSprites[k].DrawState == 1) {
        PhaseStep = k;
        SubState = 1;
      }
    }
  } else if (SubState == 4 && FinishButtonLit()) {
    const int penalties = PenaltyCount;
    const int result = ResultValue;
    if (penalties == 0 && result != 0) {
      Scores[7] = 10 - static_cast<int>(-3.5 * result);
    } else {
      const int score = -2 * penalties - static_cast<int>(-3.5 * result);
      Scores[7] = score < 0 ? 0 : score;
    }
    FinishMinigame(Minigame7);
  }
}

// A left press starts the sequence of presses; the finish scores the time left, or what the
// gauge bar has lost after a time-out.
void ClickMinigame8(int, int) {
  if (SubState == 0) {
    if (PhaseStep == 0) PhaseStep = 1;
  } else if (SubState == 2 && FinishButtonLit()) {
    if (TimeUpFlag == 1) {
      Scores[8] = (200 - MinigameSprites[9].Height) / 10;
      ResultValue = 0;
    } else {
      const int t = SecondsLeft();
      ResultValue = t;
      Scores[8] = 5 * t - static_cast<int>(-0.2 * (55 - TimerFrames));
    }
    FinishMinigame(Minigame8);
  }
}

// The right press follows the left one in the sequence.
void RightClickMinigame8() {
  if (SubState == 0 && PhaseStep == 2) PhaseStep = 3;
}
