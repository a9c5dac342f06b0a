// The boot, the title menu and its quit overlay, the story's pages and the intro's buttons, played
// frame by frame on the stand-in set.

#include <gtest/gtest.h>

#include "DemoFolder.h"
#include "RoadHelpers.h"

namespace {

// Plays the first screens frame by frame and checks the game's globals after each input. The
// fixtures stack: this one runs the boot frame, StoryTest clicks on to the story and IntroTest
// clicks through the story to the intro. Each SetUp runs its base first and clears the kit's call
// log last, so a test sees just the sounds and waits of its own frames. Clicks are spread over
// frames, a hover, a press and a release, because the game acts on what the frame before left lit.
// The tests without a fixture call GameMain or a click handler directly.
class TitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHeadless();
    Frame(0, 0);  // the boot frame loads the title
    ClearKitCalls();
  }
  // Progress as after some completed endings; the title reads it every frame.
  void SetEndings(int endings) {
    EndingCount = endings;
    // The highlights go out with the change of count, so an item lit under the earlier count
    // cannot pass for one lit under the new count.
    for (int item = 1; item <= 4; ++item) SceneSprites[item].DrawState = 0;
  }
  // As a member it exists before SetUp runs, so the boot frame already finds its pictures.
  DemoFolder folder;
};

TEST_F(TitleTest, BootResetsProgressAndShowsTheTitle) {
  EXPECT_EQ(GameState, StateTitle) << "state after the first frame";
  EXPECT_EQ(SubState, 0) << "SubState";
  // Every best score starts at 60, not 0, so a first score has to beat 60 to count as a record.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(BestScores[i], 60) << "BestScores[" << i << "]";
  EXPECT_EQ(EndingCount, 0) << "EndingCount";
  EXPECT_EQ(SceneSprites[0].DrawState, 1) << "menu picture shown";
  EXPECT_EQ(SceneSprites[5].DrawState, 0) << "quit overlay hidden";
  EXPECT_EQ(Backdrop.DrawState, 1) << "title background shown";
}

TEST_F(TitleTest, ItemsLightByTheEndingCount) {
  // The counts sit on both sides of each threshold: 0 and 1 for items 2 and 3, 14 and 15 for item
  // 4.
  const struct {
    int endings;
    bool lights[4];  // items 1 to 4
  } cases[] = {
      {0, {true, false, false, false}},
      {1, {true, true, true, false}},
      {14, {true, true, true, false}},
      {15, {true, true, true, true}},
  };
  for (const auto& c : cases) {
    SetEndings(c.endings);
    for (int item = 1; item <= 4; ++item) {
      Frame(TitleItemX, TitleItemY(item));
      for (int k = 1; k <= 4; ++k) {
        // At most one highlight is on, the one under the mouse, and just if the count allows it.
        // With EndingCount 14 and the mouse on item 4, lights[3] is false, so all four are
        // expected dark.
        const int want = k == item && c.lights[item - 1] ? 1 : 0;
        EXPECT_EQ(SceneSprites[k].DrawState, want)
            << "item " << k << " with the mouse on item " << item << ", EndingCount " << c.endings;
      }
    }
  }
}

TEST_F(TitleTest, StartItemCountsOnlyStrictlyInsideAndLitByThePreviousFrame) {
  // Item 1 covers 240 x 40 pixels from (23, 299), so its borders are x 23 and 263 and y 299 and
  // 339. Points on a border miss; x 24 to 262 and y 300 to 338 hit.
  const struct {
    const char* what;
    int x, y;
    bool starts;
  } cases[] = {
      {"left border", 23, 320, false},    {"right border", 263, 320, false},
      {"top border", 100, 299, false},    {"bottom border", 100, 339, false},
      {"top-left inside", 24, 300, true}, {"bottom-right inside", 262, 338, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A case that starts the story leaves the title, so each case goes back to a freshly loaded
    // one.
    GameState = StateTitle;
    SubState = 0;
    LoadScene(SceneTitle);
    // The hover frame sets the highlight that the press in the next frame tests; the last frame
    // lets the button go.
    Frame(c.x, c.y);
    EXPECT_EQ(SceneSprites[1].DrawState, c.starts ? 1 : 0) << "item 1 lit";
    PressFrame(c.x, c.y);
    Frame(c.x, c.y);
    EXPECT_EQ(GameState, c.starts ? StateStory : StateTitle) << "state after the click";
  }
}

TEST_F(TitleTest, ClickTestsTheHighlightOfTheFrameBefore) {
  // Lit in the frame before, then pressed as the mouse reaches item 2: the story starts.
  SetEndings(1);
  Frame(TitleItemX, TitleItemY(1));
  // The mouse is already on item 2 when the button goes down, but the click is judged by item 1's
  // highlight from the frame before.
  PressFrame(TitleItemX, TitleItemY(2));
  EXPECT_EQ(GameState, StateStory) << "a click while item 1 was lit";
  EXPECT_EQ(PlayMode, 0) << "PlayMode";
  EXPECT_EQ(CurrentMinigame, Minigame3) << "CurrentMinigame";
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{".\\WAV\\00.wav"}) << "sounds";

  // Pressed in the very frame the mouse enters item 1: nothing was lit yet.
  GameState = StateTitle;
  LoadScene(SceneTitle);
  // A frame off the menu, with no button held, leaves nothing lit and makes the following press a
  // fresh one.
  Frame(400, 100);
  PressFrame(TitleItemX, TitleItemY(1));
  EXPECT_EQ(GameState, StateTitle) << "a click in the frame the mouse arrives";
  // Releases the button, so that the first press in the loop below is fresh.
  Frame(TitleItemX, TitleItemY(1));

  // Items 2 to 4 have no click of their own.
  for (int item = 2; item <= 4; ++item) {
    SetEndings(15);
    Frame(TitleItemX, TitleItemY(item));
    // Without this check a dark item would also leave the title unchanged, and the click below
    // would prove nothing.
    ASSERT_EQ(SceneSprites[item].DrawState, 1) << "item " << item << " lit";
    PressFrame(TitleItemX, TitleItemY(item));
    Frame(TitleItemX, TitleItemY(item));
    EXPECT_EQ(GameState, StateTitle) << "a click on item " << item;
  }
}

