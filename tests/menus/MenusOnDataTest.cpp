// The total-results screen, the minigame select, the gallery and the picture views on the
// stand-in data: what the scenes load, and the clicks that load further scenes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../minigames/PlainFiles.h"
#include "../minigames/TestGame.h"
#include "DemoFolder.h"

namespace {

using Sounds = std::vector<std::string>;

constexpr ImageHandle Untouched = 12345;

class MenusOnData : public ::testing::Test {
 protected:
  // Progress is reset as well as the game, because the gallery reads UnlockTable and one test sets
  // entries in it. Tests that call this again by hand get both resets.
  void SetUp() override {
    ResetGame();
    ResetProgress();
  }
  // As a member it is built before SetUp runs and lives until the test object is destroyed, so
  // repeated SetUp calls within one test work on the same folder.
  DemoFolder folder_;
};

// ---------------------------------------------------------------------------------------------
// Total results
// ---------------------------------------------------------------------------------------------

TEST_F(MenusOnData, TotalResultsShowsItsRowsAndLightsItsButton) {
  LoadScene(SceneTotalResults);
  ASSERT_EQ(QuitRequested, 0);
  EXPECT_TRUE(IsLoaded(Backdrop.Handle)) << "backdrop";
  EXPECT_EQ(Backdrop.DrawState, 1);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_TRUE(IsLoaded(SceneSprites[k].Handle)) << "scene slot " << k;
    EXPECT_EQ(SceneSprites[k].DrawState, 1) << "scene slot " << k;
    EXPECT_EQ(SceneSprites[k].Transparent, 1) << "scene slot " << k;
  }
  // Title rows are 58 high here: the ninth row starts after eight of them, at 8 * 58 = 464.
  EXPECT_EQ(SceneSprites[1].SrcY, 464) << "ninth title row";
  EXPECT_EQ(SceneSprites[9].SrcX, 77) << "second frame of the button strip";
  GameState = StateTotalResults;

  struct Case {
    int x, y;
    bool lit;
  };
  // The pairs bracket the four edges of the button. It lights for x 554 to 629 and y 437 to 474,
  // so the points on the border at 553, 630, 436 and 475 leave it dark.
  const Case hover[] = {
      {553, 450, false}, {554, 450, true}, {629, 450, true}, {630, 450, false},
      {590, 436, false}, {590, 437, true}, {590, 474, true}, {590, 475, false},
  };
  for (const Case& c : hover) {
    FrameWith(c.x, c.y, 0);
    EXPECT_EQ(SceneSprites[9].SrcY, c.lit ? ButtonLitFrame : 0)
        << "mouse at (" << c.x << ", " << c.y << ")";
  }
  // 060 and 000, the values this edition stores in entry 0.
  const int best[3] = {0, 6 * 21, 0};
  // Slots 3 to 5 show the best score and slots 6 to 8 the score. A digit's frame is 21 wide, so
  // digit 6 starts at 6 * 21 = 126 and digit 0 at 0.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(SceneSprites[3 + i].SrcX, best[i]) << "best-score digit " << i;
    EXPECT_EQ(SceneSprites[6 + i].SrcX, 0) << "score digit " << i;
  }

  // The frame in which the mouse reaches the button does not count as a click on it.
  FrameWith(100, 100, 0);
  FrameWith(590, 450, ButtonLeft);
  EXPECT_EQ(GameState, StateTotalResults) << "the button was not lit before the press";
  // The mouse stays on the button with nothing pressed, so the button is already lit when the next
  // press arrives. That press is then accepted.
  FrameWith(590, 450, 0);
  FrameWith(590, 450, ButtonLeft);
  EXPECT_EQ(GameState, StateEpilogue) << "press on the lit button";
  EXPECT_EQ(SoundsPlayed(), Sounds{".\\WAV\\12.wav"});
  EXPECT_EQ(QuitRequested, 0);
  EXPECT_TRUE(IsLoaded(Backdrop.Handle)) << "the epilogue's backdrop";
}

// ---------------------------------------------------------------------------------------------
// Minigame select
// ---------------------------------------------------------------------------------------------

