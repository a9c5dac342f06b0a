// DrawSprites judged by the pixels of the back screen: the backdrop rule, the layers and their
// order, blending, rotation, stretching, transparency, clipping and invalid handles.

#include <gtest/gtest.h>

#include "Game.h"
#include "Headless.h"
#include "TestPictures.h"

namespace {

// Colours are 0xRRGGBB. Grey has 128 in each channel, so it differs both from a cleared pixel and
// from a drawn black one.
constexpr std::uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF;
constexpr std::uint32_t Grey = 0x808080;

// A slot drawn by the region draw with every field given.
SpriteSlot Slot(ImageHandle handle, int x, int y, int width, int height, int drawState = 1) {
  // Value-initialised, so fields not set below, such as Angle, SrcX, SrcY, ExtraWidth and
  // ExtraHeight, start at zero and a test sets just the one it examines.
  SpriteSlot slot{};
  slot.Handle = handle;
  slot.X = x;
  slot.Y = y;
  slot.Width = width;
  slot.Height = height;
  slot.DrawState = drawState;
  slot.Transparent = 1;
  return slot;
}

// param/255 of the new channel over the old, rounded.
std::uint32_t Mix(std::uint32_t src, std::uint32_t dst, int param) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    // Adding 127 before the division rounds to the nearest value. White over grey at 225 gives
    // (255 * 225 + 128 * 30 + 127) / 255 = 240 in each channel.
    const int v = (s * param + d * (255 - param) + 127) / 255;
    out |= static_cast<std::uint32_t>(v) << shift;
  }
  return out;
}

// The tests write straight into the global Backdrop, MinigameSprites and SceneSprites, then read
// single pixels back. SetUp runs before each test, and the tests count on it for slots that draw
// nothing until they are filled.
class DrawSpritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHeadless();
    DeleteAllImages(0);
  }
  // The clear comes first so that a pixel of 0 means nothing was drawn there, or black was. A test
  // that needs older pixels to survive has to call DrawSprites directly.
  void Draw() {
    ClearDrawTarget();
    DrawSprites();
  }
  // Only the mode is judged; param is read because ReadBlendState returns both. A mode left
  // blended would carry over into whatever is drawn next.
  void ExpectBlendRestored() {
    int mode = -1, param = -1;
    ReadBlendState(&mode, &param);
    EXPECT_EQ(mode, BlendOpaque) << "blend mode after DrawSprites";
  }
  void SetBackdrop(ImageHandle handle, int drawState) {
    Backdrop.Handle = handle;
    Backdrop.Width = ScreenWidth;
    Backdrop.Height = ScreenHeight;
    Backdrop.DrawState = drawState;
  }
};

TEST_F(DrawSpritesTest, BackdropIsDrawnOnlyWithDrawStateOne) {
  const ImageHandle grey = MakeSolidPicture(ScreenWidth, ScreenHeight, Grey);
  // On a sprite slot 2, 30 and 255 would select blending and 0 or -1 would hide it. The backdrop
  // has no such range: 1 draws it and the other values leave the screen cleared.
  for (const int drawState : {0, 1, 2, 30, 255, -1}) {
    SetBackdrop(grey, drawState);
    Draw();
    EXPECT_EQ(ScreenPixel(320, 240), drawState == 1 ? Grey : 0u) << "DrawState " << drawState;
  }
  ExpectBlendRestored();
}

TEST_F(DrawSpritesTest, BackdropIsOpaqueEvenWhereBlack) {
  // The backdrop is never drawn transparent: its black half overwrites what the screen held.
  const ImageHandle halfBlack =
      MakePicture(ScreenWidth, ScreenHeight, [](int x, int) { return x < 320 ? 0u : Green; });
  SetBackdrop(halfBlack, 1);
  // Pixels are stored row by row, so row * ScreenWidth + column addresses (10, 10), the point read
  // below.
  BackScreenPixels()[10 * ScreenWidth + 10] = Red;  // without clearing: black must overwrite it
  DrawSprites();
  EXPECT_EQ(ScreenPixel(10, 10), 0u) << "the backdrop draws its black pixels";
  EXPECT_EQ(ScreenPixel(400, 10), Green);
}

