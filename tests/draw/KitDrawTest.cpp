// The kit's draws on their own: blending arithmetic, alpha pictures, mirroring, nearest-pixel
// stretching and rotation with scale, and the clearing of the back screen.

#include <gtest/gtest.h>

#include "Headless.h"
#include "TestPictures.h"

namespace {

class KitDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHeadless();
    DeleteAllImages(0);
  }
};

TEST_F(KitDrawTest, BlendingRoundsEveryChannelExactly) {
  // Every opacity against a spread of channel values: param/255 of the new pixel plus the rest
  // of the old one, rounded to nearest.
  const std::uint32_t sources[] = {0xFFFFFF, 0x010203, 0x80FF7F, 0xFE01FD};
  const std::uint32_t targets[] = {0x000001, 0xFFFFFF, 0x7F8081, 0x102030};
  for (const std::uint32_t src : sources) {
    const ImageHandle picture = MakeSolidPicture(1, 1, src);
    for (const std::uint32_t dst : targets) {
      for (int param = 0; param <= 255; param += 3) {
        BackScreenPixels()[0] = dst;
        SelectBlendMode(BlendAlpha, param);
        DrawImageRegion(0, 0, 0, 0, 1, 1, picture, 0, 0);
        SelectBlendMode(BlendOpaque, 0);
        const std::uint32_t got = ScreenPixel(0, 0);
        for (int shift = 0; shift <= 16; shift += 8) {
          const int s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
          const int expected = (s * param + d * (255 - param) + 127) / 255;
          ASSERT_EQ(static_cast<int>((got >> shift) & 0xFF), expected)
              << std::hex << "src " << src << " dst " << dst << std::dec << " param " << param;
        }
      }
    }
  }
}

TEST_F(KitDrawTest, BlendedDrawsMixBlackUnlessKeyed) {
  // 13 pixels wide, so that both the many-pixel loops and the single-pixel tails are used; the
  // left half black, the right half white.
  const ImageHandle halves =
      MakePicture(13, 1, [](int x, int) { return x < 6 ? 0x000000u : 0xFFFFFFu; });
  for (const int transparent : {0, 1}) {
    for (int x = 0; x < 13; ++x) BackScreenPixels()[x] = 0x808080;
    SelectBlendMode(BlendAlpha, 128);
    DrawImageRegion(0, 0, 0, 0, 13, 1, halves, transparent, 0);
    SelectBlendMode(BlendOpaque, 0);
    for (int x = 0; x < 13; ++x) {
      const std::uint32_t expected = x >= 6 ? 0xC0C0C0u : transparent ? 0x808080u : 0x404040u;
      EXPECT_EQ(ScreenPixel(x, 0), expected) << "column " << x << ", transparent " << transparent;
    }
  }
}

TEST_F(KitDrawTest, BlendParameterIsClamped) {
  const ImageHandle white = MakeSolidPicture(1, 1, 0xFFFFFF);
  for (const int param : {-40, 300}) {
    BackScreenPixels()[0] = 0x202020;
    SelectBlendMode(BlendAlpha, param);
    DrawImageRegion(0, 0, 0, 0, 1, 1, white, 0, 0);
    EXPECT_EQ(ScreenPixel(0, 0), param < 0 ? 0x202020u : 0xFFFFFFu) << "param " << param;
  }
  SelectBlendMode(BlendOpaque, 0);
}

TEST_F(KitDrawTest, AlphaPicturesUseTheirAlphaOnlyWhenTransparent) {
  // Column 0 fully transparent, column 1 half, column 2 opaque, all red.
  const ImageHandle fading = MakePicture(
      3, 1,
      [](int x, int) {
        return (x == 0 ? 0u : x == 1 ? 0x80000000u : 0xFF000000u) | 0xFF0000;
      },
      true);
  for (int x = 0; x < 3; ++x) BackScreenPixels()[x] = 0x0000FF;
  DrawImageRegion(0, 0, 0, 0, 3, 1, fading, 1, 0);
  EXPECT_EQ(ScreenPixel(0, 0), 0x0000FFu) << "alpha 0 leaves the screen";
  EXPECT_EQ(ScreenPixel(1, 0), 0x80007Fu) << "alpha 128 mixes half and half";
  EXPECT_EQ(ScreenPixel(2, 0), 0xFF0000u) << "alpha 255 covers";
  DrawImageRegion(0, 0, 0, 0, 3, 1, fading, 0, 0);
  EXPECT_EQ(ScreenPixel(0, 0), 0xFF0000u) << "without the transparency flag every pixel is drawn";
}

