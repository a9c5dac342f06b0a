// The kit's draws on their own: blending arithmetic, alpha pictures, mirroring, nearest-pixel
// stretching and rotation with scale, and the clearing of the back screen. The mixing tests run
// once at each width of the row loops that this processor has.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Headless.h"
#include "TestPictures.h"

// A width's name in the test names and messages.
static void PrintTo(DrawWidth width, std::ostream* out) {
  *out << (width == DrawWidth::Scalar ? "Scalar" : width == DrawWidth::Sse2 ? "Sse2" : "Avx2");
}

namespace {

class KitDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHeadless();
    DeleteAllImages(0);
  }
};

// The same at one width of the row loops; a width the processor cannot run is skipped.
class KitDrawWidthTest : public KitDrawTest, public ::testing::WithParamInterface<DrawWidth> {
 protected:
  void SetUp() override {
    KitDrawTest::SetUp();
    if (!ForceDrawWidth(GetParam())) GTEST_SKIP() << "this processor cannot run the width";
  }
  void TearDown() override { ForceDrawWidth(DrawWidth::Automatic); }
};

// ---------------------------------------------------------------------------------------------
// Exact mixing over long rows: a 37-pixel picture, so that the eight-pixel body, the four-pixel
// body and the one-pixel tail all run, drawn over a known screen and checked pixel by pixel
// against the mix worked out here.
// ---------------------------------------------------------------------------------------------

// Channel values where rounding and overflow show: both ends, the middle, their neighbours and a
// few between.
constexpr int Channels[] = {0, 1, 2, 3, 0x10, 0x20, 0x30, 64, 127, 128, 129, 200, 253, 254, 255};
constexpr int ChannelCount = static_cast<int>(std::size(Channels));
constexpr int PictureWidth = 37;
constexpr int PictureHeight = ChannelCount;  // every screen value under every picture column
constexpr int Top = 100;                     // the screen row the picture's first row lands on

// A channel value for an index that may run past the table.
std::uint32_t ChannelAt(int index) {
  return static_cast<std::uint32_t>(Channels[index % ChannelCount]);
}

// The test picture: its three channels take different values, alpha runs through the table, and
// a scattered few pixels are pure black (with their alpha kept).
std::uint32_t SourcePixel(int x, int y) {
  const std::uint32_t alpha = ChannelAt(2 * x + y) << 24;
  if ((x + 3 * y) % 11 == 4) return alpha;
  return alpha | ChannelAt(x) << 16 | ChannelAt(x + 5) << 8 | ChannelAt(x + 10);
}

// The screen under it: for any picture column, the rows go through every value.
std::uint32_t ScreenValue(int x, int y) {
  return ChannelAt(y + 2 * x) << 16 | ChannelAt(y + 2 * x + 4) << 8 | ChannelAt(y + 2 * x + 9);
}

// x / 255 rounded to nearest (never a tie: 255 is odd).
int RoundedBy255(int x) {
  return static_cast<int>(std::lround(x / 255.0));
}

// a/255 of s plus the rest of d, per channel, each rounded to nearest.
std::uint32_t ExactMix(std::uint32_t s, std::uint32_t d, int a) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
    out |= static_cast<std::uint32_t>(RoundedBy255(sc * a + dc * (255 - a))) << shift;
  }
  return out;
}

// What a draw asks for: the picture's kind, the transparency flag and whether it is blended.
struct MixCase {
  const char* name;
  bool alphaPicture;
  int transparent;
  bool blended;
};

constexpr MixCase MixCases[] = {
    {"copy", false, 0, false},
    {"black key", false, 1, false},
    {"uniform blend", false, 0, true},
    {"blend with the black key", false, 1, true},
    {"picture alpha", true, 1, false},
    {"picture alpha and blend", true, 1, true},
    {"alpha picture copied", true, 0, false},
    {"alpha picture blended uniformly", true, 0, true},
};

// A pixel's opacity in a draw: its own (full, the black key's or its alpha) scaled by the blend.
int PixelOpacity(const MixCase& mix, std::uint32_t source, int param) {
  int own = 255;
  if (mix.transparent && mix.alphaPicture) own = static_cast<int>(source >> 24);
  if (mix.transparent && !mix.alphaPicture) own = (source & 0xFFFFFF) != 0 ? 255 : 0;
  return mix.blended ? RoundedBy255(own * param) : own;
}

// Where the picture goes and through which draw.
enum class Through { Region, MirroredRegion, Stretched, Rotated, MirroredRotated };

struct Placement {
  const char* name;
  Through through;
  int x;      // screen column of the part's first column (clipped or not)
  int srcX;   // first picture column of the part
  int width;  // columns of the part
};

constexpr Placement MainPlacement = {"whole row at column 3", Through::Region, 3, 0, PictureWidth};

constexpr Placement Placements[] = {
    MainPlacement,
    {"part from picture column 3", Through::Region, 101, 3, 31},
    {"clipped by the left edge", Through::Region, -6, 0, PictureWidth},
    {"clipped by the right edge", Through::Region, ScreenWidth - 30, 0, PictureWidth},
    {"mirrored", Through::MirroredRegion, 200, 0, PictureWidth},
    {"mirrored part clipped by the left edge", Through::MirroredRegion, -5, 2, 33},
    {"mirrored, clipped by the right edge", Through::MirroredRegion, ScreenWidth - 21, 0,
     PictureWidth},
    {"stretched to its own size", Through::Stretched, 300, 0, PictureWidth},
    {"stretched, clipped by the left edge", Through::Stretched, -9, 0, PictureWidth},
    {"rotated by nothing", Through::Rotated, 400, 0, PictureWidth},
    {"rotated by nothing, mirrored", Through::MirroredRotated, 500, 0, PictureWidth},
};

