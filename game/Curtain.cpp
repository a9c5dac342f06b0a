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

#include "Game.h"

namespace {

// Scene slots.
constexpr int LeftCurtain = 0;
constexpr int RightCurtain = 1;
constexpr int Countdown = 2;  // three frames of 191 px side by side

// Minigame slots of the common tail.
constexpr int Digit0 = TailDigit0;  // timer tens during play
constexpr int Digit1 = TailDigit0 + 1;
constexpr int Digit2 = TailDigit0 + 2;

constexpr int CurtainStep = 19;

void PlaySound(const char* path) {
  PlayAudioFile(path, PlayBackgroundOnce);
}

// The countdown gone, the minigame's first pictures and its full timer under the curtains.
void SetUpPlay(int n) {
  const MinigameRow* row = FindMinigameRow(n);
  SceneSprites[Countdown].DrawState = 0;
  WaitMilliseconds(800);
  PlaySound(".\\WAV\\02.wav");
  MinigameSprites[Digit0].DrawState = 1;
  MinigameSprites[Digit1].DrawState = 1;
  MinigameSprites[Digit2].DrawState = 1;
  if (row != nullptr) {
    for (int slot = 0; slot < MinigameSlotCount; ++slot) {
      if (row->shownAtStart & (1u << slot)) MinigameSprites[slot].DrawState = 1;
    }
  }
  MinigameSprites[TailClock].DrawState = 1;
  MinigameSprites[Digit2].DrawState = 0;
  TimerFrames = 0;
  TimerSeconds = 0;
  if (row != nullptr) TimerTens = row->timerTens;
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

// Draws the curtains together; once shut, the results screen is set up beneath them.
void CloseCurtains(int n) {
  if (SceneSprites[LeftCurtain].X != 0) {
    SceneSprites[LeftCurtain].X += CurtainStep;
    SceneSprites[RightCurtain].X -= CurtainStep;
    return;
  }
  SceneSprites[LeftCurtain].DrawState = 0;
  SceneSprites[RightCurtain].DrawState = 0;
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
    case 4: SetUpPlay(n); break;
    case 5: OpenCurtains(n); break;
    case 10:
      SceneSprites[LeftCurtain].DrawState = 1;
      SceneSprites[RightCurtain].DrawState = 1;
      PhaseStep = 11;
      break;
    case 11: CloseCurtains(n); break;
    default: break;
  }
}
