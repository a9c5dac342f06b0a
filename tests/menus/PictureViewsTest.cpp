// The menu of picture views and the six views: the menu's click, each view's action and the
// back test after it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../minigames/TestGame.h"

namespace {

using Sounds = std::vector<std::string>;

constexpr int BackButton = 10;

class PictureViews : public ::testing::Test {
 protected:
  void SetUp() override { ResetGame(); }
  EmptyFolder folder_;
};

// A view as its scene leaves it: back button 39 high, unpressed.
void EnterView(int state) {
  GameState = state;
  SubState = 0;
  SceneSprites[BackButton].Height = 39;
  SceneSprites[BackButton].SrcY = 0;
}

TEST_F(PictureViews, EachViewsActionRunsOnTheFirstClickOnly) {
  struct Case {
    int state;
    int phaseStep, animFrame;  // after the first click; -1 where the action leaves it
    Sounds sounds;
  };
  const Case cases[] = {
      {StateView2, 0, -1, {}},  {StateView3, -1, 0, {".\\WAV\\G2-03.wav"}},
      {StateView4, 6, 1, {}},   {StateView5, 110, -1, {}},
      {StateView6, -1, -1, {}}, {StateView8, -1, 0, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    EnterView(c.state);
    PhaseStep = 55;
    AnimFrame = 55;
    SceneSprites[2].Y = 300;
    SceneSprites[0].DrawState = 0;
    SceneSprites[7].DrawState = 1;
    SceneSprites[4].DrawState = 0;
    SceneSprites[5].DrawState = 0;
    ClickView(c.state, 0, 0);
    const std::string what = "state " + std::to_string(c.state);
    EXPECT_EQ(SubState, c.state == StateView2 ? 0 : 1) << what;
    EXPECT_EQ(PhaseStep, c.phaseStep == -1 ? 55 : c.phaseStep) << what;
    EXPECT_EQ(AnimFrame, c.animFrame == -1 ? 55 : c.animFrame) << what;
    EXPECT_EQ(SoundsPlayed(), c.sounds) << what;
    EXPECT_EQ(SceneSprites[2].Y, c.state == StateView5 ? 110 : 300) << what;
    EXPECT_EQ(SceneSprites[4].DrawState, c.state == StateView3 ? 1 : 0) << what;
    EXPECT_EQ(SceneSprites[5].DrawState, c.state == StateView3 ? 30 : 0) << what;
    EXPECT_EQ(SceneSprites[0].DrawState, c.state == StateView8 ? 1 : 0) << what;
    EXPECT_EQ(SceneSprites[7].DrawState, c.state == StateView8 ? 0 : 1) << what;
    EXPECT_EQ(GameState, c.state) << what << ": no back press, the view stays";

    // A second click: only the view of minigame 2 acts again.
    PhaseStep = 77;
    AnimFrame = 77;
    SceneSprites[2].Y = 200;
    ClearKitCalls();
    ClickView(c.state, 0, 0);
    EXPECT_EQ(PhaseStep, c.state == StateView2 ? 0 : 77) << what << ", second click";
    EXPECT_EQ(AnimFrame, 77) << what << ", second click";
    EXPECT_EQ(SceneSprites[2].Y, 200) << what << ", second click moves nothing";
    EXPECT_TRUE(SoundsPlayed().empty()) << what << ", second click";
  }
}

// The back test comes after the action: the view's sound is replaced at once by the menu's.
// Without pictures the menu fails to load, yet the click completes.
TEST_F(PictureViews, BackTestAfterTheAction) {
  EnterView(StateView3);
  SceneSprites[BackButton].SrcY = 39;
  ClickView(StateView3, 0, 0);
  EXPECT_EQ(SoundsPlayed(), (Sounds{".\\WAV\\G2-03.wav", ".\\WAV\\00.wav"}))
      << "the view's sound, then the menu's";
  EXPECT_EQ(GameState, StateViewMenu) << "back to the menu";
  EXPECT_EQ(SubState, 0) << "the menu scene resets SubState";
  EXPECT_EQ(QuitRequested, 1) << "the menu's backdrop is missing";

  for (int state : {StateView2, StateView4, StateView5, StateView6, StateView8}) {
    SetUp();
    EnterView(state);
    SceneSprites[BackButton].SrcY = 39;
    ClickView(state, 0, 0);
    EXPECT_EQ(GameState, StateViewMenu) << "state " << state;
    EXPECT_EQ(SoundsPlayed(), Sounds{".\\WAV\\00.wav"}) << "state " << state;
  }
  // The back button counts by its own height, not by the lit row of other buttons.
  SetUp();
  EnterView(StateView6);
  SceneSprites[BackButton].Height = 20;
  SceneSprites[BackButton].SrcY = 39;
  ClickView(StateView6, 0, 0);
  EXPECT_EQ(GameState, StateView6) << "SrcY differs from Height";
}

// A view whose first picture cannot be loaded leaves the menu's state; the menu click still
// plays its sound.
TEST_F(PictureViews, MenuOpensTheFirstChosenViewAndStaysWhenItFails) {
  for (int k = 1; k <= 6; ++k) {
    SetUp();
    GameState = StateViewMenu;
    for (int s = 0; s <= 6; ++s) SceneSprites[s].Width = 200;
    SceneSprites[k].SrcX = 200;
    if (k < 6) SceneSprites[6].SrcX = 200;  // a later chosen thumbnail loses
    ClickViewMenu(0, 0);
    EXPECT_EQ(QuitRequested, 1) << "thumbnail " << k << ": the view's first picture quits";
    EXPECT_EQ(GameState, StateViewMenu) << "thumbnail " << k << ": the state is set last";
    EXPECT_EQ(SoundsPlayed(), Sounds{".\\WAV\\00.wav"}) << "thumbnail " << k;
  }
  SetUp();
  GameState = StateViewMenu;
  for (int s = 0; s <= 6; ++s) SceneSprites[s].Width = 200;
  ClickViewMenu(0, 0);
  EXPECT_EQ(QuitRequested, 0) << "nothing chosen: nothing loaded";
  EXPECT_TRUE(SoundsPlayed().empty()) << "nothing chosen";
}

}  // namespace