TEST_F(TitleTest, HoldingThePressStartsTheStoryOnce) {
  Frame(TitleItemX, TitleItemY(1));
  // The first of the ten frames starts the story. The other nine reach the story with the button
  // still down, and a page turns on a fresh press only, so SubState stays 0.
  for (int i = 0; i < 10; ++i) PressFrame(TitleItemX, TitleItemY(1));
  EXPECT_EQ(GameState, StateStory) << "state";
  EXPECT_EQ(SubState, 0) << "the held press turns no page";
  EXPECT_EQ(SceneSprites[1].SrcY, 0) << "first page shown";
}

TEST_F(TitleTest, QuitOverlayFreezesTheMenuAndAnyLeftClickQuits) {
  Frame(TitleItemX, TitleItemY(1));
  Frame(TitleItemX, TitleItemY(1), ButtonRight);
  EXPECT_EQ(SceneSprites[5].DrawState, 1) << "overlay shown";
  EXPECT_EQ(SubState, 100) << "SubState";
  // The mouse leaves the menu here, which would normally darken item 1. The frame also releases
  // the right button, so the next right press is a new one.
  Frame(600, 20);
  EXPECT_EQ(SceneSprites[1].DrawState, 1) << "the lit item stays lit under the overlay";

  Frame(600, 20, ButtonRight);
  EXPECT_EQ(SceneSprites[5].DrawState, 0) << "a second right click hides the overlay";
  EXPECT_EQ(SubState, 0) << "SubState";
  EXPECT_EQ(SceneSprites[1].DrawState, 0) << "the highlights follow the mouse again";

  Frame(600, 20);
  Frame(600, 20, ButtonRight);
  Frame(600, 20);
  // The press lands away from every menu item, so it is the overlay that takes it. Quitting just
  // sets QuitRequested; the state stays on the title.
  PressFrame(600, 20);
  EXPECT_EQ(QuitRequested, 1) << "left click with the overlay shown";
  EXPECT_EQ(GameState, StateTitle) << "state";
}

TEST(TitleProgram, QuitOverlayEndsTheProgramAfterDrawingTheFrame) {
  DemoFolder folder;
  ResetHeadless();
  // GameMain runs its own loop here, so the input comes from a script indexed by frame: a right
  // press in frame 1 opens the overlay, frame 2 releases it and a left press in frame 3 quits.
  SetFrameScript([](int frame) {
    const int buttons[] = {0, ButtonRight, 0, ButtonLeft};
    SetScriptedButtons(frame < 4 ? buttons[frame] : 0);
  });
  EXPECT_EQ(GameMain(), 0) << "exit code";
  // Frames 0 to 3 make four presents: the loop ends after the frame that asked to quit, not in the
  // middle of it.
  EXPECT_EQ(PresentCount(), 4) << "the quitting frame is still presented";
  EXPECT_EQ(KitCalls().back(), "ShutdownPlatform") << "last kit call";
}

// ---------------------------------------------------------------------------------------------
// Story and intro
// ---------------------------------------------------------------------------------------------