// Opacity is 255 - DrawState with a floor of zero: 30 gives 225, 254 gives 1, and 300 would give
// -45 but counts as 0, leaving the grey untouched.
TEST_F(DrawSpritesTest, BlendedSlotsMixAtTwoHundredFiftyFiveMinusDrawState) {
  const ImageHandle grey = MakeSolidPicture(ScreenWidth, ScreenHeight, Grey);
  const ImageHandle white = MakeSolidPicture(50, 50, White);
  SetBackdrop(grey, 1);
  struct Case {
    int drawState;
    int opacity;
  };
  for (const Case c :
       {Case{2, 253}, Case{30, 225}, Case{180, 75}, Case{254, 1}, Case{255, 0}, Case{300, 0}}) {
    // One slot in each layer with the same DrawState. They cover columns 100 to 149 and 300 to
    // 349, so neither affects the other's sample at x 110 or 310.
    MinigameSprites[3] = Slot(white, 100, 100, 50, 50, c.drawState);
    SceneSprites[4] = Slot(white, 300, 100, 50, 50, c.drawState);
    Draw();
    const std::uint32_t expected = Mix(White, Grey, c.opacity);
    for (const int x : {110, 310}) {
      const std::uint32_t got = ScreenPixel(x, 110);
      for (int shift = 0; shift <= 16; shift += 8) {
        // Each channel may differ by one step, since the blend may round differently from Mix. For
        // DrawState 30 the expected 240 accepts 239 to 241.
        EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF),
                    static_cast<int>((expected >> shift) & 0xFF), 1)
            << "DrawState " << c.drawState << " at x " << x;
      }
    }
    ExpectBlendRestored();
  }
}

TEST_F(DrawSpritesTest, InvalidHandlesDrawNothingAndBlendedOnesRestoreTheMode) {
  const ImageHandle red = MakeSolidPicture(20, 20, Red);
  // The order matters: red must be loaded and deleted before green is loaded. If green received
  // the old handle, the slots below that hold red would draw green squares, so the assertion stops
  // the test first.
  DeleteAllImages(0);
  const ImageHandle green = MakeSolidPicture(20, 20, Green);  // loaded after the deletion
  ASSERT_NE(red, green) << "handles are never reused";
  MinigameSprites[0] = Slot(red, 10, 10, 20, 20, 1);  // deleted
  MinigameSprites[1] = Slot(-1, 40, 10, 20, 20, 1);   // failed load
  // A blended slot sets the blend mode before its picture can fail to draw, so this one checks
  // that the failure does not leave the mode changed.
  SceneSprites[0] = Slot(red, 70, 10, 20, 20, 30);    // deleted and blended
  SceneSprites[1] = Slot(green, 100, 10, 20, 20, 1);  // drawing goes on after them
  Draw();
  EXPECT_EQ(ScreenPixel(15, 15), 0u);
  EXPECT_EQ(ScreenPixel(45, 15), 0u);
  EXPECT_EQ(ScreenPixel(75, 15), 0u);
  EXPECT_EQ(ScreenPixel(105, 15), Green);
  ExpectBlendRestored();
}

// An opaque minigame slot with an angle is placed by its centre, while an unturned one is placed
// by its top-left corner. The same X and Y therefore cover different pixels, which is how the
// samples tell the two apart.
TEST_F(DrawSpritesTest, AngleTurnsOnlyUnblendedMinigameSlots) {
  // A 40 x 20 picture, red on the left half and blue on the right.
  const ImageHandle arrow = MakePicture(40, 20, [](int x, int) { return x < 20 ? Red : Blue; });
  SpriteSlot turned = Slot(arrow, 200, 200, 40, 20, 1);
  turned.Angle = 90;

  // Turned a quarter clockwise about (200, 200): 20 wide, 40 high, the right half now below.
  MinigameSprites[0] = turned;
  Draw();
  EXPECT_EQ(ScreenPixel(200, 190), Red) << "left half turned upwards";
  EXPECT_EQ(ScreenPixel(200, 210), Blue) << "right half turned downwards";
  // The turned picture spans columns 190 to 209 and rows 180 to 219, so this point lies just
  // inside its top. A picture centred here but left unturned would start at row 190 and miss it.
  EXPECT_EQ(ScreenPixel(195, 181), Red) << "inside the turned rectangle";
  EXPECT_EQ(ScreenPixel(215, 200), 0u) << "beyond the turned width";
  EXPECT_EQ(ScreenPixel(200, 225), 0u) << "the unturned rectangle is not drawn";

  // Blended: drawn unturned with its top-left corner at (X, Y).
  MinigameSprites[0].DrawState = 30;
  Draw();
  EXPECT_NE(ScreenPixel(205, 205), 0u) << "blended slot drawn at its top-left corner";
  EXPECT_EQ(ScreenPixel(200, 190), 0u) << "blended slot not turned";
  ExpectBlendRestored();

  // The scene layer never reads Angle.
  MinigameSprites[0] = SpriteSlot{};
  SceneSprites[0] = turned;
  Draw();
  // Unturned from (200, 200), x 205 is picture column 5 in the red half and x 235 is column 35 in
  // the blue half.
  EXPECT_EQ(ScreenPixel(205, 205), Red);
  EXPECT_EQ(ScreenPixel(235, 205), Blue);
  EXPECT_EQ(ScreenPixel(200, 190), 0u);
}

