// The two card deals: the exact order of their draws, the boards they leave under many seeds,
// and a picture that fails to load. The folder holds no pictures, so every load gives -1.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "TestGame.h"

namespace {

class CardDeals : public ::testing::Test {
 protected:
  void SetUp() override { ResetGame(); }
  EmptyFolder folder_;
};

// Handles that no load gives, to see which slots a deal wrote.
constexpr ImageHandle Untouched = 12345;

TEST_F(CardDeals, MemoryDealTakesItsDrawsInOrder) {
  // 15 draws of 0, 1, ..., 7, 0, 1, ...; the 16th value marks where the deal stopped.
  SetRandomSequence({0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, /*16th*/ 3, 5});
  // Any non-zero offset would do: the deal must bring the eight cards back to frame 0.
  for (int k = 1; k <= 8; ++k) MinigameSprites[k].SrcX = 155;
  DealMemoryCards();
  // Entry 0 is not a card. Cells 1 to 8 hold the pairs 7 (cells 1 and 8), 1 (2 and 3), 2 (4 and 7)
  // and 4 (5 and 6).
  const int board[9] = {2, 7, 1, 1, 2, 4, 4, 2, 7};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(CardBoard[i], board[i]) << "CardBoard entry " << i;
  // The next value tells how many were used: after 14 draws it would be 6, after 16 it would be 5.
  EXPECT_EQ(RandomUpTo(7), 3) << "the deal took exactly 15 draws";
  for (int k = 1; k <= 8; ++k)
    EXPECT_EQ(MinigameSprites[k].SrcX, 0) << "card " << k << " face down";
}

TEST_F(CardDeals, MemoryDealLeavesFourPairsUnderAnySeed) {
  for (std::uint64_t seed = 1; seed <= 500; ++seed) {
    SeedRandom(seed);
    // No face has the number 99, so the deal must overwrite entry 0 for the last check of the loop
    // to hold.
    CardBoard[0] = 99;
    DealMemoryCards();
    std::array<int, 9> count{};
    bool inRange = true;
    for (int cell = 1; cell <= 8; ++cell) {
      const int face = CardBoard[cell];
      // The face is used as an index into count, so it is tested first. A bad one is only noted
      // here, and the assertion after the loop ends the test with the seed in its message.
      if (face < 1 || face > 8) {
        inRange = false;
      } else {
        ++count[face];
      }
    }
    ASSERT_TRUE(inRange) << "seed " << seed << ": every cell holds a face 1 to 8";
    int pairs = 0;
    for (int face = 1; face <= 8; ++face) {
      EXPECT_TRUE(count[face] == 0 || count[face] == 2)
          << "seed " << seed << ": face " << face << " appears " << count[face] << " times";
      if (count[face] == 2) ++pairs;
    }
    EXPECT_EQ(pairs, 4) << "seed " << seed << ": four distinct faces";
    EXPECT_EQ(count[CardBoard[0]], 2) << "seed " << seed << ": entry 0 is a face placed";
  }
}

// With no pictures the first card fails: the deal stops there and leaves the others alone.
TEST_F(CardDeals, MemoryDealStopsAtACardThatCannotBeLoaded) {
  SetRandomSequence({0, 1, 2, 3, 4, 5, 6, 7});
  // Marks the eight cards, so that the one the deal tried to load can be told from the rest.
  for (int k = 1; k <= 8; ++k) MinigameSprites[k].Handle = Untouched;
  DealMemoryCards();
  EXPECT_EQ(QuitRequested, 1) << "a failed card ends the program";
  // Cell 1 was dealt face 7, and the face gives the number in the file name.
  EXPECT_STREQ(FailedLoadName, ".\\GDF\\G0-07.GD") << "and is the file reported";
  EXPECT_EQ(std::string(FailedLoadReason).rfind("no such ", 0), 0u) << FailedLoadReason;
  EXPECT_EQ(MinigameSprites[1].Handle, -1) << "card 1 holds the failure";
  for (int k = 2; k <= 8; ++k) {
    EXPECT_EQ(MinigameSprites[k].Handle, Untouched) << "card " << k << " is not loaded";
  }
  EXPECT_EQ(CardBoard[1], 7) << "the board is dealt before the loads";
}

TEST_F(CardDeals, MatchDealTakesItsDrawsInOrder) {
  // Corners 2, (2) 4, (4 2) 0, (0) 1; target (3 3) 1: eleven draws, then the marker.
  SetRandomSequence({2, 2, 4, 4, 2, 0, 0, 1, 3, 3, 1, /*12th*/ 4, 3});
  DealMatchCards();
  const int board[5] = {2, 4, 0, 1, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(CardBoard[i], board[i]) << "CardBoard entry " << i;
  EXPECT_EQ(RandomUpTo(4), 4) << "the deal took exactly 11 draws";
  // Corner frames are 140 high, so pictures 2, 4, 0 and 1 start at 280, 560, 0 and 140. The
  // target's frames are 242 high, which puts picture 1 at 242.
  const int cornerSrcY[4] = {280, 560, 0, 140};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(MinigameSprites[k].SrcY, cornerSrcY[k - 1]) << "corner slot " << k;
  }
  EXPECT_EQ(MinigameSprites[5].SrcY, 242) << "target frame";
}

TEST_F(CardDeals, MatchDealTargetIsAlwaysOneOfFourDifferentCorners) {
  std::array<int, 4> targetCorner{};
  for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
    SeedRandom(seed);
    // The deal may write entries 0 to 4 only. The values 45 to 48 in the rest show whether it went
    // further.
    for (int i = 5; i <= 8; ++i) CardBoard[i] = 40 + i;
    DealMatchCards();
    std::array<bool, 5> seen{};
    for (int corner = 0; corner < 4; ++corner) {
      const int p = CardBoard[corner];
      // The assertion also guards the index into seen. There are five pictures for four corners,
      // so one picture is left out of each deal.
      ASSERT_TRUE(p >= 0 && p <= 4) << "seed " << seed << ": corner " << corner << " is " << p;
      EXPECT_FALSE(seen[p]) << "seed " << seed << ": picture " << p << " in two corners";
      seen[p] = true;
      EXPECT_EQ(MinigameSprites[corner + 1].SrcY, 140 * p) << "seed " << seed;
    }
    const int* found = std::find(CardBoard, CardBoard + 4, CardBoard[4]);
    // std::find returns the end of the searched range when nothing matches. Stopping here keeps
    // the subtraction below within 0 to 3, the four entries of targetCorner.
    ASSERT_NE(found, CardBoard + 4) << "seed " << seed << ": the target is a corner's picture";
    ++targetCorner[found - CardBoard];
    EXPECT_EQ(MinigameSprites[5].SrcY, 242 * CardBoard[4]) << "seed " << seed;
    for (int i = 5; i <= 8; ++i) {
      EXPECT_EQ(CardBoard[i], 40 + i) << "seed " << seed << ": entry " << i << " untouched";
    }
  }
  for (int corner = 0; corner < 4; ++corner) {
    // An even spread of 2000 deals would give 500 to each corner; 300 leaves room for chance but
    // catches a target that favours some corners.
    EXPECT_GT(targetCorner[corner], 300) << "the target falls on corner " << corner << " too";
  }
}

TEST_F(CardDeals, MatchDealTargetPictureThatCannotBeLoaded) {
  // The corners take 0, 1, 2 and 3 without a repeat, and the fifth draw, 3, is at once a valid
  // target. Its frame starts at 3 * 242 = 726.
  SetRandomSequence({0, 1, 2, 3, 3});
  MinigameSprites[10].Handle = Untouched;
  DealMatchCards();
  EXPECT_EQ(MinigameSprites[10].Handle, -1) << "slot 10 holds the failure";
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_STREQ(FailedLoadName, ".\\GDF\\G6-08.GD") << "the file reported";
  EXPECT_EQ(std::string(FailedLoadReason).rfind("no such ", 0), 0u) << FailedLoadReason;
  EXPECT_EQ(MinigameSprites[5].SrcY, 3 * 242) << "the frames are set before the load";
}

}  // namespace
