// The picture sets of minigames 1, 2 and 4 to 8 where no picture can be loaded: the first load
// of every set quits, and what each set does before that load is done all the same.

#include <gtest/gtest.h>

#include <string>

#include "TestGame.h"

namespace {

// Fills each minigame slot's handle before a load, and differs both from the -1 of a failed load
// and from the 0 of a reset. A slot that still holds it afterwards was never assigned, which shows
// how far LoadMinigame got before it stopped.
constexpr ImageHandle Untouched = 12345;

class MinigameSetsWithoutPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGame();
    for (SpriteSlot& slot : MinigameSprites) slot.Handle = Untouched;
  }
  EmptyFolder folder_;
};

TEST_F(MinigameSetsWithoutPictures, FirstLoadQuitsAndNothingAfterItIsLoaded) {
  for (int minigame : {1, 2, 4, 5, 6, 7, 8}) {
    // The fixture runs SetUp once per test, not once per minigame. Without this call QuitRequested
    // and slot 0's -1 would carry over from the minigame before and hide a load that did not fail.
    SetUp();
    for (std::int32_t& entry : CardBoard) entry = 77;
    LoadMinigame(minigame);
    const std::string what = "minigame " + std::to_string(minigame);
    EXPECT_EQ(QuitRequested, 1) << what;
    EXPECT_EQ(MinigameSprites[0].Handle, -1) << what << ": slot 0 holds the failure";
    EXPECT_EQ(MinigameSprites[0].Width, 0) << what << ": its fields are not set";
    for (int k = 1; k < MinigameSlotCount; ++k) {
      EXPECT_EQ(MinigameSprites[k].Handle, Untouched) << what << ": slot " << k << " not loaded";
      EXPECT_EQ(MinigameSprites[k].Width, 0) << what << ": slot " << k;
    }
    EXPECT_EQ(CardBoard[1], 77) << what << ": no deal ran";
    EXPECT_EQ(CardBoard[4], 77) << what << ": no deal ran";
  }
}

TEST_F(MinigameSetsWithoutPictures, ValuesSetBeforeTheFirstLoad) {
  LoadMinigame(6);
  EXPECT_EQ(ScoreBonus, 1) << "minigame 6 sets its bonus before loading";
  PenaltyCount = 3;
  LoadMinigame(7);
  EXPECT_EQ(ScoreBonus, 0) << "the bonus is cleared again by the next minigame";
  EXPECT_EQ(PenaltyCount, 0) << "minigame 7 clears the penalties before loading";
  for (int minigame : {1, 2, 4, 5, 8}) {
    // Set anew each round because the load before has cleared it: starting from 0, the check could
    // not tell a cleared bonus from an ignored one.
    ScoreBonus = 5;
    PenaltyCount = 3;
    LoadMinigame(minigame);
    EXPECT_EQ(ScoreBonus, 0) << "minigame " << minigame;
    EXPECT_EQ(PenaltyCount, 3) << "minigame " << minigame << " leaves the penalties";
  }
}

}  // namespace
