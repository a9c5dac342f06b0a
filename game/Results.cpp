// The end of an attempt and of the road: the finish of every minigame, the results screen set up
// beneath the closed curtains and its next button, the three epilogue pages, and the end picture
// that fades in and out, counts a completed ending and returns to the title.
//
//   end picture  SubState 0  fade-in, DrawState 255 down to 1 by 2      127 frames
//                         1  hold, PhaseStep 1 to 50                     50 frames
//                         2  fade-out, DrawState 1 up to 255 by 2        127 frames
//                         3  hold, PhaseStep 1 to 30, then completion    30 frames

#include "Game.h"

namespace {

// Scene slots of the results screen, loaded with the minigame's intro.
constexpr int TitleRow = 3;
constexpr int NextButton = FinishButtonSlot;
constexpr int ResultsPanel = 7;
constexpr int BestDigits = 8;    // 8, 9, 10
constexpr int ScoreDigits = 11;  // 11, 12, 13
constexpr int SidePicture = 15;
constexpr int RecordBanner = 16;

// Scene slots of the epilogue and the end picture.
constexpr int EpilogueMessage = 1;  // message strip, one page per Height
constexpr int EndPicture = 0;

// Minigame slots of the common tail: the result's digits.
constexpr int Digit0 = TailDigit0;
constexpr int Digit1 = TailDigit0 + 1;
constexpr int Digit2 = TailDigit0 + 2;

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

// The common end of an attempt at minigame n: a strictly greater score is the new best; then the
// curtains close over the minigame.
void FinishMinigame(int minigame) {
  if (minigame >= 0 && minigame < ScoreEntryCount && Scores[minigame] > BestScores[minigame]) {
    BestScores[minigame] = Scores[minigame];
    NewRecordFlag = 1;
  }
  SceneSprites[FinishButtonSlot].DrawState = 0;
  PhaseStep = 10;
  GameState = StateCurtain;
}

// The results screen over minigame n: backdrop, title, next button, panel, the result on the
// minigame's three digit slots, the best score and the score, and the banner after a record.
void SetUpResults(int n) {
  MinigameSprites[TailResultsBackdrop].DrawState = 1;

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

  if (const MinigameRow* row = FindMinigameRow(n)) {
    const ResultRule& rule = row->result;
    const int value = rule.base + rule.sign * ResultValue;
    if (rule.digits == 3) {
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

  PlayAudioFile(".\\WAV\\03.wav", PlayBackgroundOnce);
  PhaseStep = 0;
  SubState = 0;
  GameState = StateResults;
}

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
    default: break;
  }
}

// Once the picture has faded in, a click skips to the title without counting an ending.
void ClickEndPicture(int, int) {
  if (SubState < 1) return;
  LoadScene(SceneTitle);
  GameState = StateTitle;
}
