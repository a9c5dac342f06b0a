// LoadScene: the common start, every row of the road's scenes (which file went into which slot,
// where, how big, shown or not), what the title and intro compute, and the failed loads.

#include <gtest/gtest.h>

#include <map>

#include "DataPictures.h"
#include "DemoFolder.h"
#include "Game.h"
#include "Headless.h"
#include "TestPictures.h"

namespace {

// Checks scene loading by comparison with marked memory: the scene, minigame and backdrop records
// are filled with known junk, one scene is loaded from a demo folder, and each field is then
// checked as either set by the scene or still holding its junk. The Scenes table states the
// expected result row by row and also supplies file names to the failed-load test. The order
// matters: junk first, then CurrentMinigame or a removed file, then LoadScene, because the checks
// for kept fields compare with the exact junk numbers.
constexpr int Junk = 700;  // handles 700 + k mark scene slots that nothing has written since

// The junk values differ from what a reset writes: X, Y, SrcX and SrcY start non-zero so that
// clearing them shows, and Transparent starts at 0 because the common start sets it to 1. A change
// to any number here must be matched in ExpectCommonStartOnly, ExpectRow and the tests that name
// 14, 15, 500, 504 or 600.
void FillWithJunk() {
  for (int k = 0; k < SceneSlotCount; ++k) {
    SceneSprites[k] = SpriteSlot{Junk + k, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 0};
  }
  // Minigame handles start at 500, the backdrop has 600 and scene handles start at 700, so a
  // leftover handle also tells which table it came from.
  for (int k = 0; k < MinigameSlotCount; ++k) {
    MinigameSprites[k] = SpriteSlot{500 + k, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0};
  }
  // The last value, 3, is DrawState; a loaded backdrop has 1 there, so a test can tell an
  // untouched backdrop from one that was set up.
  Backdrop = BackdropRecord{600, 1, 2, 3};
}

// A scene slot the scene does not fill: reset by the common start, the rest kept.
void ExpectCommonStartOnly(int k) {
  const SpriteSlot& s = SceneSprites[k];
  SCOPED_TRACE("scene slot " + std::to_string(k));
  EXPECT_EQ(s.Handle, Junk + k) << "Handle kept";
  EXPECT_EQ(s.Height, 13) << "Height kept";
  EXPECT_EQ(s.Width, 14) << "Width kept";
  EXPECT_EQ(s.DrawState, 15) << "DrawState kept";
  EXPECT_EQ(s.ExtraWidth, 16) << "ExtraWidth kept";
  EXPECT_EQ(s.ExtraHeight, 17) << "ExtraHeight kept";
  EXPECT_EQ(s.Angle, 20) << "Angle kept";
  EXPECT_EQ(s.X, 0) << "X";
  EXPECT_EQ(s.Y, 0) << "Y";
  EXPECT_EQ(s.SrcX, 0) << "SrcX";
  EXPECT_EQ(s.SrcY, 0) << "SrcY";
  // The junk value is 0, so a 1 here proves that the reset reached this slot.
  EXPECT_EQ(s.Transparent, 1) << "Transparent";
}

// One row of a scene as the screen needs it; slot -1 is the backdrop.
struct Row {
  int slot;
  const char* file;
  int x, y, width, height, drawState, srcX, srcY, transparent;
};

struct SceneCase {
  const char* what;
  int scene;
  // Matters for the intro, whose backdrop, title row and panel frame depend on it; 3 gives ma3.GD,
  // SrcY 116 and SrcX 306.
  int minigame;  // CurrentMinigame while loading
  std::vector<Row> rows;
};

// clang-format off
const SceneCase Scenes[] = {
  {"title", SceneTitle, 3, {
    {-1, "1-01.GD", 0,   0,   640, 480, 1,   0,   0,   0},
    {0,  "1-02.GD", 23,  299, 240, 160, 1,   0,   0,   1},
    {1,  "1-03.GD", 23,  299, 240, 40,  0,   0,   0,   1},
    {2,  "1-04.GD", 23,  339, 240, 40,  0,   0,   0,   1},
    {3,  "1-05.GD", 23,  379, 240, 40,  0,   0,   0,   1},
    {4,  "1-06.GD", 23,  419, 240, 40,  0,   0,   0,   1},
    {5,  "1-13.GD", 0,   0,   640, 480, 0,   0,   0,   0}}},
  {"story", SceneStory, 3, {
    {-1, "2-01.GD", 0,   0,   640, 480, 1,   0,   0,   0},
    {0,  "2-02.GD", 50,  20,  310, 160, 1,   0,   0,   1},
    {1,  "1-m.GD",  58,  29,  266, 143, 1,   0,   0,   0},
    {9,  "3-12.GD", 553, 436, 77,  39,  0,   77,  0,   1}}},
  {"intro of the gauge minigame", SceneGameIntro, 3, {
    {-1, "ma3.GD",  0,   0,   640, 480, 1,   0,   0,   0},
    {0,  "3-06.GD", 0,   0,   320, 480, 1,   0,   0,   1},
    {1,  "3-07.GD", 320, 0,   320, 480, 1,   0,   0,   1},
    {2,  "3-08.GD", 224, 117, 191, 267, 0,   0,   0,   1},
    {3,  "3-11.GD", 186, 155, 267, 58,  1,   0,   116, 1},
    {4,  "3-09.GD", 243, 250, 153, 39,  1,   0,   0,   1},
    {5,  "3-10.GD", 243, 307, 153, 39,  1,   0,   0,   1},
    {6,  "3-12.GD", 553, 436, 77,  39,  0,   0,   0,   1},
    {7,  "1-08.GD", 186, 250, 153, 117, 0,   306, 0,   1},
    {8,  "1-07.GD", 360, 253, 21,  33,  0,   0,   0,   1},
    {9,  "1-07.GD", 385, 253, 21,  33,  0,   0,   0,   1},
    {10, "1-07.GD", 410, 253, 21,  33,  0,   0,   0,   1},
    {11, "1-07.GD", 360, 329, 21,  33,  0,   0,   0,   1},
    {12, "1-07.GD", 385, 329, 21,  33,  0,   0,   0,   1},
    {13, "1-07.GD", 410, 329, 21,  33,  0,   0,   0,   1},
    {15, "1-11.GD", 433, 269, 58,  96,  0,   0,   0,   0},
    {16, "1-12.GD", 254, 223, 133, 19,  0,   0,   0,   1}}},
  {"epilogue", SceneEpilogue, 3, {
    {-1, "2-01.GD", 0,   0,   640, 480, 1,   0,   0,   0},
    {0,  "2-02.GD", 50,  20,  310, 160, 1,   0,   0,   1},
    {1,  "1-m.GD",  58,  29,  266, 143, 1,   0,   429, 0}}},
  {"end picture", SceneEndPicture, 3, {
    {-1, "1-09.GD", 0,   0,   640, 480, 1,   0,   0,   0},
    {0,  "200.GD",  204, 207, 232, 66,  255, 0,   0,   0}}},
};
// clang-format on

void ExpectRow(const Row& want) {
  SCOPED_TRACE(std::string("row of ") + want.file);
  // For the backdrop only the file name is taken from the row; size and DrawState are compared
  // with fixed values, so editing the other columns of a -1 row changes no check.
  if (want.slot < 0) {
    EXPECT_TRUE(ShowsDataPicture(Backdrop.Handle, want.file)) << "backdrop picture";
    EXPECT_EQ(Backdrop.Width, 640) << "backdrop Width";
    EXPECT_EQ(Backdrop.Height, 480) << "backdrop Height";
    EXPECT_EQ(Backdrop.DrawState, 1) << "backdrop DrawState";
    return;
  }
  const SpriteSlot& s = SceneSprites[want.slot];
  SCOPED_TRACE("scene slot " + std::to_string(want.slot));
  EXPECT_TRUE(ShowsDataPicture(s.Handle, want.file)) << "picture in the slot";
  EXPECT_EQ(s.X, want.x) << "X";
  EXPECT_EQ(s.Y, want.y) << "Y";
  EXPECT_EQ(s.Width, want.width) << "Width";
  EXPECT_EQ(s.Height, want.height) << "Height";
  EXPECT_EQ(s.DrawState, want.drawState) << "DrawState";
  EXPECT_EQ(s.SrcX, want.srcX) << "SrcX";
  EXPECT_EQ(s.SrcY, want.srcY) << "SrcY";
  EXPECT_EQ(s.Transparent, want.transparent) << "Transparent";
  // 16 and 20 come from FillWithJunk, so this holds only if the tables were filled before the load
  // under test.
  EXPECT_EQ(s.ExtraWidth, 16) << "ExtraWidth is never written";
  EXPECT_EQ(s.Angle, 20) << "Angle is never written";
}

class LoadSceneTest : public ::testing::Test {
 protected:
  // The folder member is constructed before SetUp runs and destroyed after the test, so every test
  // starts with its own folder as well as fresh junk.
  void SetUp() override {
    ResetHeadless();
    FillWithJunk();
  }
  DemoFolder folder;
};

TEST_F(LoadSceneTest, NumbersOutsideOneToFifteenReleaseEverythingAndLoadNothing) {
  for (int scene : {0, 16, -3}) {
    SCOPED_TRACE("LoadScene(" + std::to_string(scene) + ")");
    // Refilled on every pass, since the call before has already zeroed the positions and set
    // Transparent to 1; without this the later passes would find the reset done whether or not the
    // call did it.
    FillWithJunk();
    // A live picture is needed to show the release: the junk handles stand for no picture made
    // here, so they could not prove that anything was freed.
    const ImageHandle before = MakeSolidPicture(4, 4, 0xFFFFFF);
    LoadScene(scene);
    EXPECT_EQ(FindPicture(before), nullptr) << "pictures loaded before are released";
    EXPECT_EQ(LivePictureCount(), 0) << "nothing is loaded";
    for (int k = 0; k < SceneSlotCount; ++k) ExpectCommonStartOnly(k);
    EXPECT_EQ(Backdrop.Handle, 600) << "the backdrop is not touched";
    EXPECT_EQ(Backdrop.DrawState, 3) << "the backdrop is not touched";
    // Slot 4 serves as a sample of the table: FillWithJunk gave it handle 500 + 4 and X 1.
    EXPECT_EQ(MinigameSprites[4].X, 1) << "the minigame table is not touched";
    EXPECT_EQ(MinigameSprites[4].Handle, 504) << "the minigame table is not touched";
  }
}

TEST_F(LoadSceneTest, EveryRowOfTheRoadScenes) {
  for (const SceneCase& c : Scenes) {
    SCOPED_TRACE(c.what);
    FillWithJunk();
    // Must be set before the call, because the intro chooses its files and frames from it while
    // loading.
    CurrentMinigame = c.minigame;
    LoadScene(c.scene);
    EXPECT_EQ(QuitRequested, 0) << "QuitRequested";
    // Marks the slots named by the table, so that the rest can be checked as untouched. The intro,
    // for example, names 0 to 13, 15 and 16, which leaves slot 14 to ExpectCommonStartOnly.
    bool filled[SceneSlotCount] = {};
    for (const Row& row : c.rows) {
      ExpectRow(row);
      // The backdrop row has slot -1, which must not be used as an index.
      if (row.slot >= 0) filled[row.slot] = true;
    }
    for (int k = 0; k < SceneSlotCount; ++k) {
      if (!filled[k]) ExpectCommonStartOnly(k);
    }
  }
}

// The slot checks tell files apart only if the stand-in pictures differ.
TEST_F(LoadSceneTest, TheRoadScenesPicturesDifferFromEachOther) {
  std::vector<std::string> files;
  for (const SceneCase& c : Scenes) {
    // Names repeat in this list, such as 1-07.GD six times from the intro, so the expectation
    // concerns different files with equal pictures, not the same file listed twice.
    for (const Row& row : c.rows) files.push_back(row.file);
  }
  EXPECT_TRUE(DistinctDataPictures(files)) << "pictures of the road's scenes";
}

// Each file goes through its own loader: blanked files are blanked again, plain ones untouched
// (a plain file given to the blanked loader would have its first bytes overwritten).
TEST_F(LoadSceneTest, LoadingLeavesEveryFileAsItWas) {
  std::map<std::string, std::vector<std::uint8_t>> before;
  // Takes in the whole folder and not just the files in Scenes, so the gauge minigame's pictures,
  // loaded along with the intro, are compared too, and so is any file a scene should not touch.
  for (const auto& entry : std::filesystem::directory_iterator("GDF")) {
    const std::string name = entry.path().filename().string();
    ASSERT_TRUE(ReadDataFile(name, before[name])) << name;
  }
  for (const SceneCase& c : Scenes) {
    CurrentMinigame = c.minigame;
    LoadScene(c.scene);
  }
  for (const auto& [name, bytes] : before) {
    std::vector<std::uint8_t> after;
    ASSERT_TRUE(ReadDataFile(name, after)) << name;
    // Compared inside EXPECT_TRUE so that a failure prints the file name and not two long byte
    // lists.
    EXPECT_TRUE(after == bytes) << name << " after loading the road's scenes";
  }
}

TEST_F(LoadSceneTest, IntroEndsWithTheMinigameAndLoadsTheDigitsSixTimes) {
  CurrentMinigame = Minigame3;
  // Non-zero values, so that the zeros expected below can only come from the load.
  SubState = 4;
  PhaseStep = 7;
  LoadScene(SceneGameIntro);
  EXPECT_TRUE(ShowsDataPicture(MinigameSprites[0].Handle, "G1-01.GD"))
      << "the gauge minigame's pictures are loaded";
  EXPECT_EQ(MinigameSprites[6].Width, 316) << "the gauge starts full";
  EXPECT_EQ(SubState, 0) << "SubState cleared by the minigame load";
  EXPECT_EQ(PhaseStep, 0) << "PhaseStep cleared by the minigame load";
  // Compares each pair of the six slots once, 15 pairs in all; equal handles would mean that slots
  // share one picture instead of each having its own load.
  for (int a = 8; a <= 13; ++a) {
    for (int b = 8; b < a; ++b) {
      EXPECT_NE(SceneSprites[a].Handle, SceneSprites[b].Handle) << "digit slots " << b << ", " << a;
    }
  }
}

TEST_F(LoadSceneTest, IntroPicksTheMinigamesPictureTitleRowAndPanel) {
  struct Case {
    int minigame;
    int titleSrcY;
    int panelSrcX;
  };
  // The title rows are 58 high, so SrcY is 58 * (minigame - 1): minigame 3 gives 116. The panel
  // frames are 153 wide, and SrcX picks frame 0, 1, 2 or 3: 306 is frame 2. The panel follows no
  // formula, so each minigame needs its own entry.
  const Case cases[] = {{1, 0, 0},     {2, 58, 153},  {3, 116, 306}, {4, 174, 306}, {5, 232, 306},
                        {6, 290, 459}, {7, 348, 459}, {8, 406, 306}, {9, 464, 0}};
  // The set has no intro picture 9 (no minigame 9 is played): another plain picture stands in.
  std::vector<std::uint8_t> plain;
  ASSERT_TRUE(ReadDataFile("G2-01.GD", plain)) << "G2-01.GD";
  folder.Overwrite("GDF/ma9.GD", plain);
  std::vector<std::string> intros;
  // Filled in the order of cases, which run from 1 to 9 without a gap; the lookup by minigame - 1
  // below relies on that.
  for (const Case& c : cases) intros.push_back("ma" + std::to_string(c.minigame) + ".GD");
  ASSERT_TRUE(DistinctDataPictures(intros)) << "the intro pictures";
  for (const Case& c : cases) {
    SCOPED_TRACE("CurrentMinigame " + std::to_string(c.minigame));
    CurrentMinigame = c.minigame;
    LoadScene(SceneGameIntro);
    EXPECT_TRUE(ShowsDataPicture(Backdrop.Handle, intros[c.minigame - 1]))
        << "the intro picture of the minigame";
    EXPECT_EQ(SceneSprites[3].SrcY, c.titleSrcY) << "title row";
    EXPECT_EQ(SceneSprites[7].SrcX, c.panelSrcX) << "results panel frame";
  }
}

TEST_F(LoadSceneTest, TitleMenuVariantFollowsTheEndingCount) {
  const struct {
    int endings;
    int srcX;
  } cases[] = {{0, 0}, {1, 240}, {14, 240}, {15, 480}, {1000, 480}};
  // The cases sit on the edges of the ranges: 0 gives the first variant, 1 and 14 the second, 15
  // and above the third. The menu picture is 240 wide, so the variants lie side by side at 0, 240
  // and 480.
  for (const auto& c : cases) {
    EndingCount = c.endings;
    LoadScene(SceneTitle);
    EXPECT_EQ(SceneSprites[0].SrcX, c.srcX) << "menu variant with EndingCount " << c.endings;
  }
}

// The file of a scene slot in the table above.
std::string FileOf(int scene, int slot) {
  for (const SceneCase& c : Scenes) {
    if (c.scene != scene) continue;
    for (const Row& row : c.rows) {
      if (row.slot == slot) return row.file;
    }
  }
  // Records a failure without leaving the function, since the fatal GoogleTest assertions need a
  // function that returns void; a return value therefore has to follow.
  ADD_FAILURE() << "no row for slot " << slot << " of scene " << scene;
  return "";
}

// A missing file in a scene: which slot holds -1 and whether the rows after it were loaded.
struct FailCase {
  const char* what;
  int scene;
  const char* missing;
  int failedSlot;  // -1 for the backdrop
  bool quits;
  int laterSlot;    // a slot of a later row, loaded only when the scene goes on, or -1
  int earlierSlot;  // a slot of an earlier row, loaded in any case, or -1
};

// Traced for the menu picture: without 1-02.GD, QuitRequested stays 0, slot 0 holds -1 but still
// gets its width of 240, and slot 5 shows 1-13.GD. Without 1-01.GD the load quits, and slot 0
// keeps handle 700 with only the common start applied.
TEST_F(LoadSceneTest, FailedLoadsQuitOrGoOnAsEachRowSays) {
  const FailCase cases[] = {
      {"title backdrop", SceneTitle, "1-01.GD", -1, true, 0, -1},
      {"quit overlay", SceneTitle, "1-13.GD", 5, true, -1, 4},
      {"menu picture", SceneTitle, "1-02.GD", 0, false, 5, -1},
      {"story backdrop", SceneStory, "2-01.GD", -1, true, 0, -1},
      {"message strip", SceneStory, "1-m.GD", 1, false, 9, 0},
      {"intro picture", SceneGameIntro, "ma3.GD", -1, true, 0, -1},
      {"countdown strip", SceneGameIntro, "3-08.GD", 2, false, 16, 1},
      {"epilogue backdrop", SceneEpilogue, "2-01.GD", -1, true, 0, -1},
      {"end picture backdrop", SceneEndPicture, "1-09.GD", -1, true, 0, -1},
      {"end picture", SceneEndPicture, "200.GD", 0, false, -1, -1},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case brings back the file that the case before removed, so exactly one
    // file is missing at a time.
    DemoFolder fresh;
    fresh.Remove(std::string("GDF/") + c.missing);
    FillWithJunk();
    // A quitting case leaves this at 1, which would make the next case that goes on fail.
    QuitRequested = 0;
    CurrentMinigame = Minigame3;
    LoadScene(c.scene);
    EXPECT_EQ(QuitRequested, c.quits ? 1 : 0) << "QuitRequested";
    if (c.failedSlot < 0) {
      EXPECT_EQ(Backdrop.Handle, -1) << "the backdrop holds -1";
      EXPECT_EQ(Backdrop.DrawState, 3) << "and keeps its other fields";
    } else {
      const SpriteSlot& s = SceneSprites[c.failedSlot];
      EXPECT_EQ(s.Handle, -1) << "the failed slot holds -1";
      if (c.quits) {
        EXPECT_EQ(s.DrawState, 15) << "a quitting row sets nothing more";
        EXPECT_EQ(s.Width, 14) << "a quitting row sets nothing more";
      } else {
        // Relies on no failing row having a real width of 14, the junk value; the rows tested here
        // are 240, 266, 191 and 232 wide.
        EXPECT_NE(s.Width, 14) << "a row that goes on is set up";
      }
    }
    if (c.laterSlot >= 0) {
      if (c.quits) {
        // Also shows the order inside LoadScene: the common start has reset the later slots by the
        // time a quitting row stops the load.
        ExpectCommonStartOnly(c.laterSlot);
      } else {
        EXPECT_TRUE(
            ShowsDataPicture(SceneSprites[c.laterSlot].Handle, FileOf(c.scene, c.laterSlot)))
            << "a later row is loaded";
      }
    }
    if (c.earlierSlot >= 0) {
      EXPECT_TRUE(
          ShowsDataPicture(SceneSprites[c.earlierSlot].Handle, FileOf(c.scene, c.earlierSlot)))
          << "an earlier row is complete";
    }
    if (c.scene == SceneGameIntro && c.quits) {
      // 500 is the junk handle of minigame slot 0, so finding it shows that the intro stopped
      // before it reached the minigame's pictures.
      EXPECT_EQ(MinigameSprites[0].Handle, 500) << "the minigame is not loaded";
    }
  }
}

TEST_F(LoadSceneTest, TitleClearsScoresAndSubStateEvenWhenItsBackdropFails) {
  // With the backdrop gone the title quits at its first row, so the zeros below show that the
  // clearing does not depend on that row succeeding.
  folder.Remove("GDF/1-01.GD");
  for (std::int32_t& score : Scores) score = 42;
  SubState = 100;
  LoadScene(SceneTitle);
  EXPECT_EQ(QuitRequested, 1) << "QuitRequested";
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Scores[i], 0) << "Scores[" << i << "]";
  EXPECT_EQ(SubState, 0) << "SubState";
}

}  // namespace
