// Minigames 1, 2 and 4: their picture sets, the memory-card deal and their click rules.
//   1: eight cards dealt face down as four pairs, turned by clicks;
//   2: two pictures faded out click by click;
//   4: a picture set with a vertical gauge and ten small pictures at one place.
// None of the three has per-frame work; the clicks are all that acts while one of them plays.

#include <iterator>

#include "Loaders.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Picture sets
// ---------------------------------------------------------------------------------------------

// clang-format off
constexpr SlotRow Minigame1Background =
  {.slot = 0, .file = ".\\GDF\\G0-00.GD", .kind = Kind::Plain, .onFail = OnFail::Quit, .width = 640, .height = 480};

// The eight card places; DealMemoryCards loads their pictures. A card picture holds the back
// (SrcX 0) and the face (SrcX 155) side by side.
constexpr SlotRow Minigame1Cards[] = {
  {.slot = 1, .file = nullptr, .x = 4,   .y = 21,  .width = 155, .height = 192, .transparent = 0},  // top row
  {.slot = 2, .file = nullptr, .x = 163, .y = 21,  .width = 155, .height = 192, .transparent = 0},
  {.slot = 3, .file = nullptr, .x = 322, .y = 21,  .width = 155, .height = 192, .transparent = 0},
  {.slot = 4, .file = nullptr, .x = 481, .y = 21,  .width = 155, .height = 192, .transparent = 0},
  {.slot = 5, .file = nullptr, .x = 4,   .y = 266, .width = 155, .height = 192, .transparent = 0},  // bottom row
  {.slot = 6, .file = nullptr, .x = 163, .y = 266, .width = 155, .height = 192, .transparent = 0},
  {.slot = 7, .file = nullptr, .x = 322, .y = 266, .width = 155, .height = 192, .transparent = 0},
  {.slot = 8, .file = nullptr, .x = 481, .y = 266, .width = 155, .height = 192, .transparent = 0},
};
static_assert(std::size(Minigame1Cards) == 8, "eight cards, four pairs");

constexpr SlotRow Minigame1Digits[] = {
  {.slot = 9,  .file = ".\\GDF\\1-07.GD", .x = 220, .y = 223, .width = 21, .height = 33},  // two-digit display: left
  {.slot = 10, .file = ".\\GDF\\1-07.GD", .x = 245, .y = 223, .width = 21, .height = 33},  //                    right
};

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
// clang-format on
static_assert(std::size(Minigame4Rows) == 19, "minigame slots 0 to 18");

// A card is face up while its picture shows the face, the frame right of the back.
constexpr int CardFaceUp = 155;

// The finish button (scene slot 6 of the intro) shows its lit frame.
bool FinishButtonLit() {
  return SceneSprites[6].SrcY == ButtonLitFrame;
}

// The frame term of the scores that count the time left: 11 at the start of a second, 0 at its
// end.
int FrameTerm() {
  return static_cast<int>(0.2 * (55 - TimerFrames));
}

// Whether a face is already on the board (cells 1 to 8).
bool FaceOnBoard(int face) {
  for (int cell = 1; cell <= 8; ++cell) {
    if (CardBoard[cell] == face) return true;
  }
  return false;
}

// Draws cells until an empty one comes up and puts the face there.
void PlaceFaceInEmptyCell(int face) {
  int cell = 0;
  do {
    cell = RandomUpTo(7);
  } while (CardBoard[1 + cell] != 0);
  CardBoard[1 + cell] = face;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------

bool LoadMinigameSet1() {
  if (!LoadRow(MinigameSprites, Minigame1Background)) return false;
  for (const SlotRow& card : Minigame1Cards) PlaceRow(MinigameSprites, card);
  // A card that cannot be loaded sets QuitRequested inside the deal; the set goes on regardless.
  DealMemoryCards();
  return LoadRows(MinigameSprites, Minigame1Digits);
}

bool LoadMinigameSet2() {
  return LoadRows(MinigameSprites, Minigame2Rows);
}

bool LoadMinigameSet4() {
  return LoadRows(MinigameSprites, Minigame4Rows);
}

// Deals four pairs of distinct faces (1 to 8) face down onto cells 1 to 8 and loads each card's
// picture. The draws come strictly in order: the face of a pair, its first cell, its second
// cell, then the next pair.
void DealMemoryCards() {
  NameBuffer name{};
  for (int k = 1; k <= 8; ++k) MinigameSprites[k].SrcX = 0;
  for (std::int32_t& entry : CardBoard) entry = 0;
  for (int pair = 0; pair < 4; ++pair) {
    do {
      CardBoard[0] = RandomUpTo(7) + 1;
    } while (FaceOnBoard(CardBoard[0]));
    PlaceFaceInEmptyCell(CardBoard[0]);
    PlaceFaceInEmptyCell(CardBoard[0]);
  }
  for (int k = 1; k <= 8; ++k) {
    MinigameSprites[k].Handle = LoadImageFile(FormatName(name, ".\\GDF\\G0-%02d.GD", CardBoard[k]));
    if (MinigameSprites[k].Handle == -1) {
      QuitRequested = 1;
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Clicks
// ---------------------------------------------------------------------------------------------

// Picks: a face-down card strictly under the mouse turns face up (SubState 0 and 2). Finish at
// SubState 6.
void ClickMinigame1(int x, int y) {
  if (SubState == 0 || SubState == 2) {
    for (int k = 1; k <= 8; ++k) {
      SpriteSlot& card = MinigameSprites[k];
      if (IsInsideSlot(card, x, y) && card.SrcX == 0) {
        card.SrcX = CardFaceUp;
        PlayAudioFile(".\\WAV\\G1-01.wav", PlayBackgroundOnce);
        ++SubState;
        return;
      }
    }
  } else if (SubState == 6 && FinishButtonLit()) {
    Scores[1] = ScoreBonus + 4 * ResultValue;
    FinishMinigame(Minigame1);
  }
}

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
      SceneSprites[6].DrawState = 1;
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
