// The whole road of this edition on the stand-in data, played with a scripted mouse from the boot
// to the title again: the states entered, the sounds and waits, the score, best score and banner
// of a success, a failure and a time-out, and the pixels of the telling frames, compared with
// the stand-in pictures as the kit decodes them.

#include <gtest/gtest.h>

#include "DemoFolder.h"
#include "Kit.h"
#include "RoadHelpers.h"

namespace {

// A stand-in picture decoded through the kit, kept after the game releases every picture.
struct Art {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t Rgb(int x, int y) const { return At(x, y) & 0xFFFFFFu; }
  // Drawn exactly as stored by a transparent slot: fully opaque and not black.
  bool Solid(int x, int y) const { return At(x, y) >> 24 == 0xFF && Rgb(x, y) != 0; }
};

Art Decode(const char* stem, bool blanked) {
  const std::string name = std::string(".\\GDF\\") + stem + ".GD";
  const Picture* picture =
      FindPicture(blanked ? LoadGdImage(name.c_str()) : LoadImageFile(name.c_str()));
  Art art;
  if (picture == nullptr) {
    ADD_FAILURE() << "cannot decode " << name;
    return art;
  }
  art.width = picture->width;
  art.height = picture->height;
  art.pixels = picture->pixels;
  return art;
}

struct Point {
  int x = -1, y = -1;
  bool Found() const { return x >= 0; }
};

// The first point of the w x h area at (x0, y0) of the picture where `good` holds.
template <typename Good>
Point FindPoint(int x0, int y0, int w, int h, Good good) {
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      if (good(x, y)) return {x, y};
    }
  }
  return {};
}

// Whether the last frame shows the picture's w x h part at (srcX, srcY) exactly, at (x, y): the
// draw of an opaque slot.
bool PartShown(const Art& art, int srcX, int srcY, int w, int h, int x, int y) {
  for (int dy = 0; dy < h; ++dy) {
    for (int dx = 0; dx < w; ++dx) {
      if (PresentedPixel(x + dx, y + dy) != art.Rgb(srcX + dx, srcY + dy)) return false;
    }
  }
  return true;
}

// How many solid pixels of the picture's w x h part at (srcX, srcY) the last frame shows at
// (x, y), and how many solid pixels there are.
std::pair<int, int> SolidPixelsShown(const Art& art, int srcX, int srcY, int w, int h, int x,
                                     int y) {
  int shown = 0, solid = 0;
  for (int dy = 0; dy < h; ++dy) {
    for (int dx = 0; dx < w; ++dx) {
      if (!art.Solid(srcX + dx, srcY + dy)) continue;
      ++solid;
      if (PresentedPixel(x + dx, y + dy) == art.Rgb(srcX + dx, srcY + dy)) ++shown;
    }
  }
  return {shown, solid};
}

enum class Outcome { Success, Failure, TimeOut };

class RoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHeadless();
    title = Decode("1-01", true);
    menu = Decode("1-02", true);
    item2 = Decode("1-04", true);
    messages = Decode("1-m", true);
    countdown = Decode("3-08", true);
    digits = Decode("1-07", true);
    banner = Decode("1-12", true);
    gaugeFrame = Decode("G1-06", true);
    gaugeBar = Decode("G1-07", true);
    band1 = Decode("G1-04", true);
    endPicture = Decode("200", true);
    DeleteAllImages(0);
    ClearKitCalls();
  }

  // One frame, noting every state the game enters.
  void Step(int x, int y, int buttons = 0) {
    Frame(x, y, buttons);
    if (states.empty() || states.back() != GameState) states.push_back(GameState);
  }
  // Onto a point, press, release: three frames.
  void Click(int x, int y) {
    Step(x, y);
    Step(x, y, ButtonLeft);
    Step(x, y);
  }
  // Frames with the mouse still until the predicate holds; the number of frames run.
  template <typename Done>
  int StepUntil(Done done, int limit, int x = 300, int y = 240) {
    int frames = 0;
    while (!done() && frames < limit && QuitRequested == 0) {
      Step(x, y);
      ++frames;
    }
    return frames;
  }

  void ExpectDigitShown(int digit, int x, int y, const char* what) {
    const auto [shown, solid] = SolidPixelsShown(digits, 21 * digit, 0, 21, 33, x, y);
    EXPECT_GT(solid, 0) << "the digit strip draws " << digit;
    EXPECT_EQ(shown, solid) << what << " shows " << digit;
  }

  void CheckTitle(int endings) {
    Step(600, 20);
    ASSERT_EQ(GameState, StateTitle) << "on the title";
    const Point back =
        FindPoint(300, 40, 300, 200, [&](int x, int y) { return title.Rgb(x, y) != 0; });
    ASSERT_TRUE(back.Found()) << "a point of the title background";
    EXPECT_EQ(PresentedPixel(back.x, back.y), title.Rgb(back.x, back.y)) << "title background";
    // The whole menu variant shows, and no other one.
    const int variant = endings == 0 ? 0 : endings < 15 ? 1 : 2;
    for (int v = 0; v < 3; ++v) {
      const auto [shown, solid] = SolidPixelsShown(menu, 240 * v, 0, 240, 160, 23, 299);
      if (v == variant) {
        EXPECT_EQ(shown, solid) << "menu variant " << v << " after " << endings << " endings";
      } else {
        EXPECT_LT(shown, solid) << "menu variant " << v << " after " << endings << " endings";
      }
    }
    if (endings == 0) return;
    // Items 2 and 3 light, item 4 does not.
    for (int item = 2; item <= 4; ++item) {
      Step(TitleItemX, TitleItemY(item));
      EXPECT_EQ(SceneSprites[item].DrawState, item < 4 ? 1 : 0) << "item " << item << " lit";
    }
    Step(TitleItemX, TitleItemY(2));
    const auto [shown, solid] = SolidPixelsShown(item2, 0, 0, 240, 40, 23, 339);
    EXPECT_GT(solid, 0) << "the item 2 highlight draws something";
    EXPECT_EQ(shown, solid) << "item 2 highlight on screen";
  }

  // One play from the title to the title again.
  void PlayOnce(Outcome outcome, bool skipEndPicture, int bestBefore) {
    states.clear();
    ClearKitCalls();
    states.push_back(GameState);

    // Title to story: page 1, then a page per click.
    Click(TitleItemX, TitleItemY(1));
    ASSERT_EQ(GameState, StateStory) << "story";
    for (int p = 0; p < 3; ++p) {
      EXPECT_TRUE(PartShown(messages, 0, 143 * p, 266, 143, 58, 29)) << "story page " << p + 1;
      Click(500, 400);
    }
    ASSERT_EQ(GameState, StateGameIntro) << "intro";

    // Start, countdown, curtains.
    Step(StartX, StartY);
    Step(StartX, StartY, ButtonLeft);
    ASSERT_EQ(GameState, StateCurtain) << "curtain";
    Step(StartX, StartY);
    const Point tick = FindPoint(0, 0, 191, 267, [&](int x, int y) {
      return countdown.Solid(x, y) && countdown.Rgb(x, y) != countdown.Rgb(x + 191, y);
    });
    ASSERT_TRUE(tick.Found()) << "a point where the first two countdown frames differ";
    EXPECT_EQ(PresentedPixel(224 + tick.x, 117 + tick.y), countdown.Rgb(tick.x, tick.y))
        << "first countdown frame";
    StepUntil([] { return GameState != StateCurtain; }, 100, StartX, StartY);
    ASSERT_EQ(GameState, StateMinigame3) << "play";

    // Play.
    int frames = 0;
    if (outcome == Outcome::Success) {
      for (; frames < 270; ++frames) {
        Step(frames % 2 ? 540 : 100, 240);
        if (frames == 98) CheckGaugeBar();  // mouse in band 1
      }
      EXPECT_EQ(MinigameSprites[6].Width, 46) << "one step per change of band";
      Step(300, 240, ButtonLeft);
      EXPECT_EQ(SubState, 1) << "success";
      // 16 s left with 50 frames of the 17th counted, level 46: 5 × 16 + 1 + 53 − 46.
      EXPECT_EQ(Scores[3], 88) << "score of the success";
    } else if (outcome == Outcome::Failure) {
      frames = StepUntil([&] { return false; }, 99);
      Step(300, 240, ButtonLeft);
      EXPECT_EQ(SubState, 2) << "failure at level 315";
    } else {
      frames = StepUntil([] { return SubState != 0; }, 1200);
      EXPECT_EQ(frames, 1101) << "the time runs out in frame 1101 of play";
      EXPECT_EQ(TimeUpFlag, 1) << "TimeUpFlag";
    }
    StepUntil([] { return SubState == 3; }, 40);
    ASSERT_EQ(SubState, 3) << "attempt over";

    // Finish, curtains closing, results.
    Step(FinishX, FinishY);
    Step(FinishX, FinishY, ButtonLeft);
    ASSERT_EQ(GameState, StateCurtain) << "closing";
    const int closing = StepUntil([] { return GameState != StateCurtain; }, 40, FinishX, FinishY);
    EXPECT_EQ(closing, 18) << "the results come 18 frames after the finishing click";
    ASSERT_EQ(GameState, StateResults) << "results";
    CheckResults(outcome, bestBefore);

    // Results to epilogue, three pages, end picture.
    Step(FinishX, FinishY, ButtonLeft);
    ASSERT_EQ(GameState, StateEpilogue) << "epilogue";
    EXPECT_TRUE(PartShown(messages, 0, 429, 266, 143, 58, 29)) << "epilogue page 4";
    for (int p = 0; p < 3; ++p) {
      Step(100, 100);
      Step(100, 100, ButtonLeft);
    }
    ASSERT_EQ(GameState, StateEndPicture) << "end picture";
    const int endingsBefore = EndingCount;
    int endFrames = 1;  // the frame of the third press is the end picture's first
    while (GameState == StateEndPicture && endFrames < 400) {
      ++endFrames;
      const bool skip = skipEndPicture && endFrames == 200;
      Step(100, 100, skip ? ButtonLeft : 0);
      if (endFrames == 150) {
        EXPECT_TRUE(PartShown(endPicture, 0, 0, 232, 66, 204, 207))
            << "end picture at full opacity";
      }
    }
    ASSERT_EQ(GameState, StateTitle) << "back on the title";
    EXPECT_EQ(endFrames, skipEndPicture ? 200 : 334) << "frames of the end picture";
    EXPECT_EQ(EndingCount, endingsBefore + (skipEndPicture ? 0 : 1)) << "EndingCount";

    const std::vector<int> road = {StateTitle,      StateStory,   StateGameIntro, StateCurtain,
                                   StateMinigame3,  StateCurtain, StateResults,   StateEpilogue,
                                   StateEndPicture, StateTitle};
    EXPECT_EQ(states, road) << "states entered";
    std::vector<std::string> sounds = {".\\WAV\\00.wav", ".\\WAV\\00.wav", ".\\WAV\\01.wav",
                                       ".\\WAV\\01.wav", ".\\WAV\\01.wav", ".\\WAV\\02.wav"};
    if (outcome == Outcome::Success)
      sounds.insert(sounds.end(), {".\\WAV\\G2-03.wav", ".\\WAV\\G2-04.wav"});
    if (outcome == Outcome::TimeOut) sounds.push_back(".\\WAV\\11.wav");
    sounds.insert(sounds.end(), {".\\WAV\\03.wav", ".\\WAV\\12.wav"});
    EXPECT_EQ(SoundsWithoutBands(), sounds) << "sounds in order";
    EXPECT_EQ(WaitsMade(), (std::vector<int>{400, 800, 800, 800, 800})) << "waits";
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Scores[i], 0) << "the title clears Scores[" << i << "]";
  }

  // The bar is drawn Width pixels wide from its left edge.
  void CheckGaugeBar() {
    const int level = MinigameSprites[6].Width;
    const Point in =
        FindPoint(level - 1, 0, 1, 7, [&](int x, int y) { return gaugeBar.Solid(x, y); });
    ASSERT_TRUE(in.Found()) << "a solid point at the bar's end";
    EXPECT_EQ(PresentedPixel(12 + in.x, 41 + in.y), gaugeBar.Rgb(in.x, in.y))
        << "the bar's last pixel";
    // Just past its end: the gauge frame, or the band picture where the frame is transparent.
    const int x = 12 + level, y = 41 + in.y;
    const std::uint32_t beneath =
        gaugeFrame.Solid(x - 10, y - 5) ? gaugeFrame.Rgb(x - 10, y - 5) : band1.Rgb(x, y);
    EXPECT_EQ(PresentedPixel(x, y), beneath) << "past the bar's end at level " << level;
  }

  void CheckResults(Outcome outcome, int bestBefore) {
    const int score = outcome == Outcome::Success ? 88 : 0;
    const int best = std::max(score, bestBefore);
    const bool record = score > bestBefore;
    EXPECT_EQ(Scores[3], score) << "Scores[3]";
    EXPECT_EQ(BestScores[3], best) << "BestScores[3]";
    EXPECT_EQ(NewRecordFlag, record ? 1 : 0) << "NewRecordFlag";
    EXPECT_EQ(SceneSprites[16].DrawState, record ? 1 : 0) << "banner";
    const int used = outcome == Outcome::Success ? 4 : outcome == Outcome::Failure ? 1 : 20;
    ExpectDigitShown(used / 10, 385, 291, "seconds used, tens");
    ExpectDigitShown(used % 10, 410, 291, "seconds used, units");
    ExpectDigitShown(best / 100, 360, 253, "best score, hundreds");
    ExpectDigitShown(best / 10 % 10, 385, 253, "best score, tens");
    ExpectDigitShown(best % 10, 410, 253, "best score, units");
    ExpectDigitShown(score / 10 % 10, 385, 329, "score, tens");
    ExpectDigitShown(score % 10, 410, 329, "score, units");
    const auto [shown, solid] = SolidPixelsShown(banner, 0, 0, 133, 19, 254, 223);
    ASSERT_GT(solid, 0) << "the banner draws something";
    if (record) {
      EXPECT_EQ(shown, solid) << "banner shown";
    } else {
      EXPECT_LT(shown, solid / 2) << "no banner";
    }
  }

  DemoFolder demo;
  Art title, menu, item2, messages, countdown, digits, banner, gaugeFrame, gaugeBar, band1,
      endPicture;
  std::vector<int> states;
};

TEST_F(RoadTest, TwoPlaysFromBootToTheTitle) {
  Step(600, 20);
  EXPECT_EQ(GameState, StateTitle) << "the boot frame shows the title";
  CheckTitle(0);
  PlayOnce(Outcome::Success, false, 60);
  EXPECT_EQ(EndingCount, 1) << "one completed ending";
  EXPECT_EQ(UnlockTable[0], 1) << "it unlocks gallery picture 0";
  CheckTitle(1);
  PlayOnce(Outcome::TimeOut, true, 88);
  EXPECT_EQ(EndingCount, 1) << "a skipped end picture counts nothing";
  EXPECT_EQ(BestScores[3], 88) << "the best score lasts while the program runs";
  EXPECT_EQ(QuitRequested, 0) << "nothing failed to load";
}

TEST_F(RoadTest, FailedAttemptScoresNothing) {
  Step(600, 20);
  PlayOnce(Outcome::Failure, false, 60);
  EXPECT_EQ(BestScores[3], 60) << "the best score stays";
  CheckTitle(1);
}

}  // namespace