TEST_F(MenusOnData, SelectLoadsAndStartsTheChosenMinigamesIntro) {
  LoadScene(SceneGameSelect);
  ASSERT_EQ(QuitRequested, 0);
  EXPECT_TRUE(IsLoaded(Backdrop.Handle));
  // The back button in slot 0 is drawn with transparency, while the eight thumbnails are opaque.
  for (int k = 0; k <= 8; ++k) {
    EXPECT_TRUE(IsLoaded(SceneSprites[k].Handle)) << "slot " << k;
    EXPECT_EQ(SceneSprites[k].DrawState, 1) << "slot " << k;
    EXPECT_EQ(SceneSprites[k].Transparent, k == 0 ? 1 : 0) << "slot " << k;
  }
  for (int k = 1; k <= 8; ++k) {
    const std::string file = ".\\GDF\\sam" + std::to_string(k) + ".GD";
    EXPECT_TRUE(SamePicture(SceneSprites[k].Handle, file.c_str(), true)) << "slot " << k;
  }
  // The back button lies in the centre cell, which no thumbnail takes.
  for (int k = 1; k <= 8; ++k) {
    EXPECT_FALSE(IsInsideSlot(SceneSprites[k], 320, 240)) << "thumbnail " << k;
  }
  EXPECT_TRUE(IsInsideSlot(SceneSprites[0], 320, 240));

  GameState = StateGameSelect;
  // Moving SrcX to the slot's own Width is what marks a thumbnail as chosen. The click takes the
  // choice from that frame, so the mouse position (0, 0) passed to it does not matter.
  SceneSprites[6].SrcX = SceneSprites[6].Width;
  ClickGameSelect(0, 0);
  EXPECT_EQ(CurrentMinigame, 6);
  EXPECT_EQ(GameState, StateGameIntro);
  EXPECT_EQ(QuitRequested, 0);
  EXPECT_TRUE(SamePicture(Backdrop.Handle, ".\\GDF\\ma6.GD", false)) << "intro of minigame 6";
  EXPECT_EQ(ScoreBonus, 1) << "minigame 6 was loaded";
}

// The back button loads the title; the thumbnail test then looks at the title's slots.
TEST_F(MenusOnData, SelectBackButtonFallsThroughOntoTheTitle) {
  // Both the back button and thumbnail 2 are marked before one click. The back test runs first and
  // replaces the slots with the title's, so the mark on slot 2 is gone when the thumbnail test
  // reaches it and no minigame starts.
  LoadScene(SceneGameSelect);
  GameState = StateGameSelect;
  SceneSprites[0].SrcX = SceneSprites[0].Width;
  SceneSprites[2].SrcX = SceneSprites[2].Width;  // the title scene resets it
  ClickGameSelect(0, 0);
  EXPECT_EQ(GameState, StateTitle);
  EXPECT_EQ(CurrentMinigame, 0) << "no thumbnail of the title's slots is chosen";
  EXPECT_TRUE(SamePicture(Backdrop.Handle, ".\\GDF\\1-01.GD", true)) << "title backdrop";
}

// ---------------------------------------------------------------------------------------------
// Gallery
// ---------------------------------------------------------------------------------------------

std::string GalleryFile(int pattern, int picture) {
  char name[32];
  // The picture number is padded to two digits: pattern 5 and picture 1 give 5-01.GD, pattern 6
  // and picture 18 give 6-18.GD.
  std::snprintf(name, sizeof name, ".\\GDF\\%d-%02d.GD", pattern, picture);
  return name;
}

// Thumbnail slot k shows picture p, locked or unlocked.
void ExpectThumbnails(int page, const std::string& what) {
  for (int k = 1; k <= 15; ++k) {
    // Pages count from 0 and hold 15 pictures, while pictures count from 1. Slot 3 on page 1 is
    // picture 3 + 15 = 18, whose unlock entry is 17. An entry of 1 selects the unlocked thumbnail,
    // pattern 6; other values select pattern 5.
    const int p = k + 15 * page;
    const int pattern = UnlockTable[p - 1] == 1 ? 6 : 5;
    EXPECT_TRUE(SamePicture(SceneSprites[k].Handle, GalleryFile(pattern, p).c_str(), true))
        << what << ": slot " << k << " shows " << GalleryFile(pattern, p);
  }
}