TEST_F(KitDrawTest, MirroredRegionFlipsThePart) {
  const ImageHandle ramp = MakePicture(8, 1, [](int x, int) { return 0x000010u * (x + 1); });
  DrawImageRegion(10, 0, 2, 0, 4, 1, ramp, 0, 1);  // columns 2..5, flipped
  EXPECT_EQ(ScreenPixel(10, 0), 0x000060u);
  EXPECT_EQ(ScreenPixel(13, 0), 0x000030u);
  EXPECT_EQ(ScreenPixel(14, 0), 0u);
  // Mirrored and clipped by the screen's left edge: the columns that remain are the flipped ones.
  DrawImageRegion(-2, 5, 2, 0, 4, 1, ramp, 0, 1);
  EXPECT_EQ(ScreenPixel(0, 5), 0x000040u);
  EXPECT_EQ(ScreenPixel(1, 5), 0x000030u);
}

TEST_F(KitDrawTest, StretchSamplesTheNearestPixel) {
  // Two columns, black-free: red then blue, stretched to 10 pixels: 5 of each.
  const ImageHandle two =
      MakePicture(2, 1, [](int x, int) { return x == 0 ? 0xFF0000u : 0x0000FFu; });
  DrawImageStretched(0, 0, 10, 3, two, 0);
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(ScreenPixel(x, 2), x < 5 ? 0xFF0000u : 0x0000FFu) << "column " << x;
  }
  EXPECT_EQ(ScreenPixel(10, 0), 0u) << "right edge exclusive";
  EXPECT_EQ(ScreenPixel(0, 3), 0u) << "bottom edge exclusive";
  EXPECT_EQ(DrawImageStretched(20, 0, 20, 5, two, 0), 0) << "an empty rectangle is no failure";
  EXPECT_EQ(ScreenPixel(20, 0), 0u);
  EXPECT_EQ(DrawImageStretched(0, 0, 10, 3, 9999, 0), -1) << "invalid handle";
}

TEST_F(KitDrawTest, RotationScalesAboutTheCentre) {
  const ImageHandle square = MakeSolidPicture(10, 10, 0x00FF00);
  // Scale 2 and no turn: 20 x 20 centred on (100, 100).
  DrawImageRotated(100, 100, 2.0, 0.0, square, 0, 0);
  EXPECT_EQ(ScreenPixel(90, 90), 0x00FF00u);
  EXPECT_EQ(ScreenPixel(109, 109), 0x00FF00u);
  EXPECT_EQ(ScreenPixel(89, 100), 0u);
  EXPECT_EQ(ScreenPixel(110, 100), 0u);
  // Turned by 45 degrees the corners stick out along the axes, beyond the unturned half side.
  ClearDrawTarget();
  DrawImageRotated(100, 100, 1.0, 3.14159265358979 / 4, square, 0, 0);
  EXPECT_EQ(ScreenPixel(106, 100), 0x00FF00u) << "corner turned onto the x axis";
  EXPECT_EQ(ScreenPixel(106, 106), 0u) << "the unturned corner is empty";
  // Far off screen: clipped, nothing drawn, no failure.
  EXPECT_EQ(DrawImageRotated(-5000, 100, 1.0, 1.0, square, 0, 0), 0);
  EXPECT_EQ(DrawImageRotated(100, 100, 0.0, 1.0, square, 0, 0), 0) << "zero scale draws nothing";
}

TEST_F(KitDrawTest, ClearFillsBlackAndInvalidTargetsAreRefused) {
  BackScreenPixels()[1234] = 0xABCDEF;
  EXPECT_EQ(ClearDrawTarget(), 0);
  EXPECT_EQ(BackScreenPixels()[1234], 0u);
  EXPECT_EQ(SelectDrawTarget(BackScreen), 0);
  EXPECT_EQ(SelectDrawTarget(7), -1);
}

TEST_F(KitDrawTest, HugeRegionArgumentsDoNotOverflow) {
  const ImageHandle square = MakeSolidPicture(10, 10, 0x00FF00);
  const int extremes[] = {INT32_MIN, -1000000, 1000000, INT32_MAX};
  for (const int a : extremes) {
    for (const int b : extremes) {
      EXPECT_EQ(DrawImageRegion(a, 0, b, 0, 10, 10, square, 1, 0), 0);
      EXPECT_EQ(DrawImageRegion(0, a, 0, b, b, a, square, 0, 1), 0);
    }
  }
}

}  // namespace
