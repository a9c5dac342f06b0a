// The picture minigames, which this edition never reaches: their picture sets and click rules.
//   2: two pictures faded out click by click;
//   4: a first click starts a sequence of large pictures beside a vertical gauge and ten small
//      pictures at one place;
//   5: a first click moves a picture up;
//   6: clicks start rounds over three square pictures, counted on two digits;
//   8: a left and a right press step through eight full-screen pictures beside a vertical gauge.
// None of them has per-frame work; the clicks are all that acts while one of them plays.

#include <iterator>

#include "Loaders.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Picture sets
// ---------------------------------------------------------------------------------------------

// clang-format off
constexpr SlotRow Minigame2Rows[] = {
  {.slot = 0, .file = ".\\GDF\\G3-01.GD", .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},  // background
  {.slot = 1, .file = ".\\GDF\\G3-02.GD", .x = 195, .y = 0,   .width = 250, .height = 250, .transparent = 0},     // first picture to fade
  {.slot = 2, .file = ".\\GDF\\G3-03.GD", .x = 195, .y = 230, .width = 250, .height = 250, .transparent = 0},     // second, over the first
};

constexpr SlotRow Minigame4Rows[] = {
  {.slot = 0,  .file = ".\\GDF\\G2-01.GD",   .kind = Kind::Plain, .onFail = OnFail::Quit, .width = 640, .height = 480, .transparent = 0},  // background
  {.slot = 1,  .file = ".\\GDF\\G2-%02d.GD", .number = 2,  .kind = Kind::Plain, .onFail = OnFail::Quit, .y = 115, .width = 640, .height = 365, .transparent = 0},  // six large pictures
  {.slot = 2,  .file = ".\\GDF\\G2-%02d.GD", .number = 3,  .kind = Kind::Plain, .onFail = OnFail::Quit, .y = 115, .width = 640, .height = 365, .transparent = 0},
  {.slot = 3,  .file = ".\\GDF\\G2-%02d.GD", .number = 4,  .kind = Kind::Plain, .onFail = OnFail::Quit, .y = 115, .width = 640, .height = 365, .transparent = 0},
  {.slot = 4,  .file = ".\\GDF\\G2-%02d.GD", .number = 5,  .kind = Kind::Plain, .onFail = OnFail::Quit, .y = 115, .width = 640, .height = 365, .transparent = 0},
  {.slot = 5,  .file = ".\\GDF\\G2-%02d.GD", .number = 6,  .kind = Kind::Plain, .onFail = OnFail::Quit, .y = 115, .width = 640, .height = 365, .transparent = 0},
  {.slot = 6,  .file = ".\\GDF\\G2-%02d.GD", .number = 7,  .kind = Kind::Plain, .onFail = OnFail::Quit, .y = 115, .width = 640, .height = 365, .transparent = 0},
  {.slot = 7,  .file = ".\\GDF\\G2-08.GD",   .x = 600, .y = 10, .width = 33, .height = 210},  // vertical gauge: frame
  {.slot = 8,  .file = ".\\GDF\\G2-09.GD",   .x = 605, .y = 15, .width = 23, .height = 200},  //                 bar
  {.slot = 9,  .file = ".\\GDF\\G2-%02d.GD", .number = 10, .kind = Kind::Plain, .onFail = OnFail::Quit, .x = 430, .y = 5, .width = 160, .height = 120, .transparent = 0},  // ten small pictures
  {.slot = 10, .file = ".\\GDF\\G2-%02d.GD", .number = 11, .kind = Kind::Plain, .onFail = OnFail::Quit, .x = 430, .y = 5, .width = 160, .height = 120, .transparent = 0},
  {.slot = 11, .file = ".\\GDF\\G2-%02d.GD", .number = 12, .kind = Kind::Plain, .onFail = OnFail::Quit, .x = 430, .y = 5, .width = 160, .height = 120, .transparent = 0},
  {.slot = 12, .file = ".\\GDF\\G2-%02d.GD", .number = 13, .kind = Kind::Plain, .onFail = OnFail::Quit, .x = 430, .y = 5, .width = 160, .height = 120, .transparent = 0},
  {.slot = 13, .file = ".\\GDF\\G2-%02d.GD", .number = 14, .kind = Kind::Plain, .onFail = OnFail::Quit, .x = 430, .y = 5, .width = 160, .height = 120, .transparent = 0},
  {.slot = 14, .file = ".\\GDF\\G2-%02d.GD", .number = 15, .kind = Kind::Plain, .onFail = OnFail::Quit, .x = 430, .y = 5, .width = 160, .height = 120, .transparent = 0},
  {.slot = 15, .file = ".\\GDF\\G2-%02d.GD", .number = 16, .kind = Kind::Plain, .onFail = OnFail::Quit, .x = 430, .y = 5, .width = 160, .height = 120, .transparent = 0},
  {.slot = 16, .file = ".\\GDF\\G2-%02d.GD", .number = 17, .kind = Kind::Plain, .onFail = OnFail::Quit, .x = 430, .y = 5, .width = 160, .height = 120, .transparent = 0},
  {.slot = 17, .file = ".\\GDF\\G2-%02d.GD", .number = 18, .kind = Kind::Plain, .onFail = OnFail::Quit, .x = 430, .y = 5, .width = 160, .height = 120, .transparent = 0},
  {.slot = 18, .file = ".\\GDF\\G2-%02d.GD", .number = 19, .kind = Kind::Plain, .onFail = OnFail::Quit, .x = 430, .y = 5, .width = 160, .height = 120, .transparent = 0},
};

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
static_assert(std::size(Minigame4Rows) == 19, "minigame slots 0 to 18");
static_assert(std::size(Minigame8Rows) == 10, "minigame slots 0 to 9");