// The width becomes Width + ExtraWidth and the left edge moves by ExtraWidth / 2, truncated toward
// zero. With 5, the slot starts at 100 - 2 = 98 and is 15 wide, ending at 112. With -5 it starts
// at 102 and is 5 wide, ending at 106.
TEST_F(DrawSpritesTest, ExtraWidthSplitsAroundTheSlot) {
  const ImageHandle white = MakeSolidPicture(10, 10, White);
  struct Case {
    int extraWidth;
    int firstColumn;  // first drawn screen column
    int lastColumn;   // last drawn screen column
  };
  for (const Case c : {Case{5, 98, 112}, Case{-5, 102, 106}, Case{4, 98, 111}, Case{0, 100, 109}}) {
    for (const bool sceneLayer : {false, true}) {
      // Both layers are emptied each round, since the slot filled in the previous round may belong
      // to the other layer and would still be drawn.
      MinigameSprites[0] = SpriteSlot{};
      SceneSprites[0] = SpriteSlot{};
      SpriteSlot& slot = sceneLayer ? SceneSprites[0] : MinigameSprites[0];
      slot = Slot(white, 100, 50, 10, 10, 1);
      slot.ExtraWidth = c.extraWidth;
      Draw();
      // Four samples pin both edges: the columns just outside must be empty and the first and last
      // columns filled, so an error of one pixel on either side shows.
      EXPECT_EQ(ScreenPixel(c.firstColumn - 1, 55), 0u) << "ExtraWidth " << c.extraWidth;
      EXPECT_EQ(ScreenPixel(c.firstColumn, 55), White) << "ExtraWidth " << c.extraWidth;
      EXPECT_EQ(ScreenPixel(c.lastColumn, 55), White) << "ExtraWidth " << c.extraWidth;
      EXPECT_EQ(ScreenPixel(c.lastColumn + 1, 55), 0u) << "ExtraWidth " << c.extraWidth;
    }
  }
}

TEST_F(DrawSpritesTest, ExtraHeightStretchesTheWholePicture) {
  // Top half red, bottom half blue; SrcY plays no part in a stretched draw.
  const ImageHandle split = MakePicture(10, 10, [](int, int y) { return y < 5 ? Red : Blue; });
  // Ten rows grow to twenty, half of the growth above and half below: rows 95 to 114. Each picture
  // row covers two screen rows, so red turns to blue between rows 104 and 105.
  SceneSprites[2] = Slot(split, 100, 100, 10, 10, 1);
  SceneSprites[2].ExtraHeight = 10;
  // If SrcY were honoured, the draw would start in the blue half and the red checks below would
  // fail.
  SceneSprites[2].SrcY = 5;
  Draw();
  EXPECT_EQ(ScreenPixel(105, 95), Red) << "grown by 5 rows at the top";
  EXPECT_EQ(ScreenPixel(105, 104), Red);
  EXPECT_EQ(ScreenPixel(105, 105), Blue);
  EXPECT_EQ(ScreenPixel(105, 114), Blue) << "grown by 5 rows at the bottom";
  EXPECT_EQ(ScreenPixel(105, 115), 0u);
}