// The picture column that screen column x shows, or -1 for none.
int SourceColumn(const Placement& place, int x) {
  const int i = x - place.x;
  if (x < 0 || x >= ScreenWidth || i < 0 || i >= place.width) return -1;
  const bool mirrored =
      place.through == Through::MirroredRegion || place.through == Through::MirroredRotated;
  return mirrored ? place.srcX + place.width - 1 - i : place.srcX + i;
}

void DrawPlaced(const Placement& place, ImageHandle picture, int transparent) {
  switch (place.through) {
    case Through::Region:
    case Through::MirroredRegion:
      DrawImageRegion(place.x, Top, place.srcX, 0, place.width, PictureHeight, picture, transparent,
                      place.through == Through::MirroredRegion);
      break;
    case Through::Stretched:
      DrawImageStretched(place.x, Top, place.x + PictureWidth, Top + PictureHeight, picture,
                         transparent);
      break;
    case Through::Rotated:
    case Through::MirroredRotated:
      // At scale 1 and no turn, centred so that every screen pixel's centre falls inside a
      // picture pixel: the picture lands unchanged at (x, Top).
      DrawImageRotated(place.x + (PictureWidth + 1) / 2, Top + (PictureHeight + 1) / 2, 1.0, 0.0,
                       picture, transparent, place.through == Through::MirroredRotated);
      break;
  }
}

// Draws the picture as placed over the known screen and checks every pixel of the rows around
// it, a few columns to either side included; false, with a failure, at the first wrong one.
bool DrawsExactly(ImageHandle picture, const MixCase& mix, const Placement& place, int param) {
  const int left = std::max(place.x - 8, 0);
  const int right = std::min(place.x + place.width + 8, ScreenWidth);
  std::uint32_t* screen = BackScreenPixels();
  for (int y = Top - 1; y <= Top + PictureHeight; ++y) {
    for (int x = left; x < right; ++x) screen[y * ScreenWidth + x] = ScreenValue(x, y);
  }
  SelectBlendMode(mix.blended ? BlendAlpha : BlendOpaque, param);
  DrawPlaced(place, picture, mix.transparent);
  SelectBlendMode(BlendOpaque, 0);
  for (int y = Top - 1; y <= Top + PictureHeight; ++y) {
    for (int x = left; x < right; ++x) {
      const int column = SourceColumn(place, x);
      const int row = y - Top;
      std::uint32_t expected = ScreenValue(x, y);
      if (column >= 0 && row >= 0 && row < PictureHeight) {
        std::uint32_t source = SourcePixel(column, row);
        if (!mix.alphaPicture) source |= 0xFF000000u;
        expected = ExactMix(source, expected, PixelOpacity(mix, source, param));
      }
      const std::uint32_t got = ScreenPixel(x, y);
      if (got != expected) {
        ADD_FAILURE() << std::hex << "screen (" << std::dec << x << ", " << y << ") is " << std::hex
                      << got << ", not " << expected << std::dec << ": " << mix.name << ", "
                      << place.name << ", opacity " << param;
        return false;
      }
    }
  }
  return true;
}

// Each mix at every opacity (255 alone when not blended), drawn at the given placements.
template <std::size_t count>
void ExpectExactMixes(const Placement (&placements)[count]) {
  const ImageHandle plain = MakePicture(PictureWidth, PictureHeight, SourcePixel);
  const ImageHandle withAlpha = MakePicture(PictureWidth, PictureHeight, SourcePixel, true);
  for (const MixCase& mix : MixCases) {
    const ImageHandle picture = mix.alphaPicture ? withAlpha : plain;
    for (const Placement& place : placements) {
      for (int param = mix.blended ? 0 : 255; param <= 255; ++param) {
        if (!DrawsExactly(picture, mix, place, param)) return;
      }
    }
  }
}

TEST_P(KitDrawWidthTest, BlendingRoundsEveryChannelExactly) {
  const Placement main[] = {MainPlacement};
  ExpectExactMixes(main);
}

TEST_P(KitDrawWidthTest, ClippedMirroredStretchedAndRotatedRowsMixTheRightPixels) {
  ExpectExactMixes(Placements);
}

TEST_P(KitDrawWidthTest, BlendedDrawsMixBlackUnlessKeyed) {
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

TEST_P(KitDrawWidthTest, AlphaPicturesUseTheirAlphaOnlyWhenTransparent) {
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

TEST_P(KitDrawWidthTest, MirroredRegionFlipsThePart) {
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

INSTANTIATE_TEST_SUITE_P(Widths, KitDrawWidthTest,
                         ::testing::Values(DrawWidth::Scalar, DrawWidth::Sse2, DrawWidth::Avx2),
                         [](const ::testing::TestParamInfo<DrawWidth>& info) {
                           return ::testing::PrintToString(info.param);
                         });

}  // namespace
