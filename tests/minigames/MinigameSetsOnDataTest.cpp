// The picture sets of minigames 1, 2 and 4 to 8 on the stand-in data: complete sets, each load
// through its own loader, and the loads that quit or go on when their file is missing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoFolder.h"
#include "PlainFiles.h"
#include "TestGame.h"

namespace {

constexpr ImageHandle Untouched = 12345;

// The slots each set fills, the common tail (25 to 29) included.
const std::vector<int> FilledSlots(int minigame) {
  switch (minigame) {
    case 1:
      return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 25, 26, 27, 28, 29};
    case 2:
      return {0, 1, 2, 25, 26, 27, 28, 29};
    case 4:
      return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 25, 26, 27, 28, 29};
    case 5:
      return {0, 1, 2, 25, 26, 27, 28, 29};
    case 6:
      return {0, 1, 2, 3, 4, 5, 8, 9, 25, 26, 27, 28, 29};
    case 7:
      return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 25, 26, 27, 28, 29};
    case 8:
      return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 25, 26, 27, 28, 29};
    default:
      return {};
  }
}

bool Contains(const std::vector<int>& slots, int slot) {
  for (int s : slots) {
    if (s == slot) return true;
  }
  return false;
}

class MinigameSetsOnData : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGame();
    for (SpriteSlot& slot : MinigameSprites) slot.Handle = Untouched;
  }
  DemoFolder folder_;
};

// Every set loads in full, twice in a row (a plain picture loaded as a blanked bitmap would be
// damaged by the first load, a blanked one loaded as plain would not load at all); every slot
// stays hidden and shows a frame that lies inside its picture.
TEST_F(MinigameSetsOnData, EverySetLoadsCompletely) {
  for (int minigame : {1, 2, 4, 5, 6, 7, 8}) {
    for (int pass = 1; pass <= 2; ++pass) {
      SetUp();
      DeleteAllImages(0);
      LoadMinigame(minigame);
      const std::string what =
          "minigame " + std::to_string(minigame) + ", load " + std::to_string(pass);
      EXPECT_EQ(QuitRequested, 0) << what;
      const std::vector<int> filled = FilledSlots(minigame);
      for (int k = 0; k < MinigameSlotCount; ++k) {
        const SpriteSlot& s = MinigameSprites[k];
        EXPECT_EQ(s.DrawState, 0) << what << ": slot " << k << " hidden";
        if (!Contains(filled, k)) {
          EXPECT_EQ(s.Handle, Untouched) << what << ": slot " << k << " not filled";
          continue;
        }
        const Picture* picture = FindPicture(s.Handle);
        ASSERT_NE(picture, nullptr) << what << ": slot " << k << " loaded";
        EXPECT_GT(s.Width, 0) << what << ": slot " << k;
        EXPECT_LE(s.SrcX + s.Width, picture->width) << what << ": slot " << k << " frame width";
        EXPECT_LE(s.SrcY + s.Height, picture->height) << what << ": slot " << k << " frame height";
      }
      EXPECT_EQ(BlankedPlainFiles(), "") << what << ": plain pictures loaded as they are";
    }
  }
}

// Each card slot shows the face that the board gives it.
TEST_F(MinigameSetsOnData, CardsShowTheirFaces) {
  SetRandomSequence({0, 1, 2, 3, 4, 5, 6, 7});
  LoadMinigame(1);
  for (int k = 1; k <= 8; ++k) {
    const std::string file = ".\\GDF\\G0-0" + std::to_string(CardBoard[k]) + ".GD";
    EXPECT_TRUE(SamePicture(MinigameSprites[k].Handle, file.c_str(), false))
        << "card " << k << " shows " << file;
  }
  EXPECT_EQ(CardBoard[1], 7) << "card 1 shows face 7";
  EXPECT_NE(MinigameSprites[1].Handle, MinigameSprites[8].Handle) << "each card its own picture";
}