TEST_F(DrawSpritesTest, PureBlackIsSkippedOnlyWithTransparent) {
  const ImageHandle grey = MakeSolidPicture(ScreenWidth, ScreenHeight, Grey);
  // A red square with a 10 x 10 black hole in the middle. Offset 15 from the slot's corner samples
  // the hole and offset 5 samples the rim.
  const ImageHandle ring = MakePicture(
      30, 30, [](int x, int y) { return (x >= 10 && x < 20 && y >= 10 && y < 20) ? 0u : Red; });
  const ImageHandle nearBlack = MakeSolidPicture(30, 30, 0x010000);
  SetBackdrop(grey, 1);
  MinigameSprites[0] = Slot(ring, 100, 100, 30, 30, 1);
  SceneSprites[0] = Slot(ring, 200, 100, 30, 30, 1);
  SceneSprites[1] = Slot(ring, 300, 100, 30, 30, 1);
  SceneSprites[1].Transparent = 0;
  // One step of red away from black, to show that the colour match is exact and has no tolerance.
  SceneSprites[2] = Slot(nearBlack, 400, 100, 30, 30, 1);
  Draw();
  EXPECT_EQ(ScreenPixel(115, 115), Grey) << "minigame layer, black skipped";
  EXPECT_EQ(ScreenPixel(105, 105), Red);
  EXPECT_EQ(ScreenPixel(215, 115), Grey) << "scene layer, black skipped";
  EXPECT_EQ(ScreenPixel(315, 115), 0u) << "Transparent 0 draws black";
  EXPECT_EQ(ScreenPixel(415, 115), 0x010000u) << "only pure black is transparent";
}

// A region draw maps screen column x to picture column x - X + SrcX, and rows likewise with Y and
// SrcY. With X 100 and SrcX 30, column 109 reads picture column 39, the last one, and column 110
// would read 40, so nothing is drawn there. With SrcX -5 the picture starts five columns late, at
// 405.
TEST_F(DrawSpritesTest, RegionDrawsClipAtThePictureAndTheScreen) {
  // A 40 x 30 strip of two 20-pixel frames: green then blue.
  const ImageHandle strip = MakePicture(40, 30, [](int x, int) { return x < 20 ? Green : Blue; });
  struct Case {
    const char* what;
    SpriteSlot slot;
    int x, y;
    std::uint32_t expected;
  };
  auto framed = [&](int x, int y, int w, int h, int srcX, int srcY) {
    SpriteSlot s = Slot(strip, x, y, w, h, 1);
    s.SrcX = srcX;
    s.SrcY = srcY;
    return s;
  };
  const Case cases[] = {
      {"second frame", framed(10, 10, 20, 30, 20, 0), 15, 15, Blue},
      {"part past the picture's right edge", framed(100, 10, 20, 30, 30, 0), 109, 15, Blue},
      {"nothing beyond the picture's right edge", framed(100, 10, 20, 30, 30, 0), 110, 15, 0},
      {"nothing below the picture", framed(200, 10, 20, 40, 0, 10), 205, 30, 0},
      {"rows above the end of the picture", framed(200, 10, 20, 40, 0, 10), 205, 29, Green},
      {"SrcX beyond the picture draws nothing", framed(300, 10, 20, 30, 45, 0), 305, 15, 0},
      {"right screen edge", framed(630, 10, 20, 30, 0, 0), 639, 15, Green},
      {"left screen edge", framed(-15, 100, 20, 30, 0, 0), 4, 105, Green},
      {"bottom screen edge", framed(10, 470, 20, 30, 0, 0), 15, 479, Green},
      {"top screen edge, hidden rows", framed(10, -29, 20, 30, 0, 0), 15, 0, Green},
      {"negative SrcX draws from column 0", framed(400, 10, 20, 30, -5, 0), 404, 15, 0},
      {"negative SrcX, picture starts", framed(400, 10, 20, 30, -5, 0), 405, 15, Green},
  };
  for (const Case& c : cases) {
    // Wipes the previous case, so an expected 0 cannot be spoiled by an earlier slot. The minigame
    // layer stays empty throughout.
    for (SpriteSlot& s : SceneSprites) s = SpriteSlot{};
    SceneSprites[0] = c.slot;
    Draw();
    EXPECT_EQ(ScreenPixel(c.x, c.y), c.expected) << c.what;
  }
}

