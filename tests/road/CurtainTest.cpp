// The curtain sequence: the countdown with its waits and sounds, the start of play for every
// minigame, the curtains' frame counts, and the results set-up for every minigame.

#include <gtest/gtest.h>

#include "DemoFolder.h"
#include "RoadHelpers.h"

namespace {

// The log keeps a kit call as its name and argument in one string, so this is compared whole with
// entries of KitCalls(). SoundsPlayed() gives only the path.
const std::string Tick = "PlayAudioFile .\\WAV\\01.wav";

// Each test starts on the intro scene of minigame 3 with the mouse already on the start button and
// the button up, so that the first PressFrame is a fresh press.
class CurtainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHeadless();
    CurrentMinigame = Minigame3;
    LoadScene(SceneGameIntro);
    GameState = StateGameIntro;
    Frame(StartX, StartY);
    // The countdown test compares the whole log, so calls made while loading the scene or in the
    // intro frame must not remain in it.
    ClearKitCalls();
  }
  DemoFolder folder;
};

TEST_F(CurtainTest, CountdownThenTheCurtainsOpenInSeventeenFrames) {
  // Values of the attempt before: play must start with them cleared.
  NewRecordFlag = AnimFrame = ResultValue = PenaltyCount = TimeUpFlag = 1;
  // Nine differs from the zeros expected after the set-up, so a timer that is not cleared shows
  // up.
  TimerFrames = 9;
  TimerSeconds = 9;
  // Presses and held buttons change nothing during the whole sequence.
  PressFrame(StartX, StartY);
  ASSERT_EQ(GameState, StateCurtain) << "the start click";
  EXPECT_EQ(SceneSprites[2].DrawState, 0) << "no countdown yet in the first frame";

  // The countdown pictures lie side by side, 191 apart: 0, 191, 2 * 191 = 382.
  const int countdownSrcX[] = {0, 191, 382};
  for (int i = 0; i < 3; ++i) {
    // Only the middle frame (i = 1) holds the button, which gives one change to pressed and one to
    // released within the countdown.
    Frame(StartX, StartY, i % 2 ? ButtonLeft : 0);
    EXPECT_EQ(SceneSprites[2].DrawState, 1) << "countdown shown, frame " << i + 1;
    EXPECT_EQ(SceneSprites[2].SrcX, countdownSrcX[i]) << "countdown frame " << i + 1;
  }
  // This one call hides the countdown and sets up play, taking PhaseStep from 4 to 5.
  // CurtainPlayStart enters the same step directly by setting PhaseStep to 4.
  Frame(StartX, StartY, ButtonLeft);
  EXPECT_EQ(SceneSprites[2].DrawState, 0) << "countdown hidden";
  EXPECT_EQ(PhaseStep, 5) << "PhaseStep after the set-up";
  // The list spans the press frame and the four frames after it. The waits add up to 400 + 4 * 800
  // = 3600 ms. It fixes the order of the calls, not which frame made which.
  const std::vector<std::string> expected = {"WaitMilliseconds 400",
                                             "WaitMilliseconds 800",
                                             Tick,
                                             "WaitMilliseconds 800",
                                             Tick,
                                             "WaitMilliseconds 800",
                                             Tick,
                                             "WaitMilliseconds 800",
                                             "PlayAudioFile .\\WAV\\02.wav"};
  EXPECT_EQ(KitCalls(), expected) << "waits and sounds of the countdown, in order";

  // Play's pictures and the full timer wait under the closed curtains.
  for (int slot : {0, 5, 6, 25, 27, 28}) {
    EXPECT_EQ(MinigameSprites[slot].DrawState, 1) << "minigame slot " << slot << " shown";
  }
  EXPECT_EQ(MinigameSprites[29].DrawState, 0) << "third digit hidden";
  // A digit's picture starts at 21 times its value, so a 2 is at 42.
  EXPECT_EQ(MinigameSprites[27].SrcX, 2 * 21) << "timer tens show 2";
  EXPECT_EQ(MinigameSprites[28].SrcX, 0) << "timer units show 0";
  EXPECT_EQ(TimerFrames, 0) << "TimerFrames";
  EXPECT_EQ(TimerSeconds, 0) << "TimerSeconds";
  EXPECT_EQ(TimerTens, 2) << "TimerTens";

  // Seventeen steps of 19 make 323: the left curtain goes from 0 to -323 and the right one from
  // 320 to 643, past the last screen column 639.
  for (int i = 1; i <= 17; ++i) {
    // The button is up in every third frame and held in the two between, so the curtains meet
    // fresh presses as well as held ones.
    Frame(StartX, StartY, i % 3 ? ButtonLeft : 0);
    ASSERT_EQ(GameState, StateCurtain) << "still opening in moving frame " << i;
    EXPECT_EQ(SceneSprites[0].X, -19 * i) << "left curtain in moving frame " << i;
    EXPECT_EQ(SceneSprites[1].X, 320 + 19 * i) << "right curtain in moving frame " << i;
    EXPECT_EQ(SceneSprites[0].DrawState, 1) << "curtains shown while moving";
  }
  // This frame no longer moves the curtains. It hides them and changes the state, which is why X
  // stays at -323, the place from which the closing later starts.
  Frame(StartX, StartY);
  EXPECT_EQ(GameState, StateMinigame3) << "the 18th frame starts play";
  EXPECT_EQ(SceneSprites[0].DrawState, 0) << "left curtain hidden";
  EXPECT_EQ(SceneSprites[1].DrawState, 0) << "right curtain hidden";
  EXPECT_EQ(SceneSprites[0].X, -323) << "left curtain's last place";
  for (int v :
       {NewRecordFlag, AnimFrame, PhaseStep, ResultValue, PenaltyCount, TimeUpFlag, SubState}) {
    EXPECT_EQ(v, 0) << "values of the attempt cleared when play starts";
  }
  // The frame that changes the state does not also run a frame of play, so the full play time is
  // still there when play begins.
  EXPECT_EQ(TimerFrames, 0) << "the timer first runs in the next frame";
  Frame(StartX, StartY);
  EXPECT_EQ(TimerFrames, 1) << "the timer's first frame";
}

