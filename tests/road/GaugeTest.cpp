// The gauge minigame: bands and gauge, the finishing click and its score, the 55-frame seconds
// and the time-up, the two animations, the finish button, and the common finish.

#include <gtest/gtest.h>

#include "DemoFolder.h"
#include "RoadHelpers.h"

namespace {

// Only the outer bands have a sound. Entering band 2 or 3 is silent.
const std::string Band1Sound = ".\\WAV\\G2-01.wav";
const std::string Band4Sound = ".\\WAV\\G2-02.wav";

// The gauge level, which lives in the bar's Width.
int Level() {
  return MinigameSprites[6].Width;
}

// The timer as the two digit slots show it.
int Shown() {
  // Reads the pictures and not the timer variables, so it tests what the player sees. Tens at SrcX
  // 21 and units at 189 give 1 * 10 + 9 = 19.
  return MinigameSprites[27].SrcX / 21 * 10 + MinigameSprites[28].SrcX / 21;
}

// The fixture stops right after the curtains change the state, before any frame of play has run:
// the gauge is still at 316 and no band is stored. Frame numbers in the tests count from there.
class GaugeTest : public ::testing::Test {
 protected:
  // Through the intro and the curtains into the first frame of play.
  void SetUp() override {
    ResetHeadless();
    CurrentMinigame = Minigame3;
    LoadScene(SceneGameIntro);
    GameState = StateGameIntro;
    Frame(StartX, StartY);
    PressFrame(StartX, StartY);
    RunUntilStateLeaves(StateCurtain, 100, 200, 200);
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs in a wrong
    // state.
    ASSERT_EQ(GameState, StateMinigame3) << "play reached";
    ClearKitCalls();
  }
  // The state of play as it would be before its first frame, with the mouse somewhere else.
  void RestartPlay() {
    SubState = 0;
    // During play PhaseStep holds the band, 1 to 4. With 0 no band matches, so the next frame
    // counts as a change wherever the mouse is.
    PhaseStep = 0;
    MinigameSprites[6].Width = 316;
    ClearKitCalls();
  }
  // Runs frames of play with the mouse at (x, 200) until the frame count of play reaches `frame`.
  void PlayTo(int frame, int x = 200) {
    // The target is a total over all calls: PlayTo(1101) after PlayTo(1100) runs one frame. Frames
    // run directly through Frame or PressFrame are not counted in played.
    while (played < frame) {
      Frame(x, 200);
      ++played;
    }
  }
  int played = 0;
  DemoFolder folder;
};

TEST_F(GaugeTest, BandsSplitTheScreenAtEveryHundredAndSixty) {
  const struct {
    int x;
    int picture;  // the minigame slot shown: 3 for band 1 down to 0 for band 4
    // The band is x / 160 + 1 and its picture is slot 4 minus the band: x 159 is band 1 on slot 3,
    // x 160 is band 2 on slot 2.
    std::vector<std::string> sounds;
  } cases[] = {
      {0, 3, {Band1Sound}}, {159, 3, {Band1Sound}}, {160, 2, {}},           {319, 2, {}},
      {320, 1, {}},         {479, 1, {}},           {480, 0, {Band4Sound}}, {639, 0, {Band4Sound}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mouse x " + std::to_string(c.x));
    // Without the restart, the second x of each pair would lie in the band already stored, so
    // neither the gauge nor the sound would react.
    RestartPlay();
    Frame(c.x, 100);
    for (int slot = 0; slot <= 3; ++slot) {
      EXPECT_EQ(MinigameSprites[slot].DrawState, slot == c.picture ? 1 : 0)
          << "band picture " << slot;
    }
    EXPECT_EQ(Level(), 315) << "the first frame of play is a change of band";
    EXPECT_EQ(PhaseStep, 4 - c.picture) << "band stored";
    EXPECT_EQ(SoundsPlayed(), c.sounds) << "sounds";
  }
}

TEST_F(GaugeTest, EachChangeOfBandBetweenFramesLowersTheGaugeOnce) {
  RestartPlay();
  const struct {
    int x;
    int level;
  } steps[] = {{100, 315}, {120, 315}, {400, 314}, {200, 313}, {200, 313}, {600, 312}, {10, 311}};
  for (const auto& s : steps) {
    Frame(s.x, 240);
    EXPECT_EQ(Level(), s.level) << "gauge after a frame at x " << s.x;
  }
  const std::vector<std::string> sounds = {Band1Sound, Band4Sound, Band1Sound};
  EXPECT_EQ(SoundsPlayed(), sounds) << "band 1 and band 4 sounds";
}

TEST_F(GaugeTest, AtLevelZeroOnlyThePictureFollows) {
  // At 0 the change of band is not acted on, which keeps the bar's width from going negative. Band
  // 2 is stored while the mouse is in band 4, so a change is there to be ignored.
  MinigameSprites[6].Width = 0;
  PhaseStep = 2;
  Frame(600, 100);
  EXPECT_EQ(MinigameSprites[0].DrawState, 1) << "band 4 picture";
  EXPECT_EQ(MinigameSprites[2].DrawState, 0) << "band 2 picture hidden";
  EXPECT_EQ(Level(), 0) << "the gauge stays at 0";
  EXPECT_EQ(PhaseStep, 2) << "the band is not stored";
  EXPECT_TRUE(SoundsPlayed().empty()) << "no sound";
}

TEST_F(GaugeTest, FinishingClickSucceedsBelowFiftyFourAndScores) {
  const struct {
    int level, tens, seconds, frames;
    bool success;
    // A success scores 5 per full second left, plus (55 - frames) / 5 rounded down, plus 53 minus
    // the level. Level 40 with 12 seconds and 20 frames gives 60 + 7 + 13 = 80. Frames 51 and 50
    // differ by one point because 4 / 5 is 0 and 5 / 5 is 1.
    int score;
  } cases[] = {
      {54, 2, 0, 0, false, 0},  {53, 2, 0, 0, true, 111}, {40, 1, 2, 20, true, 80},
      {0, 0, 0, 54, true, 53},  {10, 0, 5, 51, true, 68}, {10, 0, 5, 50, true, 69},
      {316, 0, 7, 3, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", time " + std::to_string(c.tens) +
                 std::to_string(c.seconds) + " and " + std::to_string(c.frames) + " frames");
    ResetHeadless();
    GameState = StateMinigame3;
    SubState = 0;
    AnimFrame = 0;
    Scores[3] = 0;
    // All four band pictures start shown, though play shows one at a time, so the click must hide
    // each of them itself.
    for (int slot = 0; slot <= 8; ++slot) MinigameSprites[slot].DrawState = slot <= 3 ? 1 : 0;
    MinigameSprites[6].Width = c.level;
    TimerTens = c.tens;
    TimerSeconds = c.seconds;
    TimerFrames = c.frames;
    // Calling the click handler directly runs no frame, so neither the timer nor the strips move
    // before the checks.
    ClickMinigame3(0, 0);
    // The time left is stored on a failure as well: level 54 with 20 seconds gives ResultValue 20
    // but no score.
    EXPECT_EQ(ResultValue, 10 * c.tens + c.seconds) << "ResultValue";
    EXPECT_EQ(Scores[3], c.score) << "Scores[3]";
    EXPECT_EQ(SubState, c.success ? 1 : 2) << "SubState";
    for (int slot = 0; slot <= 2; ++slot) {
      EXPECT_EQ(MinigameSprites[slot].DrawState, 0) << "band picture " << slot << " hidden";
    }
    EXPECT_EQ(MinigameSprites[3].DrawState, c.success ? 0 : 1) << "band 1 picture after a failure";
    EXPECT_EQ(MinigameSprites[4].DrawState, c.success ? 1 : 0) << "success picture";
    EXPECT_EQ(MinigameSprites[7].DrawState, c.success ? 30 : 0) << "success strip blended";
    EXPECT_EQ(MinigameSprites[8].DrawState, c.success ? 0 : 30) << "failure strip blended";
    EXPECT_EQ(SoundsPlayed(), c.success ? std::vector<std::string>{".\\WAV\\G2-03.wav"}
                                        : std::vector<std::string>{})
        << "sounds";
  }
}

TEST_F(GaugeTest, TimerShowsTwentyThenCountsFiftyFiveFrameSecondsToTheTimeUp) {
  const struct {
    int frame;
    int shown;
  } marks[] = {{1, 20}, {54, 20}, {55, 19}, {109, 19}, {110, 18}, {1099, 1}, {1100, 0}};
  for (const auto& m : marks) {
    PlayTo(m.frame);
    EXPECT_EQ(Shown(), m.shown) << "display in frame " << m.frame << " of play";
    EXPECT_EQ(SubState, 0) << "still playing in frame " << m.frame;
  }
  const std::vector<std::string> before = SoundsPlayed();
  EXPECT_EQ(std::count(before.begin(), before.end(), ".\\WAV\\11.wav"), 0)
      << "no time-up before frame 1101";
  const int level = Level();
  ClearKitCalls();
  // Frame 1101 alone runs with the mouse in band 4, so the time-up and a change of band fall in
  // the same frame.
  PlayTo(1101, 600);
  EXPECT_EQ(SubState, 3) << "time-up in frame 1101";
  EXPECT_EQ(TimeUpFlag, 1) << "TimeUpFlag";
  EXPECT_EQ(SceneSprites[6].DrawState, 1) << "finish button shown";
  EXPECT_EQ(MinigameSprites[0].DrawState, 1) << "the band picture still follows the mouse";
  EXPECT_EQ(Level(), level - 1) << "the gauge still falls in the time-up frame";
  // The order of the sounds shows that the timer is handled before the band within a frame.
  const std::vector<std::string> sounds = {".\\WAV\\11.wav", Band4Sound};
  EXPECT_EQ(SoundsPlayed(), sounds) << "time-up sound, then the band";
  // Moving to band 1 would lower the gauge during play, but in SubState 3 it has no effect.
  PlayTo(1110, 100);
  EXPECT_EQ(Shown(), 0) << "the display stays at 00";
  EXPECT_EQ(Level(), level - 1) << "nothing moves after the time-up";
  EXPECT_EQ(ResultValue, 0) << "a time-up leaves ResultValue 0";
  EXPECT_EQ(Scores[3], 0) << "and no score";
}

TEST_F(GaugeTest, PressInTheTimeUpFrameStillFinishes) {
  PlayTo(1100);
  MinigameSprites[6].Width = 20;
  // This is frame 1101, in which the time would run out. The click is handled before the timer and
  // leaves SubState 0, so the time-up does not come.
  PressFrame(200, 200);
  EXPECT_EQ(SubState, 1) << "the click came before the time-up";
  EXPECT_EQ(TimeUpFlag, 0) << "TimeUpFlag";
  EXPECT_EQ(ResultValue, 0) << "ResultValue with 00 shown";
  // No full seconds are left and TimerFrames is 0, so the time part is (55 - 0) / 5 = 11. With 33
  // for the level the score is 44.
  EXPECT_EQ(Scores[3], 0 + 11 + 53 - 20) << "score with no time left";
}

TEST_F(GaugeTest, SuccessAnimationShowsSeventeenFramesThenTheFinishButton) {
  MinigameSprites[6].Width = 10;
  // The press frame already advances the strip, so the loop checks frame 1 before it runs another.
  PressFrame(200, 200);  // frame 1 of the animation
  for (int frame = 1; frame <= 17; ++frame) {
    if (frame > 1) Frame(200, 200, frame == 5 ? ButtonLeft : 0);
    EXPECT_EQ(MinigameSprites[7].SrcY, 89 * frame) << "strip frame in animation frame " << frame;
    EXPECT_EQ(SubState, 1) << "animating in frame " << frame;
    EXPECT_EQ(SceneSprites[6].DrawState, 0) << "finish button hidden in frame " << frame;
  }
  // The sound of the click itself goes, leaving only what the last frame of the animation plays.
  ClearKitCalls();
  Frame(200, 200);
  EXPECT_EQ(SubState, 3) << "attempt over in frame 18";
  EXPECT_EQ(SceneSprites[6].DrawState, 1) << "finish button shown";
  EXPECT_EQ(MinigameSprites[4].SrcY, 480) << "second frame of the success picture";
  EXPECT_EQ(MinigameSprites[7].SrcY, 89 * 17) << "the strip stays on frame 17";
  EXPECT_EQ(MinigameSprites[7].DrawState, 30) << "and stays shown";
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{".\\WAV\\G2-04.wav"}) << "sounds";
}

TEST_F(GaugeTest, FailureAnimationShowsTwentyTwoFramesThenHides) {
  // No frame of play has run, so the level is still 316, well above the limit of 53, and the click
  // fails.
  PressFrame(200, 200);
  for (int frame = 1; frame <= 22; ++frame) {
    if (frame > 1) Frame(200, 200, frame == 7 ? ButtonLeft : 0);
    // The failure strip advances along X by 50 a frame, while the success strip advances along Y
    // by 89.
    EXPECT_EQ(MinigameSprites[8].SrcX, 50 * frame) << "strip frame in animation frame " << frame;
    EXPECT_EQ(MinigameSprites[8].DrawState, 30) << "strip shown in frame " << frame;
    EXPECT_EQ(SubState, 2) << "animating in frame " << frame;
  }
  Frame(200, 200);
  EXPECT_EQ(SubState, 3) << "attempt over in frame 23";
  EXPECT_EQ(MinigameSprites[8].DrawState, 0) << "strip hidden";
  EXPECT_EQ(SceneSprites[6].DrawState, 1) << "finish button shown";
  EXPECT_EQ(Scores[3], 0) << "a failure scores nothing";
  EXPECT_TRUE(SoundsPlayed().empty()) << "a failure plays nothing";
}

TEST_F(GaugeTest, FinishButtonCountsFromTheFrameAfterItLights) {
  // The click fails at level 316, and the loop then stops on the very frame that shows the finish
  // button.
  PressFrame(200, 200);
  while (SubState != 3) Frame(FinishX, FinishY);
  // The click is judged before the hover is updated, so it still finds the button unlit. The same
  // frame then lights it.
  PressFrame(FinishX, FinishY);
  EXPECT_EQ(GameState, StateMinigame3) << "a press in the first frame of the button is ignored";
  EXPECT_EQ(SceneSprites[6].SrcY, 39) << "lit by that frame's handler";
  Frame(100, 100);
  PressFrame(100, 100);
  EXPECT_EQ(GameState, StateMinigame3) << "a press away from the button";
  // A frame with the button up both lights the finish button and makes the next press a fresh one.
  Frame(FinishX, FinishY);
  PressFrame(FinishX, FinishY);
  EXPECT_EQ(GameState, StateCurtain) << "a press on the lit button finishes";
  EXPECT_EQ(SceneSprites[6].DrawState, 0) << "finish button hidden";
  // FinishMinigame sets 10 and the curtain handler, run later in the same frame, moves it on to
  // 11.
  EXPECT_EQ(PhaseStep, 11) << "the closing began in the same frame";
}

TEST(FinishMinigame, StrictlyGreaterScoresBecomeTheBest) {
  const struct {
    int score, best;
    // An equal score keeps the old best and sets no flag. The pair -5 and -4 checks that the
    // comparison is signed.
    int bestAfter, flag;
  } cases[] = {{61, 60, 61, 1}, {60, 60, 60, 0}, {59, 60, 60, 0},
               {0, 60, 60, 0},  {-5, -4, -4, 0}, {999, 998, 999, 1}};
  for (int n = 1; n <= 8; ++n) {
    for (const auto& c : cases) {
      SCOPED_TRACE("minigame " + std::to_string(n) + ", score " + std::to_string(c.score) +
                   " against " + std::to_string(c.best));
      for (int i = 0; i < 9; ++i) {
        // The other entries get a score that differs from their best, so a copy made to the wrong
        // index would be seen.
        Scores[i] = 500;
        BestScores[i] = 600;
      }
      Scores[n] = c.score;
      BestScores[n] = c.best;
      NewRecordFlag = 0;
      SceneSprites[6].DrawState = 1;
      GameState = n + 4;
      FinishMinigame(n);
      EXPECT_EQ(BestScores[n], c.bestAfter) << "BestScores";
      EXPECT_EQ(NewRecordFlag, c.flag) << "NewRecordFlag";
      for (int i = 0; i < 9; ++i) {
        if (i != n) {
          EXPECT_EQ(BestScores[i], 600) << "other best scores untouched";
        }
      }
      EXPECT_EQ(SceneSprites[6].DrawState, 0) << "finish button hidden";
      EXPECT_EQ(PhaseStep, 10) << "PhaseStep";
      EXPECT_EQ(GameState, StateCurtain) << "state";
    }
  }
}

}  // namespace