TEST_F(MenusOnData, GalleryThumbnailsByUnlockTableOnBothPages) {
  // If the two thumbnails were the same picture, the comparisons below would pass whichever of
  // them a slot held, so the test stops here in that case.
  ASSERT_FALSE(SamePicture(LoadGdImage(".\\GDF\\5-01.GD"), ".\\GDF\\6-01.GD", true))
      << "the stand-in locked and unlocked thumbnails differ";
  // The entries are set before the scene loads because the load picks the thumbnails from them.
  // They light slots 1, 4 and 15 on the first page but 3 and 15 on the second, so a page showing
  // the other page's pictures is noticed.
  for (int p : {1, 4, 15, 18, 30}) UnlockTable[p - 1] = 1;
  LoadScene(SceneGallery);
  ASSERT_EQ(QuitRequested, 0);
  GameState = StateGallery;
  EXPECT_TRUE(IsLoaded(SceneSprites[0].Handle)) << "back button";
  EXPECT_TRUE(SamePicture(SceneSprites[16].Handle, ".\\GDF\\5-00.GD", true)) << "page arrow";
  EXPECT_EQ(SceneSprites[16].SrcX, 18);
  EXPECT_EQ(SceneSprites[17].DrawState, 0) << "no full view";
  EXPECT_EQ(SceneSprites[17].Width, 640);
  ExpectThumbnails(0, "first page");
  // The point lies inside the page arrow. The click has to reload the 15 thumbnails for the new
  // page, and the second click has to bring the first set back.
  ClickGallery(400, 330);
  EXPECT_EQ(PhaseStep, 1);
  ExpectThumbnails(1, "second page");
  ClickGallery(400, 330);
  EXPECT_EQ(PhaseStep, 0);
  ExpectThumbnails(0, "first page again");
  EXPECT_EQ(SoundsPlayed(), (Sounds{".\\WAV\\04.wav", ".\\WAV\\04.wav"}));
}

// A page switch and a chosen thumbnail in one click open the picture of the new page; once
// open, no other picture opens, locked or not.
TEST_F(MenusOnData, GalleryFullViewOfTheNewPageOnce) {
  LoadScene(SceneGallery);
  GameState = StateGallery;
  // Slot 3 is marked while the first page is showing. Because the arrow is handled before the
  // thumbnails, the picture opened is 3 + 15 = 18 and not 3.
  SceneSprites[3].SrcY = SceneSprites[3].Height;
  ClickGallery(400, 330);
  EXPECT_EQ(PhaseStep, 1);
  EXPECT_TRUE(SamePicture(SceneSprites[17].Handle, ".\\GDF\\7-18.GD", true)) << "picture 18";
  EXPECT_EQ(SceneSprites[17].DrawState, 1) << "full view shown";
  EXPECT_EQ(PictureViewOpen, 1);

  // The handle is kept to compare after the next click. Slot 3 is unmarked and slot 9 marked, so a
  // click that still opened pictures would put a different one in slot 17.
  const ImageHandle opened = SceneSprites[17].Handle;
  SceneSprites[3].SrcY = 0;
  SceneSprites[9].SrcY = SceneSprites[9].Height;
  ClickGallery(0, 0);
  EXPECT_EQ(SceneSprites[17].Handle, opened) << "a second full view is refused";

  // A locked picture opens as well: the click does not look at UnlockTable.
  SetUp();
  // The fresh start is needed because a picture is already open, and that alone would make this
  // click refuse another one.
  LoadScene(SceneGallery);
  GameState = StateGallery;
  SceneSprites[2].SrcY = SceneSprites[2].Height;
  ClickGallery(0, 0);
  EXPECT_TRUE(SamePicture(SceneSprites[17].Handle, ".\\GDF\\7-02.GD", true)) << "picture 2";
}

TEST_F(MenusOnData, GalleryFullViewThatCannotBeLoaded) {
  LoadScene(SceneGallery);
  GameState = StateGallery;
  SceneSprites[5].SrcY = SceneSprites[5].Height;
  {
    // The file is hidden for the click alone: the scene has loaded before this block, and the
    // object's life ends with the block, before the results are checked.
    HiddenFile hidden(".\\GDF\\7-05.GD");
    ClickGallery(0, 0);
  }
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_STREQ(FailedLoadName, ".\\GDF\\7-05.GD") << "the file reported";
  EXPECT_STREQ(FailedLoadReason, "no such file in GDF/ (looked for 7-05.GD in any case)");
  EXPECT_EQ(SceneSprites[17].DrawState, 0) << "slot 17 stays hidden";
  EXPECT_EQ(PictureViewOpen, 0);
}

