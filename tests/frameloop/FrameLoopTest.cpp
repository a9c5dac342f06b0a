// The frame loop: the button latch, the dispatch by game state and the ways the loop ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Game.h"
#include "Headless.h"

namespace {

constexpr int Left = ButtonLeft, Right = ButtonRight, Middle = ButtonMiddle, None = 0;

// Runs one frame with the buttons held during it.
void FrameWith(int buttons) {
  SetScriptedButtons(buttons);
  RunFrame();
}

// The bytes of every global the game keeps between frames, taken from the game's own list of
// them, to see that a frame changed nothing.
struct Snapshot {
  std::vector<std::vector<unsigned char>> blocks;

  static Snapshot Take() {
    Snapshot s;
    for (const GameDataBlock& block : GameDataBlocks) {
      const auto* bytes = static_cast<const unsigned char*>(block.Address);
      s.blocks.emplace_back(bytes, bytes + block.Size);
    }
    return s;
  }
  bool operator==(const Snapshot& other) const { return blocks == other.blocks; }
};

// The names of the globals that differ between two snapshots, for the failure messages.
std::string Changed(const Snapshot& before, const Snapshot& after) {
  std::string names;
  for (std::size_t i = 0; i < GameDataBlocks.size(); ++i) {
    if (before.blocks[i] != after.blocks[i]) names += std::string(" ") + GameDataBlocks[i].Name;
  }
  return names.empty() ? "" : "; changed:" + names;
}

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHeadless();
    // An empty working folder: every picture load fails, which is what these tests want.
    folder_ = std::filesystem::temp_directory_path() /
              ("tessivane-frameloop-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_, previous_;
};

// ---------------------------------------------------------------------------------------------
// The button latch
// ---------------------------------------------------------------------------------------------

// Left presses, counted by the story's page turns (each acting press turns one page).
TEST_F(FrameLoopTest, LeftPressesActOnceAfterAFrameWithNoButton) {
  struct Case {
    const char* what;
    std::vector<int> frames;
    int acts;
  };
  const Case cases[] = {
      {"no press", {None, None}, 0},
      {"one press", {Left}, 1},
      {"held for many frames acts once", {Left, Left, Left, Left, Left}, 1},
      {"two presses with a release between", {Left, None, Left}, 2},
      {"a press, a release, a held press", {Left, None, Left, Left, Left}, 2},
      {"both buttons in one frame act as a left press", {Left | Right}, 1},
      {"middle alone is no button and clears the latch", {Left, Middle, Left}, 2},
      {"middle with left acts as left", {Left | Middle}, 1},
      {"right held before the left press keeps the latch", {Right, Left, None, Left}, 1},
      {"left into right into left without a release", {Left, Right, Left}, 1},
  };
  for (const Case& c : cases) {
    GameState = StateStory;
    SubState = -100;  // far from the last page, so every acting press only turns a page
    ButtonLatch = 0;
    for (const int buttons : c.frames) FrameWith(buttons);
    EXPECT_EQ(SubState + 100, c.acts) << c.what;
    EXPECT_EQ(GameState, StateStory) << c.what;
  }
}

// Right presses, seen by the title's quit overlay (each acting press toggles it), with the
// mouse away from the menu so that left presses do nothing while the overlay is off.
TEST_F(FrameLoopTest, RightPressesShareTheLatchWithTheLeftButton) {
  struct Case {
    const char* what;
    std::vector<int> frames;
    int subState;  // 100 with the overlay shown
    int quit;      // a left press that acts while the overlay shows ends the program
  };
  const Case cases[] = {
      {"one press shows the overlay", {Right}, 100, 0},
      {"held, it acts once", {Right, Right, Right}, 100, 0},
      {"a second press hides it", {Right, None, Right}, 0, 0},
      {"right pressed while left is held", {Left, Right}, 0, 0},
      {"left released while right stays: still no action",
       {Left, Left | Right, Right, Right},
       0,
       0},
      {"...until both were up for a frame", {Left, Left | Right, Right, None, Right}, 100, 0},
      {"both in one frame: left only", {Left | Right}, 0, 0},
      {"left held on from a right press does not act", {Right, Left}, 100, 0},
      {"a fresh left press with the overlay shown quits", {Right, None, Left}, 100, 1},
  };
  for (const Case& c : cases) {
    GameState = StateTitle;
    SubState = 0;
    SceneSprites[5].DrawState = 0;
    QuitRequested = 0;
    ButtonLatch = 0;
    SetScriptedMouse(600, 50);
    for (const int buttons : c.frames) FrameWith(buttons);
    EXPECT_EQ(SubState, c.subState) << c.what;
    EXPECT_EQ(QuitRequested, c.quit) << c.what;
  }
}

TEST_F(FrameLoopTest, LatchFollowsTheButtonsOfThePreviousFrame) {
  const struct {
    int buttons;
    int latch;
  } frames[] = {{Left, 1}, {None, 0}, {Right, 1}, {Middle, 0}, {Left | Right, 1}, {None, 0}};
  GameState = 150;  // a value without behaviour: only the latch changes
  for (const auto& frame : frames) {
    FrameWith(frame.buttons);
    EXPECT_EQ(ButtonLatch, frame.latch) << "buttons " << frame.buttons;
  }
}

// ---------------------------------------------------------------------------------------------
// The list of globals that the snapshots and the tests' resets use
// ---------------------------------------------------------------------------------------------

// The names of the variables Game.h declares, but the list itself.
std::set<std::string> DeclaredGlobals() {
  std::set<std::string> names;
  std::ifstream header(TESSIVANE_GAME_HEADER);
  std::string line;
  while (std::getline(header, line)) {
    if (line.rfind("extern ", 0) != 0) continue;
    line = line.substr(0, line.find_first_of("[;"));
    const std::size_t start = line.find_last_of(" *&") + 1;
    names.insert(line.substr(start));
  }
  names.erase("GameDataBlocks");
  return names;
}

// A global declared in Game.h but defined outside the list would escape both the snapshots of
// these tests and the resets between the cases of the other suites.
TEST_F(FrameLoopTest, TheListHoldsEveryDeclaredGlobalOnce) {
  const std::set<std::string> declared = DeclaredGlobals();
  ASSERT_GE(declared.size(), 20u) << "Game.h read from " << TESSIVANE_GAME_HEADER;
  std::set<std::string> listed;
  for (const GameDataBlock& block : GameDataBlocks) {
    EXPECT_TRUE(listed.insert(block.Name).second) << block.Name << " listed twice";
  }
  EXPECT_EQ(listed, declared);
}

// ---------------------------------------------------------------------------------------------
// Dispatch
// ---------------------------------------------------------------------------------------------

TEST_F(FrameLoopTest, ValuesWithoutAStateDoNothing) {
  std::vector<int> values = {-2147483647 - 1, -1000, -1, 201, 255, 1000, 2147483647};
  for (int v = 13; v <= 19; ++v) values.push_back(v);
  for (int v = 21; v <= 29; ++v) values.push_back(v);
  for (int v = 31; v <= 39; ++v) values.push_back(v);
  for (int v = 47; v <= 99; ++v) values.push_back(v);
  for (int v = 103; v <= 199; ++v) values.push_back(v);
  for (const int value : values) {
    GameState = value;
    SubState = 2;  // values that every real state would act on
    PhaseStep = 0;
    SceneSprites[6].SrcY = ButtonLitFrame;
    SceneSprites[4].SrcY = ButtonLitFrame;
    const Snapshot before = Snapshot::Take();
    for (const int buttons : {Left, None, Right, None, None}) FrameWith(buttons);
    const Snapshot after = Snapshot::Take();
    EXPECT_TRUE(after == before) << "GameState " << value << Changed(before, after);
    EXPECT_EQ(QuitRequested, 0) << "GameState " << value;
  }
}

TEST_F(FrameLoopTest, StatesGetTheirOwnHandlersOnly) {
  // StateStory has a click but no frame work.
  GameState = StateStory;
  SubState = 0;
  Snapshot before = Snapshot::Take();
  FrameWith(None);
  Snapshot after = Snapshot::Take();
  EXPECT_TRUE(after == before) << "no frame work in the story" << Changed(before, after);
  FrameWith(Left);
  EXPECT_EQ(SubState, 1) << "a story click turns the page";
  FrameWith(None);
  FrameWith(Right);
  EXPECT_EQ(SubState, 1) << "no right click in the story";

  // StateCurtain takes no clicks; a step it does not know leaves its frame work idle too.
  GameState = StateCurtain;
  PhaseStep = 7;
  ButtonLatch = 0;  // the latch as the frames below leave it, and the left press a fresh one
  before = Snapshot::Take();
  for (const int buttons : {Left, None, Right, None}) FrameWith(buttons);
  after = Snapshot::Take();
  EXPECT_TRUE(after == before) << "the curtains ignore clicks" << Changed(before, after);

  // StateBoot takes no click; its frame work leaves it at once for the title.
  GameState = StateBoot;
  FrameWith(Left);
  EXPECT_EQ(GameState, StateTitle) << "the boot frame loads the title";
}

// ---------------------------------------------------------------------------------------------
// Start-up and the ends of the loop
// ---------------------------------------------------------------------------------------------

TEST_F(FrameLoopTest, StartsTheKitInOrder) {
  SetScriptedKey(ScanEscape, true);
  EXPECT_EQ(GameMain(), 0);
  const std::vector<std::string> expected = {
      "SetLogEnabled 0", "SetWindowTitle Tessivane trial version", "InitPlatform",
      "SetCursorVisible 1", "ShutdownPlatform"};
  EXPECT_EQ(KitCalls(), expected);
  EXPECT_EQ(PresentCount(), 0) << "Escape already held: no frame runs";
}

TEST_F(FrameLoopTest, FailedStartReturnsMinusOneWithoutShutdown) {
  SetInitResult(-1);
  EXPECT_EQ(GameMain(), -1);
  const std::vector<std::string> expected = {
      "SetLogEnabled 0", "SetWindowTitle Tessivane trial version", "InitPlatform"};
  EXPECT_EQ(KitCalls(), expected);
  EXPECT_EQ(PresentCount(), 0);
}

TEST_F(FrameLoopTest, ClosingTheWindowEndsTheLoopBeforeTheNextFrame) {
  GameState = 150;  // frames without behaviour
  SetFrameScript([](int frame) {
    if (frame == 3) CloseScriptedWindow();
  });
  EXPECT_EQ(GameMain(), 0);
  EXPECT_EQ(PresentCount(), 3);
  EXPECT_EQ(KitCalls().back(), "ShutdownPlatform");
}

TEST_F(FrameLoopTest, EscapeHeldEndsTheLoopAtTheNextCheck) {
  GameState = 150;
  SetFrameScript([](int frame) { SetScriptedKey(ScanEscape, frame >= 5); });
  EXPECT_EQ(GameMain(), 0);
  EXPECT_EQ(PresentCount(), 5);
}

TEST_F(FrameLoopTest, QuitRequestedInAHandlerStillDrawsAndPresentsThatFrame) {
  // The title's quit confirmation: the overlay shows and a fresh left press arrives.
  GameState = StateTitle;
  SubState = 100;
  SetScriptedButtons(Left);
  EXPECT_EQ(GameMain(), 0);
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_EQ(PresentCount(), 1) << "the frame of the quit is still presented";
  EXPECT_EQ(KitCalls().back(), "ShutdownPlatform");
}

TEST_F(FrameLoopTest, MissingTitlePictureEndsTheProgramAfterTheFirstFrame) {
  // No data at all: the boot frame's title load fails on its backdrop, and the program says so.
  testing::internal::CaptureStderr();
  EXPECT_EQ(GameMain(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tessivane: cannot load .\\GDF\\1-01.GD: no such folder GDF/ (looked for GDF in any "
            "case)\n");
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_EQ(GameState, StateTitle) << "the boot frame still finishes its steps";
  EXPECT_EQ(PresentCount(), 1);
}

}  // namespace