// The backdrop comes first, then the minigame slots, then the scene slots, with higher indexes
// over lower ones. The squares are offset diagonally so that each sample point lies where one more
// square joins the pile.
TEST_F(DrawSpritesTest, LayersDrawInOrder) {
  const ImageHandle red = MakeSolidPicture(20, 20, Red);
  const ImageHandle green = MakeSolidPicture(20, 20, Green);
  const ImageHandle blue = MakeSolidPicture(20, 20, Blue);
  const ImageHandle white = MakeSolidPicture(ScreenWidth, ScreenHeight, White);
  SetBackdrop(white, 1);
  // Slots are filled in the opposite order to their indexes, so the result cannot come from the
  // order of assignment.
  MinigameSprites[29] = Slot(green, 100, 100, 20, 20, 1);
  MinigameSprites[0] = Slot(red, 95, 95, 20, 20, 1);
  SceneSprites[17] = Slot(red, 110, 110, 20, 20, 1);
  SceneSprites[0] = Slot(blue, 105, 105, 20, 20, 1);
  Draw();
  EXPECT_EQ(ScreenPixel(90, 90), White) << "backdrop under everything";
  EXPECT_EQ(ScreenPixel(98, 98), Red) << "minigame slot 0 alone";
  EXPECT_EQ(ScreenPixel(102, 102), Green) << "minigame slot 29 over slot 0";
  EXPECT_EQ(ScreenPixel(107, 107), Blue) << "scene slot 0 over minigame slot 29";
  EXPECT_EQ(ScreenPixel(115, 115), Red) << "scene slot 17 over scene slot 0";
}

// Zero and negative DrawState both hide a slot, in contrast to values above 1, which blend.
TEST_F(DrawSpritesTest, HiddenSlotsAreSkipped) {
  const ImageHandle red = MakeSolidPicture(20, 20, Red);
  MinigameSprites[5] = Slot(red, 10, 10, 20, 20, 0);
  SceneSprites[5] = Slot(red, 40, 10, 20, 20, -3);
  Draw();
  EXPECT_EQ(ScreenPixel(15, 15), 0u);
  EXPECT_EQ(ScreenPixel(45, 15), 0u);
}

// ---------------------------------------------------------------------------------------------
// The strict-inside test and the conventions built on it
// ---------------------------------------------------------------------------------------------

TEST(SlotConventions, StrictInsideTest) {
  // The test is purely geometric: neither the missing picture nor the hidden state keeps a point
  // from counting as inside.
  const SpriteSlot slot = Slot(-1, 100, 200, 50, 40, 0);  // hidden and without a picture
  struct Case {
    int x, y;
    bool inside;
  };
  // The border itself is outside: x must lie from 101 to 149 and y from 201 to 239. So 100 and 150
  // fail for x, and 200 and 240 fail for y.
  for (const Case c :
       {Case{100, 201, false}, Case{101, 201, true}, Case{149, 239, true}, Case{150, 201, false},
        Case{101, 200, false}, Case{101, 240, false}, Case{125, 220, true}, Case{99, 220, false}}) {
    EXPECT_EQ(IsInsideSlot(slot, c.x, c.y), c.inside) << "(" << c.x << ", " << c.y << ")";
  }
  // A slot one pixel wide or high contains no point at all.
  for (int x = 98; x <= 102; ++x) {
    for (int y = 198; y <= 202; ++y) {
      EXPECT_FALSE(IsInsideSlot(Slot(-1, 100, 200, 1, 40), x, y));
      EXPECT_FALSE(IsInsideSlot(Slot(-1, 100, 200, 50, 1), x, y));
    }
  }
}

TEST(SlotConventions, HoverFrameAndDigits) {
  SpriteSlot button = Slot(-1, 553, 436, 77, 39, 0);
  SetHoverFrame(button, 600, 450);
  EXPECT_EQ(button.SrcY, ButtonLitFrame) << "a hidden button still lights";
  // Follows the lit case on purpose: SrcY must be put back to 0 when the pointer leaves, not
  // merely left alone.
  SetHoverFrame(button, 553, 450);
  EXPECT_EQ(button.SrcY, 0) << "its left column is outside";

  SpriteSlot hundreds = Slot(-1, 0, 0, DigitWidth, DigitHeight);
  SpriteSlot tens = hundreds, units = hundreds;
  struct Case {
    int value, h, t, u;
  };
  // Leading zeros are shown, so 60 becomes 0, 6, 0. The same three slots serve each case, so 100
  // after 999 also shows that the tens and units return to 0.
  for (const Case c : {Case{0, 0, 0, 0}, Case{60, 0, 6, 0}, Case{141, 1, 4, 1}, Case{999, 9, 9, 9},
                       Case{100, 1, 0, 0}}) {
    ShowThreeDigits(hundreds, tens, units, c.value);
    // Each digit selects a cell of the digit strip by its left column: for 141 the tens slot
    // starts at 4 * DigitWidth.
    EXPECT_EQ(hundreds.SrcX, c.h * DigitWidth) << c.value;
    EXPECT_EQ(tens.SrcX, c.t * DigitWidth) << c.value;
    EXPECT_EQ(units.SrcX, c.u * DigitWidth) << c.value;
  }
}

}  // namespace