// The frame term of the scores that count the time left: 11 at the start of a second, 0 at its
// end.
int FrameTerm() {
  return static_cast<int>(0.2 * (FramesPerSecond - TimerFrames));
}

// The whole seconds left.
int SecondsLeft() {
  return 10 * TimerTens + TimerSeconds;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------

bool LoadMinigameSet2() {
  return LoadRows(MinigameSprites, Minigame2Rows);
}

bool LoadMinigameSet4() {
  return LoadRows(MinigameSprites, Minigame4Rows);
}

bool LoadMinigameSet5() {
  return LoadRows(MinigameSprites, Minigame5Rows);
}

bool LoadMinigameSet6() {
  ScoreBonus = 1;
  return LoadRows(MinigameSprites, Minigame6Rows);
}

bool LoadMinigameSet8() {
  return LoadRows(MinigameSprites, Minigame8Rows);
}

// ---------------------------------------------------------------------------------------------
// Clicks. Each product with a fractional or negative constant is taken in double precision and
// truncated toward zero on its own.
// ---------------------------------------------------------------------------------------------

// Each click fades the first picture, then the second, by 2; the finish scores the progress of
// the two fades and the time left.
void ClickMinigame2(int, int) {
  SpriteSlot& first = MinigameSprites[1];
  SpriteSlot& second = MinigameSprites[2];
  if (SubState == 0) {
    first.DrawState += 2;
    if (first.DrawState >= 200) SubState = 1;
  } else if (SubState == 1) {
    second.DrawState += 2;
    if (second.DrawState >= 235) {
      PlayAudioFile(".\\WAV\\09.wav", PlayBackgroundOnce);
      SceneSprites[FinishButtonSlot].DrawState = 1;
      SetCursorVisible(1);
      SubState = 2;
    }
  } else if (SubState == 2 && FinishButtonLit()) {
    if (second.DrawState >= 235) {
      ResultValue = 100;
    } else if (first.DrawState < 200) {
      ResultValue = static_cast<int>(0.25 * first.DrawState);
    } else {
      ResultValue = 50 + static_cast<int>(0.21 * second.DrawState);
    }
    // The tens of the time left count 4 here, not 10.
    if (ResultValue != 0) {
      Scores[2] =
          20 * TimerTens + 5 * TimerSeconds + FrameTerm() + static_cast<int>(0.7 * ResultValue);
    }
    FinishMinigame(Minigame2);
  }
}

// The first click starts the pictures' sequence; the finish scores a tenth of the count after a
// time-out, else adds the time left to the score.
void ClickMinigame4(int, int) {
  if (SubState == 0) {
    if (PhaseStep == 0) {
      PhaseStep = 6;
      AnimFrame = 1;
    }
  } else if (SubState == 2 && FinishButtonLit()) {
    if (TimeUpFlag == 1) {
      Scores[4] = ResultValue / 10;
      ResultValue = 0;
    } else {
      ResultValue = 10 * TimerTens + TimerSeconds;
      Scores[4] = Scores[4] + 8 * ResultValue + FrameTerm();
    }
    FinishMinigame(Minigame4);
  }
}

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
      Scores[8] = 5 * t - static_cast<int>(-0.2 * (FramesPerSecond - TimerFrames));
    }
    FinishMinigame(Minigame8);
  }
}

// The right press follows the left one in the sequence.
void RightClickMinigame8() {
  if (SubState == 0 && PhaseStep == 2) PhaseStep = 3;
}
