// The results screen's next button, the epilogue's pages, the end picture's 334 frames with the
// skip click, and what a completed ending unlocks.

#include <gtest/gtest.h>

#include "DemoFolder.h"
#include "RoadHelpers.h"

namespace {

// Tests start with the next button lit although the mouse is elsewhere, the state in which
// FrameCurtain hands over.
class ResultsTest : public ::testing::Test {
 protected:
  // The results screen as the curtains leave it after the finishing click on the lit button.
  void SetUp() override {
    ResetHeadless();
    // The skip test runs SetUp again after held presses, and the first press of GoToEndPicture
    // must count as fresh.
    ButtonLatch = 0;
    CurrentMinigame = Minigame3;
    LoadScene(SceneGameIntro);
    SceneSprites[6].DrawState = 1;
    SceneSprites[6].SrcX = 77;
    SceneSprites[6].SrcY = 39;
    GameState = StateResults;
    PhaseStep = 0;
    SubState = 0;
    ClearKitCalls();
  }
  // From the results to the frame of the epilogue's third click: frame 1 of the end picture.
  void GoToEndPicture() {
    // This press leaves the results screen thanks to the hover left over. In the loop, the plain
    // frame releases the button each time, since a press still held would not turn a page.
    PressFrame(100, 100);
    for (int i = 0; i < 3; ++i) {
      Frame(100, 100);
      PressFrame(100, 100);
    }
    // A fatal assertion here returns only from this helper. The calling test goes on, with the
    // failure recorded.
    ASSERT_EQ(GameState, StateEndPicture) << "end picture reached";
  }
  DemoFolder folder;
};

TEST_F(ResultsTest, FirstFrameKeepsTheFinishClicksHoverSoAPressAnywhereGoesOn) {
  PressFrame(100, 100);
  EXPECT_EQ(GameState, StateEpilogue) << "state";
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{".\\WAV\\12.wav"}) << "sounds";
  // The pages are 143 apart, so 429 is 3 * 143.
  EXPECT_EQ(SceneSprites[1].SrcY, 429) << "epilogue on page 4";
}

TEST_F(ResultsTest, NextButtonCountsOnlyAFreshPressWhileLit) {
  Frame(100, 100);
  EXPECT_EQ(SceneSprites[6].SrcY, 0) << "the hover follows the mouse from the first frame";
  PressFrame(100, 100);
  EXPECT_EQ(GameState, StateResults) << "a press away from the button";
  // The mouse moves onto the button while the press from the frame before is still held. That
  // lights the button, but neither this frame nor the next one counts as a click.
  PressFrame(FinishX, FinishY);
  EXPECT_EQ(SceneSprites[6].SrcY, 39) << "lit under the held button";
  PressFrame(FinishX, FinishY);
  EXPECT_EQ(GameState, StateResults) << "moving onto the button with the button held";
  Frame(FinishX, FinishY);
  PressFrame(FinishX, FinishY);
  EXPECT_EQ(GameState, StateEpilogue) << "a fresh press on the lit button";
}

TEST_F(ResultsTest, EpilogueTakesThreeFreshPressesAnywhere) {
  PressFrame(100, 100);
  // The next two pages: 4 * 143 and 5 * 143.
  const int pages[] = {572, 715};
  for (int i = 0; i < 2; ++i) {
    Frame(300 * i, 400);
    PressFrame(300 * i, 400);
    // The second press frame in a row is a held button and must not turn another page.
    PressFrame(300 * i, 400);
    EXPECT_EQ(SceneSprites[1].SrcY, pages[i]) << "page after press " << i + 1;
    EXPECT_EQ(GameState, StateEpilogue) << "state after press " << i + 1;
  }
  Frame(600, 50);
  PressFrame(600, 50);
  EXPECT_EQ(GameState, StateEndPicture) << "the third press";
  EXPECT_EQ(SubState, 0) << "fade-in";
  EXPECT_EQ(SceneSprites[0].DrawState, 253) << "the fade began in the same frame";
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{".\\WAV\\12.wav"}) << "no epilogue sound";
}