// The back button loads the title, and the page arrow and thumbnail tests then run on the
// title's slots: the arrow's slot 16, which the title does not fill, lies at (0, 0) with the
// gallery's size.
TEST_F(MenusOnData, GalleryBackButtonFallsThroughOntoTheTitle) {
  LoadScene(SceneGallery);
  GameState = StateGallery;
  SceneSprites[0].SrcX = SceneSprites[0].Width;
  // The mouse at (100, 100) lies outside the 18 by 30 area that slot 16 now covers from (0, 0), so
  // the title stays as it was loaded.
  ClickGallery(100, 100);
  EXPECT_EQ(GameState, StateTitle);
  EXPECT_TRUE(SoundsPlayed().empty()) << "the mouse is not on the arrow's old place";
  EXPECT_TRUE(SamePicture(SceneSprites[1].Handle, ".\\GDF\\1-03.GD", true)) << "title slot 1";

  SetUp();
  LoadScene(SceneGallery);
  GameState = StateGallery;
  SceneSprites[0].SrcX = SceneSprites[0].Width;
  // The point (5, 5) is inside that same area, so the click goes on to turn the page. Slot 1 then
  // gets picture 1 + 15 = 16 in its locked form, over the title's own picture.
  ClickGallery(5, 5);
  EXPECT_EQ(GameState, StateTitle);
  EXPECT_EQ(PhaseStep, 1) << "the arrow test found the mouse in slot 16 at (0, 0)";
  EXPECT_EQ(SoundsPlayed(), Sounds{".\\WAV\\04.wav"});
  EXPECT_TRUE(SamePicture(SceneSprites[1].Handle, ".\\GDF\\5-16.GD", true))
      << "the title's slot 1 now holds a thumbnail";
  EXPECT_EQ(PictureViewOpen, 0) << "no title slot is a chosen thumbnail";
}

// ---------------------------------------------------------------------------------------------
// Picture views
// ---------------------------------------------------------------------------------------------

TEST_F(MenusOnData, ViewMenuOpensEachViewAndTheViewsComeBack) {
  for (int k = 1; k <= 6; ++k) {
    SetUp();
    // A non-zero value, so that the reset done by the menu scene can be seen.
    SubState = 3;
    LoadScene(SceneViewMenu);
    ASSERT_EQ(QuitRequested, 0);
    EXPECT_EQ(SubState, 0) << "the menu resets SubState";
    for (int s = 0; s <= 6; ++s) EXPECT_TRUE(IsLoaded(SceneSprites[s].Handle)) << "slot " << s;
    GameState = StateViewMenu;
    SceneSprites[k].SrcX = SceneSprites[k].Width;
    ClickViewMenu(0, 0);
    const std::string what = "thumbnail " + std::to_string(k);
    // The view states follow the menu's state in thumbnail order, so thumbnail k leads to the
    // state k places after it.
    EXPECT_EQ(GameState, StateViewMenu + k) << what;
    EXPECT_EQ(SoundsPlayed(), Sounds{".\\WAV\\00.wav"}) << what;
    const SpriteSlot& back = SceneSprites[10];
    EXPECT_TRUE(SamePicture(back.Handle, ".\\GDF\\3-12.GD", true)) << what << ": back button";
    EXPECT_EQ(back.DrawState, 180) << what;
    EXPECT_EQ(back.SrcX, 154) << what;
    EXPECT_EQ(back.Height, 39) << what;
    // A view draws its full-screen picture from slot 0 and leaves Backdrop unloaded; returning to
    // the menu has to load Backdrop again.
    EXPECT_EQ(SceneSprites[0].DrawState, 1) << what << ": slot 0 shows";
    EXPECT_EQ(SceneSprites[0].Transparent, 0) << what << ": full-screen, opaque";
    EXPECT_FALSE(IsLoaded(Backdrop.Handle)) << what << ": the menu's backdrop is released";

    // The back button of a view counts as pressed when its SrcY equals its Height of 39, unlike
    // the menu's own back button, which goes by SrcX and Width.
    SceneSprites[10].SrcY = 39;
    ClickView(GameState, 0, 0);
    EXPECT_EQ(GameState, StateViewMenu) << what << ": back";
    EXPECT_TRUE(IsLoaded(Backdrop.Handle)) << what << ": menu loaded again";
  }
}

TEST_F(MenusOnData, ViewMenuBackToTheTitle) {
  LoadScene(SceneViewMenu);
  GameState = StateViewMenu;
  SceneSprites[0].SrcX = SceneSprites[0].Width;
  ClickViewMenu(0, 0);
  EXPECT_EQ(GameState, StateTitle);
  EXPECT_TRUE(SoundsPlayed().empty()) << "no sound";
  EXPECT_TRUE(SamePicture(Backdrop.Handle, ".\\GDF\\1-01.GD", true)) << "title backdrop";
}