TEST_F(MinigameSetsOnData, TargetShowsItsFullScreenPicture) {
  for (int target = 0; target <= 4; ++target) {
    SetUp();
    // Corners 0 to 4 but the one after target; then the target.
    std::vector<int> sequence;
    for (int p = 0; p <= 4; ++p) {
      if (p != (target + 1) % 5) sequence.push_back(p);
    }
    sequence.push_back(target);
    SetRandomSequence(sequence);
    LoadMinigame(7);
    ASSERT_EQ(CardBoard[4], target);
    const std::string file = ".\\GDF\\G6-0" + std::to_string(target + 5) + ".GD";
    EXPECT_TRUE(SamePicture(MinigameSprites[10].Handle, file.c_str(), true))
        << "target " << target << " shows " << file;
    EXPECT_EQ(MinigameSprites[5].SrcY, 242 * target) << "target " << target;
  }
}

// A missing file: the set either stops at once (and the common tail is not loaded) or leaves
// the slot empty and goes on.
TEST_F(MinigameSetsOnData, MissingFileQuitsOrGoesOn) {
  struct Case {
    int minigame;
    const char* file;
    int slot;  // the slot that holds -1
    bool quits;
    std::vector<int> unfilled;  // slots left as the common start left them
  };
  const std::vector<int> tail = {25, 26, 27, 28, 29};
  auto with = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {1, ".\\GDF\\G0-07.GD", 1, true, {}},  // the card of face 7 stops the deal only
      {2, ".\\GDF\\G3-02.GD", 1, false, {}},
      {2, ".\\GDF\\G3-01.GD", 0, true, with({1, 2}, tail)},
      {4, ".\\GDF\\G2-05.GD", 4, true,
       with({5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, tail)},
      {4, ".\\GDF\\G2-08.GD", 7, false, {}},
      {4, ".\\GDF\\G2-15.GD", 14, true, with({15, 16, 17, 18}, tail)},
      {5, ".\\GDF\\G5-03.GD", 2, true, tail},
      {6, ".\\GDF\\G4-03.GD", 2, true, with({3, 4, 5, 8, 9}, tail)},
      {6, ".\\GDF\\G4-05.GD", 4, false, {}},
      {7, ".\\GDF\\G6-04.GD", 6, true, with({7, 8, 9, 10, 11, 12}, tail)},
      {7, ".\\GDF\\G6-07.GD", 10, true, {}},  // the target (2) fails; the set goes on
      {8, ".\\GDF\\G7-03.GD", 2, true, with({3, 4, 5, 6, 7, 8, 9}, tail)},
      {8, ".\\GDF\\G2-09.GD", 9, false, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    SetRandomSequence(c.minigame == 7 ? std::vector<int>{0, 1, 2, 3, 2}
                                      : std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7});
    for (std::int32_t& entry : CardBoard) entry = 77;
    DeleteAllImages(0);
    {
      HiddenFile hidden(c.file);
      LoadMinigame(c.minigame);
    }
    const std::string what = "minigame " + std::to_string(c.minigame) + " without " + c.file;
    EXPECT_EQ(QuitRequested, c.quits ? 1 : 0) << what;
    const SpriteSlot& failed = MinigameSprites[c.slot];
    EXPECT_EQ(failed.Handle, -1) << what << ": slot " << c.slot;
    // The cards and the target are placed by their set, whatever their deal's load gave.
    const bool placedByTheSet =
        (c.minigame == 1 && c.slot >= 1) || (c.minigame == 7 && c.slot == 10);
    const bool fieldsSet = !c.quits || placedByTheSet;
    EXPECT_EQ(failed.Width != 0, fieldsSet) << what << ": slot " << c.slot << " set up or not";
    const std::vector<int> filled = FilledSlots(c.minigame);
    for (int k : filled) {
      if (k == c.slot) continue;
      if (Contains(c.unfilled, k)) {
        EXPECT_EQ(MinigameSprites[k].Handle, Untouched) << what << ": slot " << k << " unfilled";
        EXPECT_EQ(MinigameSprites[k].Width, 0) << what << ": slot " << k << " unfilled";
      } else if (!(c.minigame == 1 && k >= 2 && k <= 8)) {
        EXPECT_TRUE(IsLoaded(MinigameSprites[k].Handle)) << what << ": slot " << k << " loaded";
      }
    }
    if (c.minigame == 1) {
      for (int k = 2; k <= 8; ++k) {
        EXPECT_EQ(MinigameSprites[k].Handle, Untouched) << what << ": later cards not loaded";
        EXPECT_EQ(MinigameSprites[k].Width, 155) << what << ": card " << k << " placed";
      }
    }
  }
}

}  // namespace