TEST_F(ResultsTest, EndPictureFadesHoldsAndCompletesInFrame334) {
  GoToEndPicture();
  const struct {
    // DrawState falls by 2 a frame from 253 to 1 in frame 127, holds for 50 frames, then rises by
    // 2 to 255 in frame 304. Thirty more frames end it: 127 + 50 + 127 + 30 = 334.
    int frame, subState, drawState, phaseStep;
  } marks[] = {
      {1, 0, 253, 0},   {126, 0, 3, 0},   {127, 1, 1, 0},    {128, 1, 1, 1},
      {176, 1, 1, 49},  {177, 2, 1, 0},   {178, 2, 3, 0},    {303, 2, 253, 0},
      {304, 3, 255, 0}, {305, 3, 255, 1}, {333, 3, 255, 29},
  };
  // The press that left the epilogue has already run frame 1.
  int frame = 1;
  for (const auto& m : marks) {
    while (frame < m.frame) {
      Frame(100, 100);
      ++frame;
    }
    EXPECT_EQ(SubState, m.subState) << "SubState in frame " << m.frame;
    EXPECT_EQ(SceneSprites[0].DrawState, m.drawState) << "DrawState in frame " << m.frame;
    EXPECT_EQ(PhaseStep, m.phaseStep) << "PhaseStep in frame " << m.frame;
    EXPECT_EQ(GameState, StateEndPicture) << "state in frame " << m.frame;
  }
  Frame(100, 100);
  EXPECT_EQ(GameState, StateTitle) << "frame 334 returns to the title";
  EXPECT_EQ(EndingCount, 1) << "one completed ending";
  EXPECT_EQ(UnlockTable[0], 1) << "it unlocks gallery picture 0";
  EXPECT_EQ(PhaseStep, 30) << "PhaseStep is left at 30";
  EXPECT_EQ(SubState, 0) << "the title scene sets SubState 0";
}

TEST_F(ResultsTest, SkipActsFromFrame128OnAndCountsNoEnding) {
  const struct {
    int pressFrame;  // frame of the end picture with the fresh press
    int holdUntil;   // the press is held until this frame
    // The press in frame 127 finds SubState still 0, as the fade-in ends later in that frame, and
    // holding it until frame 140 does not turn it into a skip. In frame 128 the click first meets
    // SubState 1.
    bool skips;
  } cases[] = {
      {3, 3, false}, {127, 140, false}, {128, 128, true}, {250, 250, true}, {320, 320, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("press in frame " + std::to_string(c.pressFrame));
    SetUp();
    GoToEndPicture();
    // Frame 1 was the epilogue's click; frames 2 to the one before the press have no button.
    for (int frame = 2; frame < c.pressFrame; ++frame) Frame(100, 100);
    // The loop ends as soon as the state changes, so a held press never reaches the title screen.
    for (int frame = c.pressFrame; frame <= c.holdUntil && GameState == StateEndPicture; ++frame) {
      PressFrame(100, 100);
    }
    EXPECT_EQ(GameState, c.skips ? StateTitle : StateEndPicture) << "state after the press";
    EXPECT_EQ(EndingCount, 0) << "a skip counts no ending";
    EXPECT_EQ(UnlockTable[0], 0) << "and unlocks nothing";
  }
}

TEST(EndingCount, CompletedEndingsUnlockOnePictureEachUpToTwentyAndOneAtThirty) {
  const struct {
    int count;
    // Endings 1 to 20 unlock the entry one below their number, 21 to 29 unlock nothing, 30 unlocks
    // entry 20, and the later counts tried unlock nothing.
    int unlocked;  // entry of UnlockTable, or -1
  } cases[] = {{1, 0},   {2, 1},   {10, 9},  {20, 19}, {21, -1},
               {29, -1}, {30, 20}, {31, -1}, {100, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("ending " + std::to_string(c.count));
    for (std::int32_t& entry : UnlockTable) entry = 0;
    // The handler adds one itself, so the count starts one below the case. SubState 3 with
    // PhaseStep 29 is the state after frame 333, which makes the single call the completing frame.
    EndingCount = c.count - 1;
    GameState = StateEndPicture;
    SubState = 3;
    PhaseStep = 29;
    FrameEndPicture();
    EXPECT_EQ(EndingCount, c.count) << "EndingCount";
    for (int i = 0; i < 30; ++i) {
      EXPECT_EQ(UnlockTable[i], i == c.unlocked ? 1 : 0) << "UnlockTable[" << i << "]";
    }
    EXPECT_EQ(GameState, StateTitle) << "state";
  }
}

}  // namespace
