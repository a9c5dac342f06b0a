// LoadMinigame: what the common start clears and keeps, the gauge minigame's set with the common
// tail, and what a failed load leaves behind.

#include <gtest/gtest.h>

#include "DataPictures.h"
#include "DemoFolder.h"
#include "Game.h"
#include "Headless.h"

namespace {

constexpr int Junk = 900;  // handles 900 + k mark slots that nothing has written since

// Every field of every minigame slot, and every value of an attempt, set to a recognisable value.
void FillWithJunk() {
  for (int k = 0; k < MinigameSlotCount; ++k) {
    MinigameSprites[k] = SpriteSlot{Junk + k, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 0};
  }
  for (std::int32_t& score : Scores) score = 77;
  NewRecordFlag = 1;
  SubState = 5;
  PhaseStep = 6;
  ScoreBonus = 3;
}

// A slot that the common start cleared and nothing loaded into.
void ExpectCleared(int k) {
  const SpriteSlot& s = MinigameSprites[k];
  SCOPED_TRACE("minigame slot " + std::to_string(k));
  EXPECT_EQ(s.Handle, Junk + k) << "Handle kept";
  EXPECT_EQ(s.ExtraWidth, 16) << "ExtraWidth kept";
  EXPECT_EQ(s.ExtraHeight, 17) << "ExtraHeight kept";
  for (int v : {s.X, s.Y, s.Height, s.Width, s.DrawState, s.SrcX, s.SrcY, s.Angle}) {
    EXPECT_EQ(v, 0) << "X, Y, Height, Width, DrawState, SrcX, SrcY, Angle cleared";
  }
  EXPECT_EQ(s.Transparent, 1) << "Transparent";
}

// One loaded slot as the gauge set and the common tail describe it.
struct LoadedSlot {
  int slot;
  const char* file;
  int x, y, width, height, transparent;
};

// clang-format off
const LoadedSlot GaugeSlots[] = {
  {0,  "G1-01.GD", 0,   0,   640, 480, 0},
  {1,  "G1-02.GD", 0,   0,   640, 480, 0},
  {2,  "G1-03.GD", 0,   0,   640, 480, 0},
  {3,  "G1-04.GD", 0,   0,   640, 480, 0},
  {4,  "G1-05.GD", 0,   0,   640, 480, 0},
  {5,  "G1-06.GD", 10,  5,   320, 70,  1},
  {6,  "G1-07.GD", 12,  41,  316, 7,   1},
  {7,  "G1-10.GD", 178, 276, 177, 89,  1},
  {8,  "G1-11.GD", 315, 290, 50,  190, 1},
  {25, "1-10.GD",  543, 10,  32,  32,  1},
  {26, "1-09.GD",  0,   0,   640, 480, 1},
  {27, "1-07.GD",  580, 10,  21,  33,  1},
  {28, "1-07.GD",  605, 10,  21,  33,  1},
  {29, "1-07.GD",  630, 10,  21,  33,  1},
};
// clang-format on

void ExpectLoaded(const LoadedSlot& want, bool pictureLoaded = true) {
  const SpriteSlot& s = MinigameSprites[want.slot];
  SCOPED_TRACE("minigame slot " + std::to_string(want.slot) + " " + want.file);
  if (pictureLoaded) {
    EXPECT_TRUE(ShowsDataPicture(s.Handle, want.file)) << "picture in the slot";
  } else {
    EXPECT_EQ(s.Handle, -1) << "Handle of a failed load";
  }
  EXPECT_EQ(s.X, want.x) << "X";
  EXPECT_EQ(s.Y, want.y) << "Y";
  EXPECT_EQ(s.Width, want.width) << "Width";
  EXPECT_EQ(s.Height, want.height) << "Height";
  EXPECT_EQ(s.Transparent, want.transparent) << "Transparent";
  EXPECT_EQ(s.DrawState, 0) << "every slot is left hidden";
  EXPECT_EQ(s.SrcX, 0) << "SrcX";
  EXPECT_EQ(s.SrcY, 0) << "SrcY";
  EXPECT_EQ(s.Angle, 0) << "Angle";
  EXPECT_EQ(s.ExtraWidth, 16) << "ExtraWidth kept";
}

class LoadMinigameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHeadless();
    FillWithJunk();
  }
  DemoFolder folder;
};