TEST(CurtainPlayStart, EveryMinigameShowsItsSlotsAndItsPlayTime) {
  const struct {
    int minigame;
    // Slot numbers must be in ascending order, because the visible slots are collected that way
    // and the two vectors are compared element by element.
    std::vector<int> shown;
    int timerTens;
  } cases[] = {
      {1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3},
      {2, {0, 1, 2}, 3},
      {3, {0, 5, 6}, 2},
      {4, {0, 7, 8, 9}, 2},
      {5, {0, 1, 2}, 2},
      {6, {0, 4, 8, 9}, 4},
      {7, {0, 1, 2, 3, 4, 5, 11, 12}, 3},
      {8, {0, 8, 9}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("minigame " + std::to_string(c.minigame));
    ResetHeadless();
    for (SpriteSlot& slot : MinigameSprites)
      slot = SpriteSlot{0, 0, 0, 33, 21, 0, 0, 0, 0, 0, 0, 1};
    // The third digit starts out shown, so the set-up has to hide it actively. It is absent from
    // every expected list.
    MinigameSprites[29].DrawState = 1;
    CurrentMinigame = c.minigame;
    // Step 4 is the set-up after the countdown, so a single call to FrameCurtain does all that is
    // checked here.
    PhaseStep = 4;
    // No case expects a 7 in these three values, so one left unset is noticed.
    TimerTens = TimerSeconds = TimerFrames = 7;
    FrameCurtain();
    std::vector<int> visible;
    for (int k = 0; k < MinigameSlotCount; ++k) {
      if (MinigameSprites[k].DrawState == 1) visible.push_back(k);
    }
    std::vector<int> want = c.shown;
    // Slots 25, 27 and 28 are common to all minigames. Appending them keeps the order ascending,
    // as the highest slot in the table is 12.
    want.insert(want.end(), {25, 27, 28});
    EXPECT_EQ(visible, want) << "slots shown when play starts";
    EXPECT_EQ(TimerTens, c.timerTens) << "TimerTens";
    EXPECT_EQ(TimerSeconds, 0) << "TimerSeconds";
    EXPECT_EQ(TimerFrames, 0) << "TimerFrames";
    EXPECT_EQ(MinigameSprites[27].SrcX, 21 * c.timerTens) << "tens digit";
    EXPECT_EQ(MinigameSprites[28].SrcX, 0) << "units digit";
  }
}

TEST_F(CurtainTest, ClosingTakesSeventeenFramesAndTheResultsComeOnTheEighteenth) {
  // As FinishMinigame leaves it, with the curtains where the opening left them.
  SceneSprites[0].X = -323;
  SceneSprites[1].X = 643;
  SceneSprites[0].DrawState = SceneSprites[1].DrawState = 0;
  SceneSprites[6].SrcY = 39;
  GameState = StateCurtain;
  // Step 10 is where FinishMinigame enters the sequence. It only shows the curtains, and the
  // movement belongs to step 11.
  PhaseStep = 10;
  Frame(FinishX, FinishY);
  EXPECT_EQ(SceneSprites[0].DrawState, 1) << "curtains shown off screen";
  EXPECT_EQ(SceneSprites[0].X, -323) << "not moved in the first frame";
  EXPECT_EQ(PhaseStep, 11) << "PhaseStep";
  for (int i = 1; i <= 17; ++i) {
    Frame(FinishX, FinishY, ButtonLeft);
    ASSERT_EQ(GameState, StateCurtain) << "still closing in moving frame " << i;
    // The closing runs the opening backwards: -323 + 17 * 19 = 0 on the left and 643 - 17 * 19 =
    // 320 on the right.
    EXPECT_EQ(SceneSprites[0].X, -323 + 19 * i) << "left curtain in moving frame " << i;
    EXPECT_EQ(SceneSprites[1].X, 643 - 19 * i) << "right curtain in moving frame " << i;
  }
  EXPECT_EQ(SceneSprites[1].X, 320) << "right curtain back in place";
  Frame(FinishX, FinishY);
  EXPECT_EQ(GameState, StateResults) << "results on the 18th frame";
  EXPECT_TRUE(WaitsMade().empty()) << "no wait after play";
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{".\\WAV\\03.wav"}) << "sounds";
}

