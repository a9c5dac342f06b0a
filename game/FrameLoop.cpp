// The spine of the game: start-up, the frame loop, the button latch and the three dispatchers
// that route clicks and per-frame work by game state.
//
//   state                 left click          right click          frame
//   0   StateBoot         -                   -                    FrameBoot
//   1   StateTitle        ClickTitle          RightClickTitle      FrameTitle
//   2   StateStory        ClickStory          -                    -
//   3   StateGameIntro    ClickGameIntro      -                    FrameGameIntro
//   4   StateCurtain      -                   -                    FrameCurtain
//   5   StateMinigame1    ClickMinigame1      -                    -
//   6   StateMinigame2    ClickMinigame2      -                    -
//   7   StateMinigame3    ClickMinigame3      -                    FrameMinigame3
//   8   StateMinigame4    ClickMinigame4      -                    -
//   9   StateMinigame5    ClickMinigame5      -                    -
//   10  StateMinigame6    ClickMinigame6      -                    -
//   11  StateMinigame7    ClickMinigame7      -                    -
//   12  StateMinigame8    ClickMinigame8      RightClickMinigame8  -
//   20  StateGameSelect   ClickGameSelect     -                    -
//   30  StateGallery      ClickGallery        -                    -
//   40  StateViewMenu     ClickViewMenu       -                    -
//   41-46 StateView2..8   ClickView           -                    -
//   100 StateResults      ClickResults        -                    FrameResults
//   101 StateTotalResults ClickTotalResults   -                    FrameTotalResults
//   102 StateEpilogue     ClickEpilogue       -                    -
//   200 StateEndPicture   ClickEndPicture     -                    FrameEndPicture
//
// Every other value does nothing in any dispatcher.

#include <cstdio>  // the message of a failed load

#include "Game.h"

int GameMain() {
  SetLogEnabled(0);
  SetWindowTitle("Tessivane trial version");
  if (InitPlatform() == -1) return -1;
  SetCursorVisible(1);
  SelectDrawTarget(BackScreen);
  while (PumpMessages() == 0 && IsKeyHeld(ScanEscape) == 0 && QuitRequested == 0) {
    RunFrame();
  }
  ShutdownPlatform();
  if (FailedLoadName[0] != '\0') {
    // The one message the game prints: which picture it could not load, and why.
    std::fprintf(stderr, "tessivane: cannot load %s: %s\n", FailedLoadName, FailedLoadReason);
    return 1;
  }
  return 0;
}

void RunFrame() {
  ClearDrawTarget();
  // The left button wins; the buttons are read again for the right one, as the kit reports
  // what is held at each call.
  if (ReadMouseButtons() & ButtonLeft) {
    OnLeftClick();
    ButtonLatch = 1;
  } else if (ReadMouseButtons() & ButtonRight) {
    OnRightClick();
    ButtonLatch = 1;
  } else {
    ButtonLatch = 0;
  }
  UpdateState();
  DrawSprites();
  PresentFrame();
}

void OnLeftClick() {
  int x = 0, y = 0;
  ReadMousePosition(&x, &y);
  if (ButtonLatch != 0) return;
  switch (GameState) {
    case StateTitle: ClickTitle(x, y); break;
    case StateStory: ClickStory(x, y); break;
    case StateGameIntro: ClickGameIntro(x, y); break;
    case StateMinigame1: ClickMinigame1(x, y); break;
    case StateMinigame2: ClickMinigame2(x, y); break;
    case StateMinigame3: ClickMinigame3(x, y); break;
    case StateMinigame4: ClickMinigame4(x, y); break;
    case StateMinigame5: ClickMinigame5(x, y); break;
    case StateMinigame6: ClickMinigame6(x, y); break;
    case StateMinigame7: ClickMinigame7(x, y); break;
    case StateMinigame8: ClickMinigame8(x, y); break;
    case StateGameSelect: ClickGameSelect(x, y); break;
    case StateGallery: ClickGallery(x, y); break;
    case StateViewMenu: ClickViewMenu(x, y); break;
    case StateView2:
    case StateView3:
    case StateView4:
    case StateView5:
    case StateView6:
    case StateView8: ClickView(GameState, x, y); break;
    case StateResults: ClickResults(x, y); break;
    case StateTotalResults: ClickTotalResults(x, y); break;
    case StateEpilogue: ClickEpilogue(x, y); break;
    case StateEndPicture: ClickEndPicture(x, y); break;
    default: break;
  }
}

void OnRightClick() {
  if (ButtonLatch != 0) return;
  switch (GameState) {
    case StateTitle: RightClickTitle(); break;
    case StateMinigame8: RightClickMinigame8(); break;
    default: break;
  }
}

void UpdateState() {
  switch (GameState) {
    case StateBoot: FrameBoot(); break;
    case StateTitle: FrameTitle(); break;
    case StateGameIntro: FrameGameIntro(); break;
    case StateCurtain: FrameCurtain(); break;
    case StateMinigame3: FrameMinigame3(); break;
    case StateResults: FrameResults(); break;
    case StateTotalResults: FrameTotalResults(); break;
    case StateEndPicture: FrameEndPicture(); break;
    default: break;
  }
}