TEST_F(LoadMinigameTest, NumbersOutsideOneToEightGetTheCommonStartAlone) {
  for (int n : {-1, 0, 9, 1000}) {
    SCOPED_TRACE("LoadMinigame(" + std::to_string(n) + ")");
    FillWithJunk();
    LoadMinigame(n);
    for (int k = 0; k < MinigameSlotCount; ++k) ExpectCleared(k);
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(Scores[i], i == n ? 0 : 77) << "Scores[" << i << "]";
    }
    EXPECT_EQ(NewRecordFlag, 0) << "NewRecordFlag";
    EXPECT_EQ(SubState, 0) << "SubState";
    EXPECT_EQ(PhaseStep, 0) << "PhaseStep";
    EXPECT_EQ(ScoreBonus, 0) << "ScoreBonus";
    EXPECT_EQ(LivePictureCount(), 0) << "no picture loaded";
    EXPECT_EQ(QuitRequested, 0) << "QuitRequested";
  }
}

// The slot checks tell files apart only if the stand-in pictures differ.
TEST_F(LoadMinigameTest, TheGaugeSetsPicturesDifferFromEachOther) {
  std::vector<std::string> files;
  for (const LoadedSlot& slot : GaugeSlots) files.push_back(slot.file);
  EXPECT_TRUE(DistinctDataPictures(files)) << "pictures of the gauge set and the tail";
}

TEST_F(LoadMinigameTest, GaugeSetAndCommonTail) {
  LoadMinigame(Minigame3);
  EXPECT_EQ(QuitRequested, 0) << "QuitRequested";
  for (const LoadedSlot& want : GaugeSlots) ExpectLoaded(want);
  for (int k = 9; k <= 24; ++k) ExpectCleared(k);
  EXPECT_NE(MinigameSprites[27].Handle, MinigameSprites[28].Handle) << "digit slots 27 and 28";
  EXPECT_NE(MinigameSprites[28].Handle, MinigameSprites[29].Handle) << "digit slots 28 and 29";
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Scores[i], i == 3 ? 0 : 77) << "Scores[" << i << "]";
  EXPECT_EQ(ScoreBonus, 0) << "ScoreBonus";
  EXPECT_EQ(SubState, 0) << "SubState";
  EXPECT_EQ(PhaseStep, 0) << "PhaseStep";
  EXPECT_EQ(NewRecordFlag, 0) << "NewRecordFlag";
}

// A missing file: which slot takes the -1, whether the program is to end, and how far the
// loading got (the rows of GaugeSlots from this index on are not loaded).
struct MissingCase {
  const char* file;
  bool quits;
  int failedRow;   // index in GaugeSlots of the first slot that holds -1
  int failedRows;  // how many slots hold -1 (all of them set up when the load goes on)
};

TEST_F(LoadMinigameTest, FailedLoadsQuitOrGoOnAsEachRowSays) {
  const MissingCase cases[] = {
      {"G1-03.GD", true, 2, 1},   // a band picture: quit, nothing after it
      {"G1-05.GD", true, 4, 1},   // the success picture: quit
      {"G1-06.GD", false, 5, 1},  // the gauge frame: goes on
      {"G1-11.GD", false, 8, 1},  // the failure strip: goes on
      {"1-10.GD", true, 9, 1},    // the clock: quit, results backdrop and digits not loaded
      {"1-09.GD", true, 10, 1},   // the results backdrop: quit, digits not loaded
      {"1-07.GD", false, 11, 3},  // the digit strip: three slots set up that draw nothing
  };
  constexpr int rows = sizeof GaugeSlots / sizeof GaugeSlots[0];
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(std::string("missing ") + c.file);
    DemoFolder fresh;
    ResetHeadless();
    fresh.Remove(std::string("GDF/") + c.file);
    FillWithJunk();
    QuitRequested = 0;
    LoadMinigame(Minigame3);
    EXPECT_EQ(QuitRequested, c.quits ? 1 : 0) << "QuitRequested";
    for (int i = 0; i < rows; ++i) {
      const bool failed = i >= c.failedRow && i < c.failedRow + c.failedRows;
      if (c.quits && failed) {
        EXPECT_EQ(MinigameSprites[GaugeSlots[i].slot].Handle, -1) << "the failed slot holds -1";
        EXPECT_EQ(MinigameSprites[GaugeSlots[i].slot].Width, 0) << "and is not set up";
      } else if (c.quits && i > c.failedRow) {
        ExpectCleared(GaugeSlots[i].slot);
      } else {
        ExpectLoaded(GaugeSlots[i], !failed);
      }
    }
  }
}