// Each view's loads: a quit load keeps the menu's state; a go-on load leaves an empty slot.
TEST_F(MenusOnData, ViewLoadsQuitOrGoOn) {
  // Each case hides one file while its scene loads. The slot is the one that file would fill, and
  // quits tells whether its loss ends the program or the scene carries on.
  struct Case {
    int scene;
    const char* file;
    int slot;
    bool quits;
  };
  const Case cases[] = {
      {SceneView2, ".\\GDF\\G3-01.GD", 0, true}, {SceneView2, ".\\GDF\\G3-03.GD", 2, false},
      {SceneView3, ".\\GDF\\G1-03.GD", 2, true}, {SceneView3, ".\\GDF\\G1-10.GD", 5, false},
      {SceneView4, ".\\GDF\\G2-04.GD", 3, true}, {SceneView5, ".\\GDF\\G5-03.GD", 2, true},
      {SceneView6, ".\\GDF\\G4-02.GD", 1, true}, {SceneView6, ".\\GDF\\G4-06.GD", 5, false},
      {SceneView8, ".\\GDF\\G7-08.GD", 7, true}, {SceneView5, ".\\GDF\\3-12.GD", 10, false},
  };
  for (const Case& c : cases) {
    SetUp();
    // With this value in place beforehand, a -1 must come from the failed load, and slots the
    // scene did not reach can be told from filled ones.
    for (SpriteSlot& slot : SceneSprites) slot.Handle = Untouched;
    GameState = StateViewMenu;
    {
      HiddenFile hidden(c.file);
      LoadScene(c.scene);
    }
    const std::string what = "scene " + std::to_string(c.scene) + " without " + c.file;
    EXPECT_EQ(QuitRequested, c.quits ? 1 : 0) << what;
    EXPECT_EQ(SceneSprites[c.slot].Handle, -1) << what;
    // View scenes and view states run in the same order, so the distance from SceneViewMenu also
    // gives the state. The state is changed last, after the loads, which is why a load that quits
    // leaves the menu's state.
    EXPECT_EQ(GameState, c.quits ? StateViewMenu : StateViewMenu + c.scene - SceneViewMenu) << what;
    // After a load that quits, the later slots must be unfilled. After one that goes on, only the
    // back button in slot 10 is checked, since the views fill different numbers of slots. For a
    // failure in slot 10 itself the loop does not run.
    for (int k = c.slot + 1; k <= 10; ++k) {
      const bool filled = IsLoaded(SceneSprites[k].Handle);
      if (c.quits) {
        EXPECT_FALSE(filled) << what << ": slot " << k << " not loaded";
      } else if (k == 10) {
        EXPECT_TRUE(filled) << what << ": back button loaded";
      }
    }
  }
}

// Every picture of the views and menus through its own loader: a blanked bitmap loaded as a
// plain picture fails, a plain picture loaded as a blanked bitmap is left blanked.
TEST_F(MenusOnData, EveryMenuAndViewLoadsThroughItsOwnLoaders) {
  // The highest picture slot of each of the six views, in scene order. The loop adds the index to
  // SceneView2, so the scene values must stay consecutive and in step with this table. The back
  // button in slot 10 is checked separately.
  const int lastSlot[] = {2, 5, 6, 2, 5, 7};
  for (int v = 0; v < 6; ++v) {
    SetUp();
    LoadScene(SceneView2 + v);
    const std::string what = "scene " + std::to_string(SceneView2 + v);
    EXPECT_EQ(QuitRequested, 0) << what;
    for (int k = 0; k <= lastSlot[v]; ++k) {
      EXPECT_TRUE(IsLoaded(SceneSprites[k].Handle)) << what << ": slot " << k;
    }
    EXPECT_TRUE(IsLoaded(SceneSprites[10].Handle)) << what << ": back button";
  }
  // The four menus load one after another with no reset between them and share the two checks that
  // follow.
  LoadScene(SceneTotalResults);
  LoadScene(SceneGameSelect);
  LoadScene(SceneGallery);
  LoadScene(SceneViewMenu);
  EXPECT_EQ(QuitRequested, 0);
  EXPECT_EQ(BlankedPlainFiles(), "") << "plain pictures loaded as they are";
}

}  // namespace