class StoryTest : public TitleTest {
 protected:
  void SetUp() override {
    TitleTest::SetUp();
    Frame(TitleItemX, TitleItemY(1));
    PressFrame(TitleItemX, TitleItemY(1));
    // The release matters: with the button still down, a test's first press would not be fresh and
    // would turn no page.
    Frame(TitleItemX, TitleItemY(1));
    ASSERT_EQ(GameState, StateStory) << "story reached";
    ClearKitCalls();
  }
};

TEST_F(StoryTest, ThreeClicksAnywhereTurnTwoPagesAndLeave) {
  // The pages lie one below the other in the picture, 143 pixels each, so the second starts at
  // SrcY 143 and the third at 286.
  const int pages[] = {143, 286};
  for (int i = 0; i < 2; ++i) {
    PressFrame(600 - 200 * i, 400);
    Frame(600, 400);
    EXPECT_EQ(SceneSprites[1].SrcY, pages[i]) << "page after click " << i + 1;
    EXPECT_EQ(GameState, StateStory) << "state after click " << i + 1;
  }
  PressFrame(5, 5);
  EXPECT_EQ(GameState, StateGameIntro) << "state after the third click";
  // The three clicks together play one sound; the one from the title click was cleared in SetUp.
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{".\\WAV\\00.wav"}) << "sounds";
  EXPECT_EQ(SceneSprites[5].DrawState, 1) << "start button shown";
  EXPECT_EQ(MinigameSprites[6].Width, 316) << "the minigame is loaded with the intro";
}

class IntroTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    // Two clicks turn the pages and the third leaves the story. Each press is followed by a
    // release, and the mouse ends at (5, 5), off both intro buttons.
    for (int i = 0; i < 3; ++i) {
      PressFrame(5, 5);
      Frame(5, 5);
    }
    ASSERT_EQ(GameState, StateGameIntro) << "intro reached";
    ClearKitCalls();
  }
};

TEST_F(IntroTest, ButtonsLightUnderTheMouse) {
  const struct {
    int x, y;
    // Expected SrcY of each button: 0 for the plain picture, 39, one button height further down,
    // for the lit one.
    int rules, start;
  } cases[] = {{RulesX, RulesY, 39, 0}, {StartX, StartY, 0, 39}, {100, 100, 0, 0}};
  for (const auto& c : cases) {
    Frame(c.x, c.y);
    EXPECT_EQ(SceneSprites[4].SrcY, c.rules) << "rules button at " << c.x << "," << c.y;
    EXPECT_EQ(SceneSprites[5].SrcY, c.start) << "start button at " << c.x << "," << c.y;
  }
  PressFrame(100, 100);
  Frame(100, 100);
  EXPECT_EQ(GameState, StateGameIntro) << "a click on neither button";
  EXPECT_EQ(SceneSprites[0].DrawState, 1) << "curtains still shown";
}

TEST_F(IntroTest, RulesUncoverThePictureAndMoveTheStartButton) {
  Frame(RulesX, RulesY);
  PressFrame(RulesX, RulesY);
  Frame(RulesX, RulesY);
  // This range takes in the curtains in slots 0 and 1 and the rules button in slot 4, which is why
  // the picture behind them shows.
  for (int slot = 0; slot <= 4; ++slot) {
    EXPECT_EQ(SceneSprites[slot].DrawState, 0) << "scene slot " << slot << " hidden";
  }
  EXPECT_EQ(SceneSprites[5].DrawState, 1) << "start button shown";
  EXPECT_EQ(SceneSprites[5].X, 471) << "start button X";
  EXPECT_EQ(SceneSprites[5].Y, 421) << "start button Y";
  EXPECT_EQ(Backdrop.DrawState, 1) << "the minigame's picture is uncovered";

  // The hidden rules button still lights and its click repeats with no further effect.
  EXPECT_EQ(SceneSprites[4].SrcY, 39) << "hidden rules button lit";
  PressFrame(RulesX, RulesY);
  // Releases the button and lights the start button at its new place, both of which the next press
  // needs.
  Frame(MovedStartX, MovedStartY);
  EXPECT_EQ(GameState, StateGameIntro) << "state after the second rules click";
  EXPECT_EQ(SceneSprites[5].X, 471) << "start button stays";

  PressFrame(MovedStartX, MovedStartY);
  EXPECT_EQ(GameState, StateCurtain) << "the moved start button starts play";
}