// On the whole stand-in set every minigame's set completes and the common tail follows it.
TEST(LoadMinigameOnStandInData, CommonTailIsPlacedForEachMinigame) {
  const struct {
    int minigame;
    int clockX, clockY;
    int digitX[3];
    int digitY;
    int scoreBonus;
  } cases[] = {
      {1, 355, 223, {392, 417, 442}, 223, 0}, {2, 543, 10, {580, 605, 630}, 10, 0},
      {3, 543, 10, {580, 605, 630}, 10, 0},   {4, 270, 25, {307, 332, 357}, 25, 0},
      {5, 543, 10, {580, 605, 630}, 10, 0},   {6, 543, 10, {580, 605, 630}, 10, 1},
      {7, 543, 10, {585, 610, 635}, 10, 0},   {8, 543, 10, {585, 610, 635}, 10, 0},
  };
  DemoFolder demo;
  ResetHeadless();
  for (const auto& c : cases) {
    SCOPED_TRACE("minigame " + std::to_string(c.minigame));
    DeleteAllImages(0);
    FillWithJunk();
    LoadMinigame(c.minigame);
    EXPECT_EQ(QuitRequested, 0) << "every picture of the set and the tail loads";
    const SpriteSlot& clock = MinigameSprites[25];
    EXPECT_NE(FindPicture(clock.Handle), nullptr) << "clock loaded";
    EXPECT_EQ(clock.X, c.clockX) << "clock X";
    EXPECT_EQ(clock.Y, c.clockY) << "clock Y";
    EXPECT_EQ(clock.Width, 32) << "clock Width";
    EXPECT_EQ(clock.Height, 32) << "clock Height";
    const SpriteSlot& backdrop = MinigameSprites[26];
    EXPECT_NE(FindPicture(backdrop.Handle), nullptr) << "results backdrop loaded";
    EXPECT_EQ(backdrop.Width, 640) << "results backdrop Width";
    EXPECT_EQ(backdrop.Height, 480) << "results backdrop Height";
    for (int i = 0; i < 3; ++i) {
      const SpriteSlot& digit = MinigameSprites[27 + i];
      EXPECT_NE(FindPicture(digit.Handle), nullptr) << "digit slot " << 27 + i << " loaded";
      EXPECT_EQ(digit.X, c.digitX[i]) << "X of digit slot " << 27 + i;
      EXPECT_EQ(digit.Y, c.digitY) << "Y of digit slot " << 27 + i;
      EXPECT_EQ(digit.Width, 21) << "Width of digit slot " << 27 + i;
      EXPECT_EQ(digit.Height, 33) << "Height of digit slot " << 27 + i;
    }
    for (int k = 25; k < MinigameSlotCount; ++k) {
      EXPECT_EQ(MinigameSprites[k].DrawState, 0) << "tail slot " << k << " hidden";
      EXPECT_EQ(MinigameSprites[k].SrcX, 0) << "tail slot " << k << " SrcX";
      EXPECT_EQ(MinigameSprites[k].Transparent, 1) << "tail slot " << k << " Transparent";
    }
    for (int k = 19; k <= 24; ++k) ExpectCleared(k);
    EXPECT_EQ(ScoreBonus, c.scoreBonus) << "ScoreBonus";
  }
}

}  // namespace
