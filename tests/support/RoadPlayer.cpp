// RoadPlayer (see RoadPlayer.h).

#include "RoadPlayer.h"

#include "Game.h"
#include "Headless.h"

namespace {

// Points inside what the player clicks.
constexpr int MenuItem1X = 143, MenuItem1Y = 319;  // item 1 of the title menu, (23, 299) 240 x 40
constexpr int StartX = 320, StartY = 326;          // intro start button, (243, 307) 153 x 39
constexpr int FinishX = 590, FinishY = 455;        // finish and next button, (553, 436) 77 x 39
constexpr int Band1X = 50, Band4X = 600;           // the outer bands of the gauge minigame
constexpr int RestX = 320, RestY = 240;

constexpr int GaugeBar = 6;       // minigame slot whose Width is the gauge level
constexpr int SuccessBelow = 54;  // the level a finishing click must be under
constexpr int FinishButton = 6;   // scene slot of the finish and next button
constexpr int MenuItem1 = 1;      // scene slot of item 1's highlight
constexpr int StartButton = 5;    // scene slot of the intro's start button

}  // namespace

void RoadPlayer::Step() {
  if (previousState_ == StateEndPicture && GameState == StateTitle) ++roads_;
  previousState_ = GameState;

  int x = RestX, y = RestY;
  bool press = false;
  switch (GameState) {
    case StateTitle:
      x = MenuItem1X;
      y = MenuItem1Y;
      press = SubState == 0 && SceneSprites[MenuItem1].DrawState == 1;
      break;
    case StateStory:
    case StateEpilogue:
      press = true;  // a page per click, anywhere
      break;
    case StateGameIntro:
      x = StartX;
      y = StartY;
      press = SceneSprites[StartButton].SrcY == ButtonLitFrame;
      break;
    case StateMinigame3:
      if (SubState == 0 && attempt_ == Attempt::Success) {
        sweepLeft_ = !sweepLeft_;
        x = sweepLeft_ ? Band1X : Band4X;
        press = MinigameSprites[GaugeBar].Width < SuccessBelow;
      } else if (SubState == 3) {
        x = FinishX;
        y = FinishY;
        press = SceneSprites[FinishButton].SrcY == ButtonLitFrame;
      }
      break;
    case StateResults:
      x = FinishX;
      y = FinishY;
      press = SceneSprites[FinishButton].SrcY == ButtonLitFrame;
      break;
    default:
      break;  // boot, curtains and end picture run by themselves
  }
  if (pressedLastFrame_) press = false;
  SetScriptedMouse(x, y);
  SetScriptedButtons(press ? ButtonLeft : 0);
  pressedLastFrame_ = press;
}
