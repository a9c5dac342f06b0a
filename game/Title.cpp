// Boot, title, story and intro: the start of the player's progress, the title menu with its quit
// overlay, the three story pages, and the minigame's intro with its rules and start buttons.

#include "Game.h"

namespace {

// Scene slots of the title screen.
constexpr int TitleMenu = 0;         // the whole menu picture: the start item's click area
constexpr int TitleQuitOverlay = 5;  // full-screen, opaque

// The title's SubState while the quit overlay shows; 0 while it does not.
constexpr int QuitOverlayShown = 100;

// Scene slots of the story and the intro.
constexpr int StoryMessage = 1;  // message strip, one page per Height
constexpr int IntroLeftCurtain = 0;
constexpr int IntroRightCurtain = 1;
constexpr int IntroTitleRow = 3;
constexpr int IntroRulesButton = 4;
constexpr int IntroStartButton = 5;

// Whether title item k (1 to 4) may light under the mouse: item 1 always, items 2 and 3 after a
// completed ending, item 4 after fifteen.
bool TitleItemMayLight(int item) {
  if (item == 1) return true;
  if (item == 2 || item == 3) return EndingCount != 0;
  return EndingCount >= 15;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Boot
// ---------------------------------------------------------------------------------------------

// Once per run: best scores start at 60, nothing is unlocked.
void ResetProgress() {
  for (std::int32_t& best : BestScores) best = 60;
  EndingCount = 0;
  for (std::int32_t& entry : UnlockTable) entry = 0;
}

void FrameBoot() {
  ResetProgress();
  LoadScene(SceneTitle);
  GameState = StateTitle;
}

// ---------------------------------------------------------------------------------------------
// Title
// ---------------------------------------------------------------------------------------------

// Lights the menu items under the mouse; while the quit overlay shows they keep their state.
void FrameTitle() {
  int x = 0, y = 0;
  ReadMousePosition(&x, &y);
  if (SubState != 0) return;
  for (int item = 1; item <= 4; ++item) {
    SpriteSlot& highlight = SceneSprites[item];
    if (!IsInsideSlot(highlight, x, y)) {
      highlight.DrawState = 0;
    } else if (TitleItemMayLight(item)) {
      highlight.DrawState = 1;
    }
  }
}

// The start item (lit by the previous frame) begins the story; with the overlay up, any click
// ends the program.
void ClickTitle(int x, int y) {
  if (SubState == 0) {
    if (!IsInsideSlot(SceneSprites[TitleMenu], x, y) || SceneSprites[1].DrawState != 1) return;
    PlayMode = 0;
    LoadScene(SceneStory);
    CurrentMinigame = Minigame3;
    GameState = StateStory;
    PlayAudioFile(".\\WAV\\00.wav", PlayBackgroundOnce);
  } else if (SubState == QuitOverlayShown) {
    QuitRequested = 1;
  }
}

// The right button shows and hides the quit overlay.
void RightClickTitle() {
  if (SubState == 0) {
    SceneSprites[TitleQuitOverlay].DrawState = 1;
    SubState = QuitOverlayShown;
  } else if (SubState == QuitOverlayShown) {
    SceneSprites[TitleQuitOverlay].DrawState = 0;
    SubState = 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Story
// ---------------------------------------------------------------------------------------------

// Any click turns the page; the click on the third page goes on to the intro.
void ClickStory(int, int) {
  if (SubState == 2) {
    PlayAudioFile(".\\WAV\\00.wav", PlayBackgroundOnce);
    LoadScene(SceneGameIntro);
    GameState = StateGameIntro;
    return;
  }
  SceneSprites[StoryMessage].SrcY += SceneSprites[StoryMessage].Height;
  ++SubState;
}

// ---------------------------------------------------------------------------------------------
// Intro
// ---------------------------------------------------------------------------------------------

// The hover frames of the rules and start buttons, hidden or not.
void FrameGameIntro() {
  int x = 0, y = 0;
  ReadMousePosition(&x, &y);
  SetHoverFrame(SceneSprites[IntroRulesButton], x, y);
  SetHoverFrame(SceneSprites[IntroStartButton], x, y);
}

// Rules: open the curtains on the minigame's picture and move the start button to the corner.
// Start: close the curtains over an empty backdrop and hand over to the countdown.
void ClickGameIntro(int, int) {
  if (SceneSprites[IntroRulesButton].SrcY != 0) {
    for (int slot = 0; slot <= 5; ++slot) SceneSprites[slot].DrawState = 0;
    SceneSprites[IntroStartButton].X = 471;
    SceneSprites[IntroStartButton].Y = 421;
    SceneSprites[IntroStartButton].DrawState = 1;
  } else if (SceneSprites[IntroStartButton].SrcY != 0) {
    Backdrop.DrawState = 0;
    SceneSprites[IntroTitleRow].DrawState = 0;
    SceneSprites[IntroRulesButton].DrawState = 0;
    SceneSprites[IntroStartButton].DrawState = 0;
    GameState = StateCurtain;
    SceneSprites[IntroLeftCurtain].DrawState = 1;
    SceneSprites[IntroRightCurtain].DrawState = 1;
    const MinigameRow* row = FindMinigameRow(CurrentMinigame);
    if (row != nullptr && row->hidesCursor) SetCursorVisible(0);
  }
}
