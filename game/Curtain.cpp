// The curtains around every attempt at a minigame: before play the 3-2-1 countdown over the
// closed curtains, the minigame's first pictures and its timer, and the curtains opening; after
// play the curtains closing and the results screen set up beneath them.
//
//   PhaseStep  0      wait 400 ms
//              1-3    countdown frame, wait 800 ms, tick sound
//              4      countdown hidden, wait 800 ms, go sound, pictures and timer set up
//              5      curtains open 19 px a frame; once past -320 play starts
//              10     curtains shown off screen
//              11     curtains close 19 px a frame; once shut the results are set up

#include <initializer_list>  // the slot sets of the play-start table

#include "Game.h"

namespace {

// Scene slots.
constexpr int LeftCurtain = 0;
constexpr int RightCurtain = 1;
constexpr int Countdown = 2;  // three frames of 191 px side by side
constexpr int TitleRow = 3;
constexpr int NextButton = 6;
constexpr int ResultsPanel = 7;
constexpr int BestDigits = 8;    // 8, 9, 10
constexpr int ScoreDigits = 11;  // 11, 12, 13
constexpr int SidePicture = 15;
constexpr int RecordBanner = 16;

// Minigame slots of the common tail.
constexpr int Clock = 25;
constexpr int ResultsBackdrop = 26;
constexpr int Digit0 = 27;  // timer tens during play; hundreds of the result
constexpr int Digit1 = 28;
constexpr int Digit2 = 29;

constexpr int CurtainStep = 19;

// A set of minigame slots, one bit per slot.
constexpr std::uint32_t Slots(std::initializer_list<int> slots) {
  std::uint32_t mask = 0;
  for (int slot : slots) mask |= 1u << slot;
  return mask;
}

// What each minigame shows when play starts and how long it lasts.
struct PlayStart {
  int minigame;
  std::uint32_t shown;  // minigame slots shown besides the clock and the timer digits
  int timerTens;        // the play time in tens of seconds
};

// clang-format off
constexpr PlayStart PlayStarts[] = {
  {Minigame1, Slots({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 3},  // background, eight cards, two digits
  {Minigame2, Slots({0, 1, 2}),                          3},  // background, two fading pictures
  {Minigame3, Slots({0, 5, 6}),                          2},  // first band picture, gauge frame and bar
  {Minigame4, Slots({0, 7, 8, 9}),                       2},  // background, gauge frame and bar, first picture
  {Minigame5, Slots({0, 1, 2}),                          2},  // background, two pictures
  {Minigame6, Slots({0, 4, 8, 9}),                       4},  // background, small picture, two digits
  {Minigame7, Slots({0, 1, 2, 3, 4, 5, 11, 12}),         3},  // background, corners, target, two digits
  {Minigame8, Slots({0, 8, 9}),                          3},  // first frame, gauge frame and bar
};
// clang-format on
static_assert(sizeof PlayStarts / sizeof PlayStarts[0] == 8, "one row per minigame");

// The number on the results digits: base + sign × ResultValue, on two or three digits.
struct ResultShown {
  int minigame;
  int base;
  int sign;
  int digits;
};

// clang-format off
constexpr ResultShown ResultsShown[] = {
  {Minigame1,  0, +1, 2},  // ResultValue
  {Minigame2,  0, +1, 3},  // ResultValue
  {Minigame3, 20, -1, 2},  // seconds used
  {Minigame4, 20, -1, 2},  // seconds used
  {Minigame5, 20, -1, 2},  // seconds used
  {Minigame6,  0, +1, 2},  // ResultValue
  {Minigame7,  0, +1, 2},  // ResultValue
  {Minigame8, 30, -1, 2},  // seconds used
};
// clang-format on
static_assert(sizeof ResultsShown / sizeof ResultsShown[0] == 8, "one row per minigame");

bool IsMinigame(int n) {
  return n >= Minigame1 && n <= Minigame8;
}

void PlaySound(const char* path) {
  PlayAudioFile(path, PlayBackgroundOnce);
}

// The countdown gone, the minigame's first pictures and its full timer under the curtains.
void SetUpPlay(int n) {
  SceneSprites[Countdown].DrawState = 0;
  WaitMilliseconds(800);
  PlaySound(".\\WAV\\02.wav");
  MinigameSprites[Digit0].DrawState = 1;
  MinigameSprites[Digit1].DrawState = 1;
  MinigameSprites[Digit2].DrawState = 1;
  if (IsMinigame(n)) {
    const std::uint32_t shown = PlayStarts[n - 1].shown;
    for (int slot = 0; slot < MinigameSlotCount; ++slot) {
      if (shown & (1u << slot)) MinigameSprites[slot].DrawState = 1;
    }
  }
  MinigameSprites[Clock].DrawState = 1;
  MinigameSprites[Digit2].DrawState = 0;
  TimerFrames = 0;
  TimerSeconds = 0;
  if (IsMinigame(n)) TimerTens = PlayStarts[n - 1].timerTens;
  MinigameSprites[Digit1].SrcX = 0;
  MinigameSprites[Digit0].SrcX = DigitWidth * TimerTens;
  PhaseStep = 5;
}

// Parts the curtains; once they are past the screen's edges, play begins.
void OpenCurtains(int n) {
  if (SceneSprites[LeftCurtain].X >= -320) {
    SceneSprites[LeftCurtain].X -= CurtainStep;
    SceneSprites[RightCurtain].X += CurtainStep;
    return;
  }
  SceneSprites[LeftCurtain].DrawState = 0;
  SceneSprites[RightCurtain].DrawState = 0;
  NewRecordFlag = 0;
  AnimFrame = 0;
  PhaseStep = 0;
  ResultValue = 0;
  PenaltyCount = 0;
  TimeUpFlag = 0;
  SubState = 0;
  GameState = n + 4;
}

// The results screen over the minigame: backdrop, title, next button, panel, the result on the
// minigame's three digit slots, the best score and the score, and the banner after a record.
void SetUpResults(int n) {
  SceneSprites[LeftCurtain].DrawState = 0;
  SceneSprites[RightCurtain].DrawState = 0;
  MinigameSprites[ResultsBackdrop].DrawState = 1;

  SceneSprites[TitleRow].DrawState = 1;
  SceneSprites[NextButton].DrawState = 1;
  SceneSprites[NextButton].SrcX = PlayMode == 1 ? 154 : 77;
  SceneSprites[ResultsPanel].DrawState = 1;

  constexpr int DigitX[] = {360, 385, 410};
  for (int i = 0; i < 3; ++i) {
    SpriteSlot& digit = MinigameSprites[Digit0 + i];
    digit.X = DigitX[i];
    digit.Y = 291;
    digit.DrawState = 1;
  }

  for (int slot = BestDigits; slot < ScoreDigits + 3; ++slot) SceneSprites[slot].DrawState = 1;
  SceneSprites[SidePicture].DrawState = 1;
  SceneSprites[RecordBanner].DrawState = NewRecordFlag;

  if (IsMinigame(n)) {
    const ResultShown& shown = ResultsShown[n - 1];
    const int value = shown.base + shown.sign * ResultValue;
    if (shown.digits == 3) {
      ShowThreeDigits(MinigameSprites[Digit0], MinigameSprites[Digit1], MinigameSprites[Digit2],
                      value);
    } else {
      MinigameSprites[Digit0].DrawState = 0;
      ShowDigit(MinigameSprites[Digit1], value / 10);
      ShowDigit(MinigameSprites[Digit2], value % 10);
    }
    ShowThreeDigits(SceneSprites[BestDigits], SceneSprites[BestDigits + 1],
                    SceneSprites[BestDigits + 2], BestScores[n]);
    ShowThreeDigits(SceneSprites[ScoreDigits], SceneSprites[ScoreDigits + 1],
                    SceneSprites[ScoreDigits + 2], Scores[n]);
    if (PlayMode == 1 && Scores[n] >= 90) UnlockTable[20 + n] = 1;
  }

  PlaySound(".\\WAV\\03.wav");
  PhaseStep = 0;
  SubState = 0;
  GameState = StateResults;
}

// Draws the curtains together; once shut, the results screen is set up beneath them.
void CloseCurtains(int n) {
  if (SceneSprites[LeftCurtain].X != 0) {
    SceneSprites[LeftCurtain].X += CurtainStep;
    SceneSprites[RightCurtain].X -= CurtainStep;
    return;
  }
  SetUpResults(n);
}

}  // namespace

void FrameCurtain() {
  const int n = CurrentMinigame;
  switch (PhaseStep) {
    case 0:
      WaitMilliseconds(400);
      PhaseStep = 1;
      break;
    case 1:
      SceneSprites[Countdown].SrcX = 0;
      SceneSprites[Countdown].DrawState = 1;
      WaitMilliseconds(800);
      PhaseStep = 2;
      PlaySound(".\\WAV\\01.wav");
      break;
    case 2:
      SceneSprites[Countdown].SrcX = 191;
      WaitMilliseconds(800);
      PhaseStep = 3;
      PlaySound(".\\WAV\\01.wav");
      break;
    case 3:
      SceneSprites[Countdown].SrcX = 382;
      WaitMilliseconds(800);
      PhaseStep = 4;
      PlaySound(".\\WAV\\01.wav");
      break;
    case 4:
      SetUpPlay(n);
      break;
    case 5:
      OpenCurtains(n);
      break;
    case 10:
      SceneSprites[LeftCurtain].DrawState = 1;
      SceneSprites[RightCurtain].DrawState = 1;
      PhaseStep = 11;
      break;
    case 11:
      CloseCurtains(n);
      break;
    default:
      break;
  }
}
