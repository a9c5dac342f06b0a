// The card minigames, which this edition never reaches: their picture sets, their deals onto
// the card board and their click rules.
//   1: eight cards dealt face down as four pairs, turned by clicks;
//   7: four corner pictures and a target among them, dealt under four cover pieces.
// Neither has per-frame work; the clicks are all that acts while one of them plays.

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
// clang-format on

// A card is face up while its picture shows the face, the frame right of the back.
constexpr int CardFaceUp = 155;

// Frame heights of the picture strips of minigame 7.
constexpr int CornerFrameHeight = 140;
constexpr int TargetFrameHeight = 242;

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

bool LoadMinigameSet1() {
  if (!LoadRow(MinigameSprites, Minigame1Background)) return false;
  for (const SlotRow& card : Minigame1Cards) PlaceRow(MinigameSprites, card);
  // A card that cannot be loaded sets QuitRequested inside the deal; the set goes on regardless.
  DealMemoryCards();
  return LoadRows(MinigameSprites, Minigame1Digits);
}

bool LoadMinigameSet7() {
  PenaltyCount = 0;
  if (!LoadRows(MinigameSprites, Minigame7Rows)) return false;
  // A target picture that cannot be loaded sets QuitRequested inside the deal; the set goes on.
  DealMatchCards();
  PlaceRow(MinigameSprites, Minigame7Target);
  return LoadRows(MinigameSprites, Minigame7Digits);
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
    const char* file = FormatName(name, ".\\GDF\\G0-%02d.GD", CardBoard[k]);
    MinigameSprites[k].Handle = LoadImageFile(file);
    if (MinigameSprites[k].Handle == -1) {
      QuitOnFailedLoad(file);
      return;
    }
  }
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
  const char* file = FormatName(name, ".\\GDF\\G6-%02d.GD", CardBoard[4] + 5);
  MinigameSprites[10].Handle = LoadGdImage(file);
  if (MinigameSprites[10].Handle == -1) QuitOnFailedLoad(file);
}

// ---------------------------------------------------------------------------------------------
// Clicks. Each product with a fractional or negative constant is taken in double precision and
// truncated toward zero on its own.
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
