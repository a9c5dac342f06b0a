// The gauge minigame: for twenty displayed seconds the player sweeps the mouse across four
// vertical bands, every change of band lowering the gauge by one step, and ends the attempt with
// a click that succeeds below level 54.
//
//   SubState  0  playing: timer, bands and gauge; a click ends the attempt
//             1  success animation (17 frames)
//             2  failure animation (22 frames)
//             3  attempt over: the finish button lights under the mouse

#include "Loaders.h"

namespace {

// Minigame slots.
constexpr int Band4Picture = 0;    // slots 0 to 3 are the band pictures, band 4 to band 1
constexpr int Band1Picture = 3;    // also shown after a failed click
constexpr int SuccessPicture = 4;  // two frames, SrcY 0 and 480
constexpr int GaugeBar = 6;        // its Width is the gauge level
constexpr int SuccessStrip = 7;    // frame k at SrcY 89 k
constexpr int FailureStrip = 8;    // frame k at SrcX 50 k
constexpr int TimerTensDigit = 27;
constexpr int TimerUnitsDigit = 28;

constexpr int SuccessBelow = 54;    // the gauge level a finishing click must be under
constexpr int AnimationAlpha = 30;  // DrawState of the animation strips: opacity 225

// The band under mouse x: 1 to 4 from the left, a quarter of the screen each.
int BandAt(int x) {
  if (x < 160) return 1;
  if (x < 320) return 2;
  if (x < 480) return 3;
  return 4;
}

void HideBandPictures() {
  for (int slot = Band4Picture; slot <= Band1Picture; ++slot) {
    MinigameSprites[slot].DrawState = 0;
  }
}

// One frame of the countdown; the time-up comes first, so the display never goes below 00.
void StepTimer() {
  if (TimerTens + TimerSeconds + TimerFrames <= 0) {
    PlayAudioFile(".\\WAV\\11.wav", PlayBackgroundOnce);
    TimeUpFlag = 1;
    SceneSprites[FinishButtonSlot].DrawState = 1;
    SubState = 3;
    return;
  }
  if (++TimerFrames >= FramesPerSecond) {
    TimerFrames = 0;
    if (--TimerSeconds < 0) {
      TimerSeconds = 9;
      --TimerTens;
    }
  }
}

// The band picture follows the mouse; each change of band lowers the gauge by one.
void StepBands(int x) {
  HideBandPictures();
  const int band = BandAt(x);
  MinigameSprites[Band1Picture + 1 - band].DrawState = 1;
  SpriteSlot& bar = MinigameSprites[GaugeBar];
  if (bar.Width <= 0 || PhaseStep == band) return;
  --bar.Width;
  PhaseStep = band;
  if (band == 1) PlayAudioFile(".\\WAV\\G2-01.wav", PlayBackgroundOnce);
  if (band == 4) PlayAudioFile(".\\WAV\\G2-02.wav", PlayBackgroundOnce);
}

}  // namespace

// The four band pictures, the success picture, the gauge and the two animation strips.
bool LoadMinigameSet3() {
  // clang-format off
  static const SlotRow rows[] = {
    {.slot = 0, .file = ".\\GDF\\G1-%02d.GD", .number = 1, .onFail = OnFail::Quit, .x = 0,   .y = 0,   .width = 640, .height = 480, .transparent = 0},  // band 4
    {.slot = 1, .file = ".\\GDF\\G1-%02d.GD", .number = 2, .onFail = OnFail::Quit, .x = 0,   .y = 0,   .width = 640, .height = 480, .transparent = 0},  // band 3
    {.slot = 2, .file = ".\\GDF\\G1-%02d.GD", .number = 3, .onFail = OnFail::Quit, .x = 0,   .y = 0,   .width = 640, .height = 480, .transparent = 0},  // band 2
    {.slot = 3, .file = ".\\GDF\\G1-%02d.GD", .number = 4, .onFail = OnFail::Quit, .x = 0,   .y = 0,   .width = 640, .height = 480, .transparent = 0},  // band 1, failure
    {.slot = 4, .file = ".\\GDF\\G1-%02d.GD", .number = 5, .onFail = OnFail::Quit, .x = 0,   .y = 0,   .width = 640, .height = 480, .transparent = 0},  // success
    {.slot = 5, .file = ".\\GDF\\G1-06.GD",                                        .x = 10,  .y = 5,   .width = 320, .height = 70},   // gauge frame
    {.slot = 6, .file = ".\\GDF\\G1-07.GD",                                        .x = 12,  .y = 41,  .width = 316, .height = 7},    // gauge bar
    {.slot = 7, .file = ".\\GDF\\G1-10.GD",                                        .x = 178, .y = 276, .width = 177, .height = 89},   // success strip
    {.slot = 8, .file = ".\\GDF\\G1-11.GD",                                        .x = 315, .y = 290, .width = 50,  .height = 190},  // failure strip
  };
  // clang-format on
  return LoadRows(MinigameSprites, rows);
}

void FrameMinigame3() {
  int x = 0, y = 0;
  ReadMousePosition(&x, &y);
  switch (SubState) {
    case 0:
      StepTimer();
      MinigameSprites[TimerTensDigit].SrcX = DigitWidth * TimerTens;
      MinigameSprites[TimerUnitsDigit].SrcX = DigitWidth * TimerSeconds;
      StepBands(x);
      break;
    case 1:
      ++AnimFrame;
      if (AnimFrame >= 1 && AnimFrame <= 17) {
        MinigameSprites[SuccessStrip].SrcY = 89 * AnimFrame;
      } else if (AnimFrame == 18) {
        PlayAudioFile(".\\WAV\\G2-04.wav", PlayBackgroundOnce);
        MinigameSprites[SuccessPicture].SrcY = 480;
        SceneSprites[FinishButtonSlot].DrawState = 1;
        SubState = 3;
      }
      break;
    case 2:
      ++AnimFrame;
      if (AnimFrame >= 1 && AnimFrame <= 22) {
        MinigameSprites[FailureStrip].SrcX = 50 * AnimFrame;
      } else if (AnimFrame == 23) {
        MinigameSprites[FailureStrip].DrawState = 0;
        SceneSprites[FinishButtonSlot].DrawState = 1;
        SubState = 3;
      }
      break;
    case 3: SetHoverFrame(SceneSprites[FinishButtonSlot], x, y); break;
    default: break;
  }
}

// The finishing click, anywhere: below level 54 a success scored from the time left and the
// gauge, else a failure; once the attempt is over, the lit finish button ends it.
void ClickMinigame3(int, int) {
  if (SubState == 0) {
    HideBandPictures();
    ResultValue = 10 * TimerTens + TimerSeconds;
    const int level = MinigameSprites[GaugeBar].Width;
    if (level < SuccessBelow) {
      const int frameBonus = static_cast<int>((FramesPerSecond - TimerFrames) * 0.2);
      Scores[Minigame3] = 5 * ResultValue + frameBonus + 53 - level;
      MinigameSprites[SuccessPicture].DrawState = 1;
      MinigameSprites[SuccessStrip].DrawState = AnimationAlpha;
      PlayAudioFile(".\\WAV\\G2-03.wav", PlayBackgroundOnce);
      SubState = 1;
    } else {
      MinigameSprites[Band1Picture].DrawState = 1;
      MinigameSprites[FailureStrip].DrawState = AnimationAlpha;
      SubState = 2;
    }
  } else if (SubState == 3 && FinishButtonLit()) {
    FinishMinigame(Minigame3);
  }
}