TEST(ResultsSetUp, EveryMinigameShowsItsResultByTheDigitRule) {
  const struct {
    int minigame;
    int resultValue;
    // Minigames 1, 2, 6 and 7 show ResultValue itself. Minigames 3, 4 and 5 show 20 minus it, and
    // minigame 8 shows 30 minus it: 12 in minigame 3 gives 08, and 5 in minigame 8 gives 25. Only
    // minigame 2 uses three digits.
    std::vector<int> digits;  // shown on slots 27, 28, 29 (two digits: 28 and 29, 27 hidden)
  } cases[] = {
      {1, 7, {0, 7}},  {2, 57, {0, 5, 7}}, {2, 100, {1, 0, 0}}, {3, 12, {0, 8}},
      {3, 0, {2, 0}},  {3, 20, {0, 0}},    {4, 5, {1, 5}},      {5, 19, {0, 1}},
      {6, 33, {3, 3}}, {7, 9, {0, 9}},     {8, 5, {2, 5}},      {8, 30, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("minigame " + std::to_string(c.minigame) + ", ResultValue " +
                 std::to_string(c.resultValue));
    ResetHeadless();
    for (SpriteSlot& slot : MinigameSprites)
      slot = SpriteSlot{0, 5, 5, 33, 21, 0, 0, 0, 99, 0, 0, 1};
    // With both curtains at X 0 there is nothing left to close, so one call in step 11 goes
    // straight to the results.
    for (SpriteSlot& slot : SceneSprites) slot = SpriteSlot{0, 0, 0, 33, 21, 0, 0, 0, 0, 0, 0, 1};
    CurrentMinigame = c.minigame;
    ResultValue = c.resultValue;
    GameState = StateCurtain;
    PhaseStep = 11;
    FrameCurtain();
    const int x[] = {360, 385, 410};
    // All three slots are placed, even slot 27 when it stays hidden.
    for (int i = 0; i < 3; ++i) {
      const SpriteSlot& digit = MinigameSprites[27 + i];
      EXPECT_EQ(digit.X, x[i]) << "X of minigame slot " << 27 + i;
      EXPECT_EQ(digit.Y, 291) << "Y of minigame slot " << 27 + i;
    }
    if (c.digits.size() == 3) {
      EXPECT_EQ(MinigameSprites[27].DrawState, 1) << "hundreds shown";
      EXPECT_EQ(MinigameSprites[27].SrcX, 21 * c.digits[0]) << "hundreds";
    } else {
      EXPECT_EQ(MinigameSprites[27].DrawState, 0) << "hundreds hidden";
      // 99 is no multiple of 21, so it cannot be mistaken for a digit that was written.
      EXPECT_EQ(MinigameSprites[27].SrcX, 99) << "hidden hundreds keep their frame";
    }
    // The index of the tens is 0 for two digits and 1 for three: {0, 5, 7} gives tens 5 and units
    // 7.
    const std::size_t tens = c.digits.size() - 2;
    EXPECT_EQ(MinigameSprites[28].SrcX, 21 * c.digits[tens]) << "tens";
    EXPECT_EQ(MinigameSprites[29].SrcX, 21 * c.digits[tens + 1]) << "units";
    EXPECT_EQ(MinigameSprites[28].DrawState, 1) << "tens shown";
    EXPECT_EQ(MinigameSprites[29].DrawState, 1) << "units shown";
  }
}

TEST(ResultsSetUp, ScreenScoresBannerAndHandOver) {
  const struct {
    int playMode, newRecord, score;
    int buttonSrcX;
    // An unlock needs both PlayMode 1 and a score of at least 90: 95 in PlayMode 0 and 89 in
    // PlayMode 1 unlock nothing.
    bool unlocks;
  } cases[] = {
      {0, 1, 95, 77, false},
      {0, 0, 45, 77, false},
      {1, 0, 90, 154, true},
      {1, 1, 89, 154, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("PlayMode " + std::to_string(c.playMode) + ", score " + std::to_string(c.score));
    ResetHeadless();
    for (SpriteSlot& slot : SceneSprites) slot = SpriteSlot{0, 0, 0, 33, 21, 0, 0, 0, 0, 0, 0, 1};
    for (SpriteSlot& slot : MinigameSprites)
      slot = SpriteSlot{0, 0, 0, 33, 21, 0, 0, 0, 0, 0, 0, 1};
    for (std::int32_t& entry : UnlockTable) entry = 0;
    SceneSprites[6].SrcY = 39;
    CurrentMinigame = Minigame5;
    PlayMode = c.playMode;
    NewRecordFlag = c.newRecord;
    Scores[5] = c.score;
    BestScores[5] = 123;
    // SubState 3 is what a finished attempt leaves behind. The hand-over must reset it, as the
    // results screen starts from 0.
    SubState = 3;
    PhaseStep = 11;
    GameState = StateCurtain;
    FrameCurtain();

    for (int slot : {0, 1}) EXPECT_EQ(SceneSprites[slot].DrawState, 0) << "curtain " << slot;
    EXPECT_EQ(MinigameSprites[26].DrawState, 1) << "results backdrop";
    for (int slot : {3, 6, 7, 8, 9, 10, 11, 12, 13, 15}) {
      EXPECT_EQ(SceneSprites[slot].DrawState, 1) << "scene slot " << slot << " shown";
    }
    EXPECT_EQ(SceneSprites[16].DrawState, c.newRecord) << "banner follows NewRecordFlag";
    EXPECT_EQ(SceneSprites[6].SrcX, c.buttonSrcX) << "next button frame";
    // The results screen's first press relies on this: ResultsTest shows that a button still lit
    // accepts a press anywhere in the first frame.
    EXPECT_EQ(SceneSprites[6].SrcY, 39) << "the button keeps its hover frame";
    const int best[] = {1, 2, 3};
    // Two divisions are enough because every score in the table is below 100, which makes the
    // hundreds digit 0.
    const int score[] = {0, c.score / 10, c.score % 10};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(SceneSprites[8 + i].SrcX, 21 * best[i]) << "best-score digit " << i;
      EXPECT_EQ(SceneSprites[11 + i].SrcX, 21 * score[i]) << "score digit " << i;
    }
    // The whole table is checked, so an unlock written to a wrong entry fails too. For minigame 5
    // the entry is 25.
    for (int i = 0; i < 30; ++i) {
      EXPECT_EQ(UnlockTable[i], c.unlocks && i == 25 ? 1 : 0) << "UnlockTable[" << i << "]";
    }
    EXPECT_EQ(GameState, StateResults) << "state";
    EXPECT_EQ(PhaseStep, 0) << "PhaseStep";
    EXPECT_EQ(SubState, 0) << "SubState";
    EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{".\\WAV\\03.wav"}) << "sounds";
  }
}

}  // namespace
