// The click rules and scores of minigames 1, 2 and 4 to 8, driven by setting the game's values
// the way play would leave them. One table of score examples per minigame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestGame.h"

namespace {

// Checks click handling and scoring by writing the global state a minigame reads, calling its
// click function directly and comparing the globals it leaves behind. A typical test loops over a
// table of cases: SetUp clears the state, the case's values go in, Enter picks the play state and
// the finish button's frame, a click runs, and ExpectFinished checks the ending the minigames
// share. SetUp has to come first in each pass, because it would wipe values set before it and
// because the globals otherwise carry scores and sprites over from the previous case. The left and
// right presses of minigame 8 go through RunFrame instead, since they depend on the button latch.
constexpr int FinishButton = 6;  // scene slot of the intro's button strip

class MinigameRules : public ::testing::Test {
 protected:
  // Besides the run before each test, the table loops call this by hand at the top of each pass,
  // so it must restore whatever a case or a click can change.
  void SetUp() override {
    ResetGame();
    ResetProgress();  // every best score 60
  }

  // The state a minigame plays in, with the finish button shown and lit or not.
  static void Enter(int minigame, int subState, bool lit) {
    // Play states are numbered four above their minigame, so minigame 8 plays in GameState 12.
    GameState = minigame + 4;
    SubState = subState;
    SceneSprites[FinishButton].DrawState = 1;
    // The finish is recognised by the frame the button shows, so SrcY stands in for a mouse
    // resting on it; 0 is the unlit frame.
    SceneSprites[FinishButton].SrcY = lit ? ButtonLitFrame : 0;
  }

  // Sets the clock digit by digit. Callers that hold whole seconds split them first: 13 becomes
  // tens 1 and seconds 3.
  static void SetTimer(int tens, int seconds, int frames) {
    TimerTens = tens;
    TimerSeconds = seconds;
    TimerFrames = frames;
  }

