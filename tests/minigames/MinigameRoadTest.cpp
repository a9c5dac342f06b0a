// Minigames 1, 2 and 4 to 8 played from the intro, frame by frame on the stand-in data: the
// start button, the countdown and the curtains, the play state, the finish and the results.
// What the per-frame work of these minigames would do during play (which this edition does not
// have) the test does by hand: it moves SubState on and lights the finish button.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DemoFolder.h"
#include "TestGame.h"

namespace {

constexpr int FinishButton = 6;

// Runs frames with no button until GameState is state; false when it does not come.
bool RunUntil(int state, int maxFrames) {
  for (int frame = 0; frame < maxFrames && GameState != state; ++frame) FrameWith(1, 1, 0);
  return GameState == state;
}

// The finish button as the missing per-frame work would leave it under the mouse.
void LightFinishButton() {
  SceneSprites[FinishButton].DrawState = 1;
  SceneSprites[FinishButton].SrcY = ButtonLitFrame;
}

struct Road {
  int minigame;
  std::function<void()> play;  // from the start of play to just before the finishing press
  int score;
  int shownResult;  // the number on minigame slots 27 to 29
  bool newRecord;
};

class MinigameRoad : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ResetGame();
    ResetProgress();
  }
  DemoFolder folder_;
};

const Road Roads[] = {
    {1,
     [] {
       ClickAt(80, 100);  // card 1
       EXPECT_EQ(SubState, 1) << "first card turned";
       SubState = 2;
       ClickAt(240, 400);  // card 6
       EXPECT_EQ(SubState, 3) << "second card turned";
       EXPECT_EQ(MinigameSprites[6].SrcX, 155) << "card 6 face up";
       SubState = 6;
       ResultValue = 4;
     },
     16, 4, false},
    {2,
     [] {
       for (int click = 0; click < 217; ++click) ClickAt(320, 240);
       EXPECT_EQ(SubState, 2) << "both pictures faded";
       EXPECT_EQ(SceneSprites[FinishButton].DrawState, 1) << "the game shows the finish button";
       EXPECT_TRUE(CursorVisible()) << "and the cursor";
     },
     141, 100, true},
    {4,
     [] {
       ClickAt(320, 240);
       EXPECT_EQ(PhaseStep, 6) << "first click";
       SubState = 2;
     },
     171, 0, true},
    {5,
     [] {
       ClickAt(320, 240);
       EXPECT_EQ(MinigameSprites[2].Y, 110) << "first click moves the picture";
       SubState = 4;
     },
     160, 0, true},
    {6,
     [] {
       ClickAt(320, 240);
       EXPECT_EQ(SubState, 1) << "first click";
       SubState = 5;
       ResultValue = 20;
     },
     61, 20, true},
    {7,
     [] {
       MinigameSprites[7].DrawState = 1;
       ClickAt(320, 240);
       EXPECT_EQ(PhaseStep, 7) << "cover piece chosen";
       SubState = 4;
       ResultValue = 3;
     },
     20, 3, false},
    {8,
     [] {
       ClickAt(320, 240);
       EXPECT_EQ(PhaseStep, 1) << "left press";
       PhaseStep = 2;
       FrameWith(320, 240, ButtonRight);
       FrameWith(320, 240, 0);
       EXPECT_EQ(PhaseStep, 3) << "right press";
       SubState = 2;
     },
     161, 0, true},
};

TEST_P(MinigameRoad, FromTheIntroThroughTheCurtainsToTheResults) {
  const Road& road = Roads[GetParam()];
  const int n = road.minigame;
  CurrentMinigame = n;
  LoadScene(SceneGameIntro);
  GameState = StateGameIntro;
  ASSERT_EQ(QuitRequested, 0) << "the intro and the minigame's set load";

  FrameWith(300, 320, 0);           // lights the start button
  FrameWith(300, 320, ButtonLeft);  // and presses it
  ASSERT_EQ(GameState, StateCurtain) << "start pressed";
  ASSERT_TRUE(RunUntil(n + 4, 60)) << "the curtains open onto the play state";
  EXPECT_EQ(SceneSprites[0].DrawState, 0) << "curtains hidden";
  EXPECT_EQ(MinigameSprites[0].DrawState, 1) << "the minigame's first picture shows";
  EXPECT_EQ(SubState, 0);

  road.play();
  ASSERT_EQ(GameState, n + 4) << "still playing before the finish";
  LightFinishButton();
  FrameWith(590, 450, ButtonLeft);
  EXPECT_EQ(GameState, StateCurtain) << "the finish closes the curtains";
  FrameWith(590, 450, 0);
  ASSERT_TRUE(RunUntil(StateResults, 60)) << "the results come after the curtains";

  EXPECT_EQ(Scores[n], road.score) << "score";
  EXPECT_EQ(BestScores[n], road.newRecord ? road.score : 60) << "best score";
  EXPECT_EQ(SceneSprites[16].DrawState, road.newRecord ? 1 : 0) << "new-record banner";
  EXPECT_EQ(MinigameSprites[26].DrawState, 1) << "results backdrop";
  EXPECT_EQ(QuitRequested, 0);
  const int v = road.shownResult;
  EXPECT_EQ(MinigameSprites[28].SrcX, 21 * (v % 100 / 10)) << "result tens";
  EXPECT_EQ(MinigameSprites[29].SrcX, 21 * (v % 10)) << "result units";
  if (n == 2) {
    EXPECT_EQ(MinigameSprites[27].SrcX, 21 * (v / 100)) << "result hundreds";
  }
  const int s = road.score;
  EXPECT_EQ(SceneSprites[11].SrcX, 21 * (s / 100)) << "score hundreds";
  EXPECT_EQ(SceneSprites[12].SrcX, 21 * (s % 100 / 10)) << "score tens";
  EXPECT_EQ(SceneSprites[13].SrcX, 21 * (s % 10)) << "score units";
}

INSTANTIATE_TEST_SUITE_P(Minigames, MinigameRoad, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Minigame" + std::to_string(Roads[info.param].minigame);
                         });

}  // namespace
