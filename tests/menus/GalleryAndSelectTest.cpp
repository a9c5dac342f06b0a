// The minigame select and the gallery: their clicks on slots set the way the scenes leave them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../minigames/TestGame.h"

namespace {

using Sounds = std::vector<std::string>;

// A handle value put into slots beforehand. A failed load writes -1, so a slot that still holds
// this number shows that no load reached it.
constexpr ImageHandle Untouched = 12345;
constexpr int PageArrow = 16;
constexpr int FullView = 17;

class GalleryClicks : public ::testing::Test {
 protected:
  // Some tests also call this by hand to start over between cases. The sizes are non-zero because
  // a back button or thumbnail counts as chosen when its source offset equals its size, so an
  // offset of 0 must not match.
  void SetUp() override {
    ResetGame();
    GameState = StateGallery;
    SceneSprites[0].Width = 148;
    for (int k = 1; k <= 15; ++k) {
      SceneSprites[k].Width = 120;
      SceneSprites[k].Height = 90;
      SceneSprites[k].Handle = Untouched;
    }
    SpriteSlot& arrow = SceneSprites[PageArrow];
    arrow.X = 395;
    arrow.Y = 318;
    arrow.Width = 18;
    arrow.Height = 30;
    arrow.SrcX = 18;
    SceneSprites[FullView].Handle = Untouched;
  }
  EmptyFolder folder_;
};

TEST_F(GalleryClicks, PageArrowActsOnlyStrictlyInside) {
  struct Case {
    int x, y;
    bool inside;
  };
  // The arrow spans x 395 to 413 (395 + 18) and y 318 to 348 (318 + 30). The edges themselves
  // miss, so hits run from 396 to 412 and from 319 to 347; the cases sit on both sides of each
  // edge.
  const Case cases[] = {
      {395, 319, false}, {396, 319, true},  {413, 330, false}, {412, 330, true},
      {400, 318, false}, {400, 348, false}, {412, 347, true},  {396, 347, true},
  };
  for (const Case& c : cases) {
    // A hit turns the page and plays a sound, so without a fresh start the next case would begin
    // on the second page.
    SetUp();
    ClickGallery(c.x, c.y);
    const std::string what = "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
    EXPECT_EQ(PhaseStep, c.inside ? 1 : 0) << what;
    EXPECT_EQ(SceneSprites[PageArrow].SrcX, c.inside ? 0 : 18) << what;
    EXPECT_EQ(SoundsPlayed(), c.inside ? Sounds{".\\WAV\\04.wav"} : Sounds{}) << what;
    // Without pictures a page switch leaves -1 in every thumbnail; it is not fatal.
    EXPECT_EQ(SceneSprites[8].Handle, c.inside ? -1 : Untouched) << what;
    EXPECT_EQ(QuitRequested, 0) << what;
  }
}

TEST_F(GalleryClicks, TwoArrowClicksBringBackTheFirstPage) {
  ClickGallery(400, 330);
  EXPECT_EQ(PhaseStep, 1);
  EXPECT_EQ(SceneSprites[PageArrow].SrcX, 0) << "second-page frame";
  ClickGallery(400, 330);
  EXPECT_EQ(PhaseStep, 0);
  EXPECT_EQ(SceneSprites[PageArrow].SrcX, 18) << "first-page frame";
  EXPECT_EQ(SoundsPlayed(), (Sounds{".\\WAV\\04.wav", ".\\WAV\\04.wav"}));
  // The two pages are numbered 0 and 1. With 2 the same click inside the arrow must leave the
  // page, the frame and the sound list as the second click left them.
  PhaseStep = 2;
  ClickGallery(400, 330);
  EXPECT_EQ(PhaseStep, 2) << "no page 2";
  EXPECT_EQ(SceneSprites[PageArrow].SrcX, 18);
  EXPECT_EQ(SoundsPlayed().size(), 2u) << "no sound for an unknown page";
}

TEST_F(GalleryClicks, FullViewThatCannotBeLoaded) {
  // An SrcY equal to the slot's Height of 90 marks thumbnail 5 as chosen. The click at (0, 0)
  // misses the arrow, so the page stays out of this test.
  SceneSprites[5].SrcY = 90;
  ClickGallery(0, 0);
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_EQ(SceneSprites[FullView].Handle, -1) << "slot 17 holds the failure";
  EXPECT_EQ(SceneSprites[FullView].DrawState, 0) << "full view stays hidden";
  EXPECT_EQ(PictureViewOpen, 0);
}

// Once a picture has been opened no other opens: not even a load is tried.
TEST_F(GalleryClicks, SecondFullViewRefused) {
  PictureViewOpen = 1;
  SceneSprites[FullView].DrawState = 1;
  SceneSprites[5].SrcY = 90;
  ClickGallery(400, 330);
  EXPECT_EQ(SceneSprites[FullView].Handle, Untouched) << "no second picture";
  EXPECT_EQ(QuitRequested, 0) << "no load tried";
  EXPECT_EQ(PhaseStep, 1) << "the page arrow behind the full view still acts";
  EXPECT_EQ(SoundsPlayed(), Sounds{".\\WAV\\04.wav"});
}

TEST_F(GalleryClicks, ThumbnailCountsByItsOwnHeight) {
  SceneSprites[5].SrcY = 39;  // a button's lit row is not a chosen thumbnail
  // An SrcX equal to the Width chooses a thumbnail in the minigame select, but not here: the
  // gallery goes by SrcY.
  SceneSprites[6].SrcX = 120;
  ClickGallery(0, 0);
  EXPECT_EQ(SceneSprites[FullView].Handle, Untouched);
  EXPECT_EQ(QuitRequested, 0);
}

class SelectClicks : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGame();
    GameState = StateGameSelect;
    CurrentMinigame = 3;
    SceneSprites[0].Width = 148;
    for (int k = 1; k <= 8; ++k) SceneSprites[k].Width = 200;
  }
  EmptyFolder folder_;
};

TEST_F(SelectClicks, LowestChosenThumbnailWins) {
  SceneSprites[5].SrcX = 200;
  SceneSprites[3].SrcX = 200;
  SceneSprites[8].SrcX = 200;
  ClickGameSelect(0, 0);
  EXPECT_EQ(CurrentMinigame, 3) << "slot 3 before 5 and 8";
  EXPECT_EQ(GameState, StateGameIntro);
  EXPECT_EQ(QuitRequested, 1) << "the intro was loaded (its picture is missing)";
  EXPECT_TRUE(SoundsPlayed().empty()) << "the select plays no sound";

  SetUp();
  // SetUp leaves CurrentMinigame at 3, so a result of 7 shows that the click stored the chosen
  // slot's number.
  SceneSprites[7].SrcX = 200;
  ClickGameSelect(0, 0);
  EXPECT_EQ(CurrentMinigame, 7);
  EXPECT_EQ(GameState, StateGameIntro);
}

TEST_F(SelectClicks, NothingChosenDoesNothing) {
  // One short of the Width of 200: the offset must match exactly.
  SceneSprites[2].SrcX = 199;
  ClickGameSelect(0, 0);
  EXPECT_EQ(GameState, StateGameSelect);
  EXPECT_EQ(CurrentMinigame, 3);
  EXPECT_EQ(QuitRequested, 0) << "nothing loaded";
}

}  // namespace