  // The common finish has run: back to the curtains with the button hidden.
  static void ExpectFinished(const std::string& what) {
    // Leaving the play state, closing the curtains and hiding the button are checked together,
    // because the minigames share this ending whatever score they compute.
    EXPECT_EQ(GameState, StateCurtain) << what << ": finish leads to the curtains";
    EXPECT_EQ(PhaseStep, 10) << what << ": curtains close";
    EXPECT_EQ(SceneSprites[FinishButton].DrawState, 0) << what << ": finish button hidden";
  }
};

// ---------------------------------------------------------------------------------------------
// Minigame 1
// ---------------------------------------------------------------------------------------------

// The eight cards as the set places them.
void PlaceCards() {
  const int xs[] = {4, 163, 322, 481};
  for (int k = 1; k <= 8; ++k) {
    SpriteSlot& card = MinigameSprites[k];
    // Cards run left to right in two rows of four. Card 6 gives index (6 - 1) % 4 = 1, so X is
    // 163, and as it is above 4 it takes the lower row at Y 266.
    card.X = xs[(k - 1) % 4];
    card.Y = k <= 4 ? 21 : 266;
    card.Width = 155;
    card.Height = 192;
    // SrcX selects the face: 0 is the back, and 155, one card width further along the picture, is
    // the front.
    card.SrcX = 0;
  }
}

TEST_F(MinigameRules, Minigame1PicksOnlyAFaceDownCardStrictlyUnderTheMouse) {
  struct Case {
    const char* what;
    int subState, x, y;
    int faceUpBefore;  // a card already face up, 0 for none
    int turned;        // the card that turns, 0 for none
  };
  // Both edges are exclusive. Card 1 starts at X 4, so 5 hits and 4 misses; card 8 ends at 481 +
  // 155 = 636 and 266 + 192 = 458, so (635, 457) is the last point that hits. X 160 falls in the
  // gap between card 1, which ends at 159, and card 2, which starts at 163.
  const Case cases[] = {
      {"inside card 1", 0, 5, 100, 0, 1},
      {"left edge of card 1", 0, 4, 100, 0, 0},
      {"between cards 1 and 2", 0, 160, 100, 0, 0},
      {"top edge of card 5", 0, 100, 266, 0, 0},
      {"last column of card 8", 2, 635, 457, 0, 8},
      {"second pick in a new card", 2, 200, 300, 1, 6},
      {"face-up card in SubState 2", 2, 5, 100, 1, 0},
      {"SubState 1 ignores clicks", 1, 5, 100, 0, 0},
      {"SubState 3 ignores clicks", 3, 5, 100, 0, 0},
      {"SubState 4 ignores clicks", 4, 5, 100, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    PlaceCards();
    // Turned before the click, so the case can show both that this card cannot be picked again and
    // that it stays up when another one turns.
    if (c.faceUpBefore != 0) MinigameSprites[c.faceUpBefore].SrcX = 155;
    Enter(Minigame1, c.subState, false);
    ClickMinigame1(c.x, c.y);
    // Looks at the whole board, not just the clicked card, so a click that turned a neighbour as
    // well would fail.
    for (int k = 1; k <= 8; ++k) {
      const bool up = k == c.turned || k == c.faceUpBefore;
      EXPECT_EQ(MinigameSprites[k].SrcX, up ? 155 : 0) << c.what << ": card " << k;
    }
    // A successful pick moves SubState on by one, 0 to 1 or 2 to 3; a miss must leave it alone so
    // the player can try again.
    EXPECT_EQ(SubState, c.subState + (c.turned != 0 ? 1 : 0)) << c.what;
    const std::vector<std::string> sound = {".\\WAV\\G1-01.wav"};
    // The list is compared as a whole: a pick plays its sound exactly once and a miss is silent.
    EXPECT_EQ(SoundsPlayed(), c.turned != 0 ? sound : std::vector<std::string>{}) << c.what;
  }
}

TEST_F(MinigameRules, Minigame1Scores) {
  struct Case {
    int resultValue, scoreBonus, best;
    int score;
    bool newRecord;
  };
  // The score is four times ResultValue plus the bonus: 4 x 15 + 1 = 61 beats the best score of
  // 60, while 4 x 15 = 60 only equals it and sets no record.
  const Case cases[] = {
      {4, 0, 60, 16, false},   // does not replace a best score of 60
      {15, 0, 60, 60, false},  // equal is no record
      {15, 1, 60, 61, true},   // the bonus counts
      {0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SetUp();
    // Must follow SetUp, which puts the best score back to 60.
    BestScores[1] = c.best;
    ResultValue = c.resultValue;
    ScoreBonus = c.scoreBonus;
    Enter(Minigame1, 6, true);
    // The position is irrelevant here: the lit frame set by Enter is what lets the press finish,
    // so (0, 0) will do.
    ClickMinigame1(0, 0);
    const std::string what =
        "ResultValue " + std::to_string(c.resultValue) + ", bonus " + std::to_string(c.scoreBonus);
    EXPECT_EQ(Scores[1], c.score) << what;
    EXPECT_EQ(NewRecordFlag, c.newRecord ? 1 : 0) << what;
    EXPECT_EQ(BestScores[1], c.newRecord ? c.score : c.best) << what;
    ExpectFinished(what);
  }
}

// ---------------------------------------------------------------------------------------------
// Minigame 2
// ---------------------------------------------------------------------------------------------

TEST_F(MinigameRules, Minigame2FadesBothPicturesThenShowsTheFinishButton) {
  // DrawState doubles as the fade level. It starts at 1 and each click adds 2, so 99 clicks give
  // 199 and the 100th gives 201, the first value past 200, which hands over to the second picture.
  MinigameSprites[1].DrawState = 1;
  MinigameSprites[2].DrawState = 1;
  Enter(Minigame2, 0, false);
  // Enter has just shown the button; it is hidden again so that the later check proves the last
  // fade click shows it.
  SceneSprites[FinishButton].DrawState = 0;
  SetCursorVisible(0);
  for (int click = 1; click <= 99; ++click) ClickMinigame2(0, 0);
  EXPECT_EQ(MinigameSprites[1].DrawState, 199) << "99 clicks";
  EXPECT_EQ(SubState, 0) << "first fade not yet complete";
  ClickMinigame2(0, 0);
  EXPECT_EQ(MinigameSprites[1].DrawState, 201) << "the 100th click";
  EXPECT_EQ(SubState, 1) << "second fade begins";
  // The second fade also climbs by 2 from 1: 116 clicks give 233 and the 117th gives 235, where it
  // ends. Both fades together take 100 + 117 = 217 clicks.
  for (int click = 1; click <= 116; ++click) ClickMinigame2(0, 0);
  EXPECT_EQ(MinigameSprites[2].DrawState, 233) << "116 clicks of the second fade";
  EXPECT_EQ(SubState, 1);
  EXPECT_FALSE(CursorVisible()) << "cursor hidden until the end of the fades";
  EXPECT_TRUE(SoundsPlayed().empty()) << "no sound during the fades";
  ClickMinigame2(0, 0);
  EXPECT_EQ(MinigameSprites[2].DrawState, 235) << "the 117th click";
  EXPECT_EQ(MinigameSprites[1].DrawState, 201) << "first picture left alone";
  EXPECT_EQ(SubState, 2);
  EXPECT_EQ(SceneSprites[FinishButton].DrawState, 1) << "finish button shown";
  EXPECT_TRUE(CursorVisible()) << "cursor shown again";
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{".\\WAV\\09.wav"});
  // SubState 2 is the finishing step, but the button has been shown without its lit frame, so this
  // extra click must not end the game.
  ClickMinigame2(0, 0);
  EXPECT_EQ(GameState, StateMinigame2) << "an unlit button does not finish";
}

// Puts minigame 2 at its finishing step with the given fade levels and clock, then presses. The
// fades and the timer are written first because the score is worked out during the click.
void FinishMinigame2(int first, int second, int tens, int seconds, int frames) {
  MinigameSprites[1].DrawState = first;
  MinigameSprites[2].DrawState = second;
  TimerTens = tens;
  TimerSeconds = seconds;
  TimerFrames = frames;
  GameState = StateMinigame2;
  SubState = 2;
  SceneSprites[FinishButton].SrcY = ButtonLitFrame;
  ClickMinigame2(0, 0);
}

TEST_F(MinigameRules, Minigame2Scores) {
  struct Case {
    int first, second, tens, seconds, frames;
    int resultValue, score;
  };
  // While the first picture is below 200 the result is a quarter of its level; after that it is 50
  // plus 0.21 of the second level, and a finished fade at 235 counts as 100. The score adds 20 per
  // ten seconds, 5 per second, a small share for the frames (11 at frame 0, 9 at frame 10, 0 from
  // 51) and 0.7 of the result. A result of 0 cancels the time part too: the last case would
  // otherwise earn 60 + 11.
  const Case cases[] = {
      {201, 235, 3, 0, 0, 100, 141},   // 60 + 0 + 11 + 70
      {201, 240, 1, 7, 54, 100, 125},  // 20 + 35 + 0 + 70: tens count 4, not 10
      {121, 1, 3, 0, 0, 30, 92},       // trunc(0.25 x 121) = 30; 60 + 11 + 21
      {201, 101, 2, 5, 10, 71, 123},   // 50 + trunc(0.21 x 101); 40 + 25 + 9 + 49
      {200, 234, 0, 0, 51, 99, 69},    // 50 + trunc(0.21 x 234) = 99; trunc(0.7 x 99) = 69
      {199, 1, 0, 0, 0, 49, 45},       // 11 + trunc(0.7 x 49) = 34
      {201, 191, 0, 0, 54, 90, 62},    // 0.7 x 90 is 62.99... in double precision
      {3, 1, 3, 0, 0, 0, 0},           // no progress: the score stays 0
  };
  for (const Case& c : cases) {
    SetUp();
    FinishMinigame2(c.first, c.second, c.tens, c.seconds, c.frames);
    const std::string what = "fades " + std::to_string(c.first) + ", " + std::to_string(c.second);
    EXPECT_EQ(ResultValue, c.resultValue) << what;
    EXPECT_EQ(Scores[2], c.score) << what;
    ExpectFinished(what);
  }
}

// Every DrawState the fades can reach: the fractional constants are double precision (a float
// 0.21 gives 20 instead of 21 at DrawState 100).
TEST_F(MinigameRules, Minigame2ResultMatchesIntegerDivisionForEveryDrawState) {
  // Stops before 200, because from there the result comes from the second picture.
  for (int first = 0; first < 200; ++first) {
    SetUp();
    FinishMinigame2(first, 0, 0, 0, 54);
    EXPECT_EQ(ResultValue, first / 4) << "first picture at " << first;
  }
  // Stops before 235: the formula would give 50 + 49 = 99 there, but a completed fade is worth a
  // full 100.
  for (int second = 0; second < 235; ++second) {
    SetUp();
    // A first level of exactly 200 already counts as done, so the result starts from 50 even
    // though real clicks step from 199 to 201.
    FinishMinigame2(200, second, 0, 0, 54);
    EXPECT_EQ(ResultValue, 50 + 21 * second / 100) << "second picture at " << second;
  }
}

// ---------------------------------------------------------------------------------------------
// Minigame 4
// ---------------------------------------------------------------------------------------------

TEST_F(MinigameRules, Minigame4FirstClickActsOnce) {
  Enter(Minigame4, 0, false);
  ClickMinigame4(0, 0);
  EXPECT_EQ(PhaseStep, 6) << "first click";
  EXPECT_EQ(AnimFrame, 1) << "first click";
  EXPECT_EQ(SubState, 0) << "SubState stays";
  // Moved off the 1 that the first click wrote, so a second click that restarted the animation
  // would show.
  AnimFrame = 4;
  ClickMinigame4(0, 0);
  EXPECT_EQ(PhaseStep, 6) << "second click";
  EXPECT_EQ(AnimFrame, 4) << "second click changes nothing";
}

TEST_F(MinigameRules, Minigame4Scores) {
  struct Case {
    bool timeUp;
    int resultBefore, scoreBefore, tens, seconds, frames;
    int resultValue, score;
  };
  // In time, ResultValue becomes the seconds left and the score gains 8 for each plus the frame
  // share: 8 x 12 + 9 = 105, or 112 on top of an earlier 7. On time-up the clock is ignored and
  // the score is overwritten with the old ResultValue / 10, so 57 gives 5 even over a score of 33.
  const Case cases[] = {
      {true, 57, 0, 1, 2, 10, 0, 5},  // a tenth of the count, then ResultValue 0
      {true, 9, 0, 1, 2, 10, 0, 0},      {true, 57, 33, 0, 0, 0, 0, 5},  // replaces the score
      {false, 0, 0, 1, 2, 10, 12, 105},                                  // 96 + 9
      {false, 40, 7, 1, 2, 10, 12, 112},                                 // adds to the score
      {false, 0, 0, 0, 0, 51, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    TimeUpFlag = c.timeUp ? 1 : 0;
    ResultValue = c.resultBefore;
    Scores[4] = c.scoreBefore;
    SetTimer(c.tens, c.seconds, c.frames);
    Enter(Minigame4, 2, true);
    ClickMinigame4(0, 0);
    const std::string what = std::string(c.timeUp ? "time-up" : "in time") + ", ResultValue " +
                             std::to_string(c.resultBefore);
    EXPECT_EQ(ResultValue, c.resultValue) << what;
    EXPECT_EQ(Scores[4], c.score) << what;
    ExpectFinished(what);
  }
}

// ---------------------------------------------------------------------------------------------
// Minigame 5
// ---------------------------------------------------------------------------------------------

TEST_F(MinigameRules, Minigame5FirstClickMovesThePictureOnce) {
  // Starting values that differ from the expected ones, so the click has to write both the
  // position and the cleared penalty count.
  MinigameSprites[2].Y = 300;
  PenaltyCount = 4;
  Enter(Minigame5, 0, false);
  ClickMinigame5(0, 0);
  EXPECT_EQ(MinigameSprites[2].Y, 110) << "picture moved up";
  EXPECT_EQ(PhaseStep, 110);
  EXPECT_EQ(PenaltyCount, 0);
  EXPECT_EQ(SubState, 1);
  for (int subState : {1, 2, 3}) {
    SubState = subState;
    // 250 and 7 are markers unlike the 110 that the first click writes to both fields, so a
    // repeated move would be noticed.
    MinigameSprites[2].Y = 250;
    PhaseStep = 7;
    ClickMinigame5(0, 0);
    EXPECT_EQ(MinigameSprites[2].Y, 250) << "SubState " << subState << " ignores the click";
    EXPECT_EQ(PhaseStep, 7) << "SubState " << subState;
    EXPECT_EQ(SubState, subState) << "SubState " << subState;
  }
}

TEST_F(MinigameRules, Minigame5Scores) {
  struct Case {
    bool timeUp;
    int seconds, frames, drawState;
    int resultValue, score;
  };
  // In time the score is trunc(7.5 x T) + (50 - F) / 5, with integer division toward zero. Frame
  // 45 still adds 1, frame 46 adds 0, and frame 54 gives -4 / 5 = 0 rather than a deduction. After
  // a time-out only the DrawState counts: 37 / 10 = 3.
  const Case cases[] = {
      {false, 13, 0, 1, 13, 107},  // trunc(7.5 x 13) = 97, plus (50 - 0) / 5
      {false, 13, 45, 1, 13, 98}, {false, 13, 46, 1, 13, 97},
      {false, 13, 54, 1, 13, 97}, {false, 20, 0, 1, 20, 160},
      {false, 0, 54, 1, 0, 0},    {true, 13, 0, 1, 0, 0},  // time-out: DrawState of slot 1 / 10
      {true, 13, 0, 37, 0, 3},    {true, 0, 0, 255, 0, 25},
  };
  for (const Case& c : cases) {
    SetUp();
    TimeUpFlag = c.timeUp ? 1 : 0;
    SetTimer(c.seconds / 10, c.seconds % 10, c.frames);
    MinigameSprites[1].DrawState = c.drawState;
    // No case expects 5, so a finish that left ResultValue unwritten would fail in each of them.
    ResultValue = 5;
    Enter(Minigame5, 4, true);
    ClickMinigame5(0, 0);
    const std::string what = std::string(c.timeUp ? "time-up" : "in time") + ", T " +
                             std::to_string(c.seconds) + ", F " + std::to_string(c.frames) +
                             ", DrawState " + std::to_string(c.drawState);
    EXPECT_EQ(ResultValue, c.resultValue) << what;
    EXPECT_EQ(Scores[5], c.score) << what;
    ExpectFinished(what);
  }
}

// ---------------------------------------------------------------------------------------------
// Minigame 6
// ---------------------------------------------------------------------------------------------

TEST_F(MinigameRules, Minigame6FirstClick) {
  // SubState 0 and 10 both count as waiting for the first click, and both lead to 1.
  for (int subState : {0, 10}) {
    SetUp();
    Enter(Minigame6, subState, false);
    ClickMinigame6(0, 0);
    EXPECT_EQ(SubState, 1) << "from SubState " << subState;
  }
  for (int subState : {1, 2, 3, 4, 9}) {
    SetUp();
    // The button is lit on purpose: even so, a click outside the finishing SubState 5 must neither
    // finish nor move the game on.
    Enter(Minigame6, subState, true);
    ClickMinigame6(0, 0);
    EXPECT_EQ(SubState, subState) << "SubState " << subState << " ignores the click";
    EXPECT_EQ(GameState, StateMinigame6) << "SubState " << subState;
  }
}

TEST_F(MinigameRules, Minigame6Scores) {
  struct Case {
    int resultValue, scoreBonus;
    int score;
    bool newRecord;
  };
  // The score is three times ResultValue plus the bonus: 3 x 20 + 1 = 61 is a record, 3 x 20 = 60
  // only ties. With ResultValue 0 the bonus is not paid, so the score stays 0.
  const Case cases[] = {
      {0, 1, 0, false},  // unchanged, and the finish still runs
      {20, 1, 61, true},
      {19, 1, 58, false},
      {20, 0, 60, false},
  };
  for (const Case& c : cases) {
    SetUp();
    ResultValue = c.resultValue;
    ScoreBonus = c.scoreBonus;
    Enter(Minigame6, 5, true);
    ClickMinigame6(0, 0);
    const std::string what = "ResultValue " + std::to_string(c.resultValue);
    EXPECT_EQ(Scores[6], c.score) << what;
    EXPECT_EQ(NewRecordFlag, c.newRecord ? 1 : 0) << what;
    EXPECT_EQ(BestScores[6], c.newRecord ? c.score : 60) << what;
    ExpectFinished(what);
  }
}

// ---------------------------------------------------------------------------------------------
// Minigame 7
// ---------------------------------------------------------------------------------------------

TEST_F(MinigameRules, Minigame7FirstPressChoosesTheHighestShownCoverPiece) {
  struct Case {
    const char* what;
    int shown[4];  // DrawState of slots 6 to 9
    int phaseStep, subState;
  };
  // A piece counts only when its DrawState is exactly 1, so 30 and 2 are passed over. With pieces
  // 7 and 9 shown the higher number wins and lands in PhaseStep; with none, PhaseStep and SubState
  // stay 0 and the press has no effect.
  const Case cases[] = {
      {"pieces 7 and 9", {0, 1, 0, 1}, 9, 1},
      {"piece 6 only", {1, 0, 0, 0}, 6, 1},
      {"none shown", {0, 0, 0, 0}, 0, 0},
      {"blended pieces do not count", {30, 2, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    for (int k = 6; k <= 9; ++k) MinigameSprites[k].DrawState = c.shown[k - 6];
    Enter(Minigame7, 0, false);
    ClickMinigame7(0, 0);
    EXPECT_EQ(PhaseStep, c.phaseStep) << c.what;
    EXPECT_EQ(SubState, c.subState) << c.what;
  }
}

TEST_F(MinigameRules, Minigame7Scores) {
  struct Case {
    int penalties, result;
    int score;
  };
  // The score is trunc(3.5 x R) plus 10 for a run without penalties, or minus 2 for each penalty:
  // R 30 with one penalty gives 105 - 2 = 103. A negative total becomes 0, and R 0 earns nothing,
  // not even the 10.
  const Case cases[] = {
      {0, 0, 0},   // not 10
      {0, 1, 13},  // 10 - trunc(-3.5)
      {0, 3, 20},  // 10 - trunc(-10.5)
      {1, 3, 8},   // -2 + 10
      {3, 1, 0},   // 3 - 6 is negative
      {2, 0, 0},  {1, 30, 103},
  };
  for (const Case& c : cases) {
    SetUp();
    PenaltyCount = c.penalties;
    ResultValue = c.result;
    Enter(Minigame7, 4, true);
    ClickMinigame7(0, 0);
    const std::string what = "P " + std::to_string(c.penalties) + ", R " + std::to_string(c.result);
    EXPECT_EQ(Scores[7], c.score) << what;
    ExpectFinished(what);
  }
}

// ---------------------------------------------------------------------------------------------
// Minigame 8
// ---------------------------------------------------------------------------------------------

TEST_F(MinigameRules, Minigame8Scores) {
  struct Case {
    bool timeUp;
    int seconds, frames, barHeight;
    int resultValue, score;
  };
  // In time the score is 5 for each second left plus a frame share that is 11 at frame 0, 1 at
  // frame 50 and 0 at 51. On time-up it is (200 - bar height) / 10, so a bar of 57 gives 143 / 10
  // = 14, and ResultValue drops to 0.
  const Case cases[] = {
      {false, 30, 0, 200, 30, 161},                                // 150 - trunc(-11)
      {false, 0, 54, 200, 0, 0},    {false, 13, 50, 200, 13, 66},  // 65 + 1
      {false, 13, 51, 200, 13, 65}, {true, 30, 0, 200, 0, 0},  // time-out: what the bar lost / 10
      {true, 30, 0, 57, 0, 14},     {true, 30, 0, 205, 0, 0},  // -5 / 10 drops toward zero
      {true, 30, 0, 0, 0, 20},
  };
  for (const Case& c : cases) {
    SetUp();
    TimeUpFlag = c.timeUp ? 1 : 0;
    SetTimer(c.seconds / 10, c.seconds % 10, c.frames);
    MinigameSprites[9].Height = c.barHeight;
    // A value no case expects, so the finish has to overwrite it on both the in-time and the
    // time-up path.
    ResultValue = 8;
    Enter(Minigame8, 2, true);
    ClickMinigame8(0, 0);
    const std::string what = std::string(c.timeUp ? "time-up" : "in time") + ", T " +
                             std::to_string(c.seconds) + ", F " + std::to_string(c.frames) +
                             ", bar " + std::to_string(c.barHeight);
    EXPECT_EQ(ResultValue, c.resultValue) << what;
    EXPECT_EQ(Scores[8], c.score) << what;
    ExpectFinished(what);
  }
}

// The presses of minigame 8 go through the frame loop, so the latch and the left-first rule
// take part.
TEST_F(MinigameRules, Minigame8LeftAndRightPresses) {
  struct Case {
    const char* what;
    int buttons, subState, phaseBefore, phaseAfter;
  };
  // A left press moves PhaseStep only from 0 to 1, and a right press only from 2 to 3 while
  // SubState is 0. With both buttons down at PhaseStep 2 the left press takes the frame and has
  // nothing to do there, so the right press must not get through.
  const Case cases[] = {
      {"left at PhaseStep 0", ButtonLeft, 0, 0, 1},
      {"left at PhaseStep 2", ButtonLeft, 0, 2, 2},
      {"right at PhaseStep 2", ButtonRight, 0, 2, 3},
      {"right at PhaseStep 1", ButtonRight, 0, 1, 1},
      {"right at PhaseStep 0", ButtonRight, 0, 0, 0},
      {"right at SubState 1", ButtonRight, 1, 2, 2},
      {"both buttons act as a left press", ButtonLeft | ButtonRight, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    Enter(Minigame8, c.subState, false);
    PhaseStep = c.phaseBefore;
    // A clear latch makes the scripted buttons count as a new press in the single frame that
    // follows.
    ButtonLatch = 0;
    SetScriptedButtons(c.buttons);
    RunFrame();
    EXPECT_EQ(PhaseStep, c.phaseAfter) << c.what;
    EXPECT_EQ(SubState, c.subState) << c.what;
  }
  // A right press still held from an earlier frame is not a new press.
  SetUp();
  Enter(Minigame8, 0, false);
  // The one PhaseStep at which a fresh right press would advance to 3, so only the latch can
  // explain that it stays at 2.
  PhaseStep = 2;
  ButtonLatch = 1;
  SetScriptedButtons(ButtonRight);
  RunFrame();
  EXPECT_EQ(PhaseStep, 2) << "held right button";
}

// ---------------------------------------------------------------------------------------------
// All minigames
// ---------------------------------------------------------------------------------------------

// At the finishing SubState a press finishes only while the button shows its lit frame.
TEST_F(MinigameRules, FinishOnlyWhileTheFinishButtonIsLit) {
  struct Case {
    int minigame, finishSubState;
    void (*click)(int, int);
  };
  // Pairs each minigame with the SubState at which it accepts the finish; at another SubState the
  // second half of the loop would not end the game.
  const Case cases[] = {
      {Minigame1, 6, ClickMinigame1}, {Minigame2, 2, ClickMinigame2},
      {Minigame4, 2, ClickMinigame4}, {Minigame5, 4, ClickMinigame5},
      {Minigame6, 5, ClickMinigame6}, {Minigame7, 4, ClickMinigame7},
      {Minigame8, 2, ClickMinigame8},
  };
  for (const Case& c : cases) {
    SetUp();
    // Leaves something to score, so a finish accepted too early would show: minigame 1, for
    // instance, would earn 4 x 20 = 80.
    SetTimer(2, 5, 0);
    ResultValue = 20;
    MinigameSprites[2].DrawState = 240;
    Enter(c.minigame, c.finishSubState, false);
    // Cleared so that the 10 checked by ExpectFinished can only come from the finish itself.
    PhaseStep = 0;
    c.click(600, 450);
    const std::string what = "minigame " + std::to_string(c.minigame);
    EXPECT_EQ(GameState, c.minigame + 4) << what << ": unlit button, still playing";
    EXPECT_EQ(Scores[c.minigame], 0) << what << ": no score";
    EXPECT_EQ(SubState, c.finishSubState) << what;
    EXPECT_EQ(SceneSprites[FinishButton].DrawState, 1) << what << ": button still shown";

    // The same round goes on without a reset, so the lit frame is what decides. The second click
    // even moves to (0, 0), showing that the click function goes by the frame and not by the
    // position.
    SceneSprites[FinishButton].SrcY = ButtonLitFrame;
    c.click(0, 0);
    ExpectFinished(what + " with the lit button");
  }
}

}  // namespace
