// The total-results screen: what the scene clears, its digits, its button and its click.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../minigames/TestGame.h"

namespace {

using Sounds = std::vector<std::string>;

constexpr ImageHandle Untouched = 12345;

class TotalResultsWithoutPictures : public ::testing::Test {
 protected:
  void SetUp() override { ResetGame(); }
  EmptyFolder folder_;
};

// The minigame slots lose their place, size, frame and angle before the backdrop fails; their
// picture, stretch and transparency stay.
TEST_F(TotalResultsWithoutPictures, ClearsTheMinigameSlotsThenQuitsOnTheBackdrop) {
  // The fields get different non-zero values, so a cleared field can be told from a kept one. The
  // handle varies with the slot and Transparent alternates between 0 and 1, which shows that both
  // values survive.
  for (int k = 0; k < MinigameSlotCount; ++k) {
    MinigameSprites[k] = SpriteSlot{.Handle = 100 + k,
                                    .X = 1,
                                    .Y = 2,
                                    .Height = 3,
                                    .Width = 4,
                                    .DrawState = 5,
                                    .ExtraWidth = 6,
                                    .ExtraHeight = 7,
                                    .SrcX = 8,
                                    .SrcY = 9,
                                    .Angle = 10,
                                    .Transparent = k % 2};
  }
  for (SpriteSlot& slot : SceneSprites) slot.Handle = Untouched;
  // A marker in a scene slot: after the failed load it must still be there, as the scene stops at
  // the backdrop before it sets up its own slots.
  SceneSprites[3].Width = 21;
  // Set to 1 so that the scene's clearing of it shows even though the backdrop then fails.
  NewRecordFlag = 1;
  LoadScene(SceneTotalResults);
  EXPECT_EQ(NewRecordFlag, 0);
  for (int k = 0; k < MinigameSlotCount; ++k) {
    const SpriteSlot& s = MinigameSprites[k];
    const std::string what = "minigame slot " + std::to_string(k);
    EXPECT_EQ(s.Handle, 100 + k) << what;
    EXPECT_EQ(s.X, 0) << what;
    EXPECT_EQ(s.Y, 0) << what;
    EXPECT_EQ(s.Height, 0) << what;
    EXPECT_EQ(s.Width, 0) << what;
    EXPECT_EQ(s.DrawState, 0) << what;
    EXPECT_EQ(s.ExtraWidth, 6) << what;
    EXPECT_EQ(s.ExtraHeight, 7) << what;
    EXPECT_EQ(s.SrcX, 0) << what;
    EXPECT_EQ(s.SrcY, 0) << what;
    EXPECT_EQ(s.Angle, 0) << what;
    EXPECT_EQ(s.Transparent, k % 2) << what;
  }
  EXPECT_EQ(QuitRequested, 1) << "the backdrop is tested";
  EXPECT_EQ(Backdrop.Handle, -1);
  // The backdrop is loaded ahead of the nine scene pictures, so its failure must leave their
  // handles alone.
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(SceneSprites[k].Handle, Untouched) << "scene slot " << k << " not loaded";
  }
  EXPECT_EQ(SceneSprites[3].Width, 21) << "scene slots as the common start left them";
}

TEST_F(TotalResultsWithoutPictures, OnlyTheLitButtonLeadsToTheEpilogue) {
  GameState = StateTotalResults;
  // The mouse position passed below lies on the button, but with SrcY at 0 the button is unlit and
  // the click does nothing. The second half turns this round: lit button, mouse far away at (0,
  // 0).
  SceneSprites[9].SrcY = 0;
  ClickTotalResults(590, 450);
  EXPECT_EQ(GameState, StateTotalResults) << "unlit button";
  EXPECT_TRUE(SoundsPlayed().empty());

  SceneSprites[9].SrcY = ButtonLitFrame;
  ClickTotalResults(0, 0);
  EXPECT_EQ(GameState, StateEpilogue) << "lit button, wherever the mouse is now";
  EXPECT_EQ(SoundsPlayed(), Sounds{".\\WAV\\12.wav"});
  // The state has already changed to the epilogue although its scene could not load fully, so both
  // results are expected together.
  EXPECT_EQ(QuitRequested, 1) << "the epilogue scene was loaded (its backdrop is missing)";
}

}  // namespace