TEST_F(IntroTest, StartClosesTheCurtainsAndHandsOverInTheSameFrame) {
  Frame(StartX, StartY);
  PressFrame(StartX, StartY);
  EXPECT_EQ(GameState, StateCurtain) << "state";
  EXPECT_EQ(Backdrop.DrawState, 0) << "backdrop hidden";
  for (int slot : {3, 4, 5}) EXPECT_EQ(SceneSprites[slot].DrawState, 0) << "scene slot " << slot;
  for (int slot : {0, 1}) EXPECT_EQ(SceneSprites[slot].DrawState, 1) << "curtain " << slot;
  // The click hands over to the curtain within the same frame; had it waited for the next one, no
  // step would have been counted yet.
  EXPECT_EQ(PhaseStep, 1) << "the curtain's first step ran in the click's frame";
  EXPECT_EQ(WaitsMade(), std::vector<int>{400}) << "waits";
  for (const std::string& call : KitCalls()) {
    EXPECT_NE(call, "SetCursorVisible 0") << "the gauge minigame keeps the cursor";
  }
}

TEST(IntroStart, HidesTheCursorForTheEvenMinigames) {
  for (int n = 1; n <= 8; ++n) {
    ResetHeadless();
    // The cursor is shown first, so a hidden one afterwards is the handler's doing. The handler is
    // called without a loaded scene, so the two SrcY values it goes by are set by hand: rules
    // plain, start lit.
    SetCursorVisible(1);
    CurrentMinigame = n;
    GameState = StateGameIntro;
    SceneSprites[4].SrcY = 0;
    SceneSprites[5].SrcY = 39;
    ClickGameIntro(0, 0);
    EXPECT_EQ(CursorVisible(), n % 2 == 1) << "cursor after the start of minigame " << n;
    EXPECT_EQ(GameState, StateCurtain) << "state for minigame " << n;
  }
}

// ---------------------------------------------------------------------------------------------
// A failed load that quits: the handler that called it still finishes
// ---------------------------------------------------------------------------------------------

TEST(FailedLoads, TheCallerFinishesItsStepsAndTheProgramEndsAfterTheFrame) {
  struct Case {
    const char* what;
    const char* missing;
    void (*prepare)();  // puts the game just before the frame that loads
    int x, y, buttons;  // input of that frame
    int state;          // state afterwards
    int subState;
  };
  const Case cases[] = {
      {"boot without the title background", "1-01", [] {}, 0, 0, 0, StateTitle, 0},
      {"story without its background", "2-01",
       [] {
         LoadScene(SceneTitle);
         GameState = StateTitle;
         // Takes the place of the hover frame: the click tests the highlight left by the frame
         // before, and here there is none.
         SceneSprites[1].DrawState = 1;
       },
       TitleItemX, TitleItemY(1), ButtonLeft, StateStory, 0},
      {"intro without the minigame's picture", "ma3",
       [] {
         GameState = StateStory;
         // The last page, so that a single press leaves the story and loads the intro.
         SubState = 2;
         CurrentMinigame = 3;
       },
       5, 5, ButtonLeft, StateGameIntro, 2},
      {"epilogue without its background", "2-01",
       [] {
         GameState = StateResults;
         // The results are entered without loading their scene, so their button is put into slot 6
         // by hand; the click at (590, 455) falls inside its 77 x 39 pixels.
         SceneSprites[6] = SpriteSlot{0, 553, 436, 39, 77, 1, 0, 0, 77, 39, 0, 1};
       },
       FinishX, FinishY, ButtonLeft, StateEpilogue, 0},
      {"end picture without its background", "1-09",
       [] {
         GameState = StateEpilogue;
         SubState = 2;
       },
       5, 5, ButtonLeft, StateEndPicture, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DemoFolder folder;
    ResetHeadless();
    // The data is reset before prepare so that prepare's values stand, and the picture is removed
    // after it, so that a scene prepare loads comes from the full set.
    ResetGameData();
    c.prepare();
    folder.Remove(std::string("GDF/") + c.missing + ".GD");
    ClearKitCalls();
    SetFrameScript([&](int) {
      SetScriptedMouse(c.x, c.y);
      SetScriptedButtons(c.buttons);
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(GameMain(), 1) << "exit code";
    // The whole output is compared, so a second message, or the same one twice, fails the test
    // too.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("tessivane: cannot load .\\GDF\\") + c.missing +
                  ".GD: no such file in GDF/ (looked for " + c.missing + ".GD in any case)\n")
        << "the one line printed";
    EXPECT_EQ(PresentCount(), 1) << "the frame of the failed load is drawn, and no other";
    EXPECT_EQ(QuitRequested, 1) << "QuitRequested";
    // The handler goes on after the failed load: the new state is in place although the program is
    // about to end with exit code 1.
    EXPECT_EQ(GameState, c.state) << "state set after the load";
    EXPECT_EQ(SubState, c.subState) << "SubState";
    if (c.state == StateStory) {
      EXPECT_EQ(CurrentMinigame, 3) << "CurrentMinigame still set";
      EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{".\\WAV\\00.wav"}) << "sound still played";
    }
  }
}

}  // namespace
