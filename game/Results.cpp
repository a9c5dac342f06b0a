// The end of the road: the results screen and its next button, the three epilogue pages, and the
// end picture that fades in and out, counts a completed ending and returns to the title.
//
//   end picture  SubState 0  fade-in, DrawState 255 down to 1 by 2      127 frames
//                         1  hold, PhaseStep 1 to 50                     50 frames
//                         2  fade-out, DrawState 1 up to 255 by 2        127 frames
//                         3  hold, PhaseStep 1 to 30, then completion    30 frames

#include "Game.h"

namespace {

// Scene slots.
constexpr int NextButton = 6;       // results screen
constexpr int EpilogueMessage = 1;  // message strip, one page per Height
constexpr int EndPicture = 0;

// One more completed ending, the gallery pictures it unlocks, and back to the title.
void CompleteEnding() {
  ++EndingCount;
  if (EndingCount >= 1 && EndingCount <= 20) {
    UnlockTable[EndingCount - 1] = 1;
  } else if (EndingCount == 30) {
    UnlockTable[20] = 1;
  }
  LoadScene(SceneTitle);
  GameState = StateTitle;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Results
// ---------------------------------------------------------------------------------------------

void FrameResults() {
  int x = 0, y = 0;
  ReadMousePosition(&x, &y);
  SetHoverFrame(SceneSprites[NextButton], x, y);
}

void ClickResults(int, int) {
  if (SceneSprites[NextButton].SrcY != ButtonLitFrame) return;
  PlayAudioFile(".\\WAV\\12.wav", PlayBackgroundOnce);
  LoadScene(SceneEpilogue);
  GameState = StateEpilogue;
}

// ---------------------------------------------------------------------------------------------
// Epilogue
// ---------------------------------------------------------------------------------------------

// Any click turns the page; the click on the third page goes on to the end picture.
void ClickEpilogue(int, int) {
  if (SubState == 2) {
    LoadScene(SceneEndPicture);
    SubState = 0;
    GameState = StateEndPicture;
    return;
  }
  SceneSprites[EpilogueMessage].SrcY += SceneSprites[EpilogueMessage].Height;
  ++SubState;
}

// ---------------------------------------------------------------------------------------------
// End picture
// ---------------------------------------------------------------------------------------------

void FrameEndPicture() {
  SpriteSlot& picture = SceneSprites[EndPicture];
  switch (SubState) {
    case 0:
      picture.DrawState -= 2;
      if (picture.DrawState == 1) SubState = 1;
      break;
    case 1:
      if (++PhaseStep >= 50) {
        PhaseStep = 0;
        SubState = 2;
      }
      break;
    case 2:
      picture.DrawState += 2;
      if (picture.DrawState == 255) SubState = 3;
      break;
    case 3:
      if (++PhaseStep >= 30) CompleteEnding();
      break;
    default:
      break;
  }
}

// Once the picture has faded in, a click skips to the title without counting an ending.
void ClickEndPicture(int, int) {
  if (SubState < 1) return;
  LoadScene(SceneTitle);
  GameState = StateTitle;
}
