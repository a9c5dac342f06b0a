// Decoded pixels of a small fixture for every format and variant the kit reads, compared with
// the values the file stands for.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "Kit.h"

namespace {

using Pixels = std::vector<std::uint32_t>;

// The name of the decoder DecodePicture would use, or "" when none recognises the bytes.
std::string RecognisedBy(const Bytes& bytes) {
  // The decoders are asked in list order and the first claim wins. A test that expects a given
  // name therefore also shows that no decoder earlier in the list takes the same bytes.
  for (const PictureDecoder& d : PictureDecoders()) {
    if (d.recognises(bytes)) return d.name;
  }
  return "";
}

// Zero padding keeps the alpha digits in view: a transparent green prints as 0000FF00, not FF00.
// Eight digits and the terminator take 9 of the 16 bytes.
std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}

// Compares every pixel, each channel within `tolerance`.
testing::AssertionResult HasPixels(const Picture& p, int width, int height, const Pixels& expected,
                                   int tolerance = 0) {
  // The size is checked on its own because a 3x2 and a 2x3 picture have the same number of pixels
  // and could pass the loop below with rows cut in the wrong place.
  if (p.width != width || p.height != height) {
    return testing::AssertionFailure()
           << "size " << p.width << "x" << p.height << ", expected " << width << "x" << height;
  }
  // The loop indexes both vectors with one counter, so their lengths must agree first. This also
  // catches a picture whose size is right but whose pixel vector is short or empty.
  if (p.pixels.size() != expected.size()) {
    return testing::AssertionFailure()
           << p.pixels.size() << " pixels, expected " << expected.size();
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The shifts 0, 8, 16 and 24 visit blue, green, red and alpha, and the tolerance applies to
    // each of them alone. Comparing whole numbers would not do: 0x00FF and 0x0100 differ by 1, yet
    // their blue channels are 255 apart.
    for (int shift = 0; shift < 32; shift += 8) {
      // The shift binds tighter than the mask, so this is (pixel >> shift) & 0xFF. Both values
      // become int because an unsigned difference would wrap around when the decoded channel is
      // the smaller one.
      const int got = static_cast<int>(p.pixels[i] >> shift & 0xFF);
      const int want = static_cast<int>(expected[i] >> shift & 0xFF);
      if (std::abs(got - want) > tolerance) {
        // The index runs along the rows from the top, so in a picture three pixels wide index 7 is
        // reported as column 1 of row 2.
        return testing::AssertionFailure() << "pixel (" << i % width << ", " << i / width << ") is "
                                           << Hex(p.pixels[i]) << ", expected " << Hex(expected[i]);
      }
    }
  }
  return testing::AssertionSuccess();
}

// Joins rows listed from the top into the single row-by-row vector that HasPixels compares with.
// An empty list gives an empty vector.
Pixels Flatten(const std::vector<Pixels>& rows) {
  Pixels out;
  for (const Pixels& row : rows) out.insert(out.end(), row.begin(), row.end());
  return out;
}

// ---------------------------------------------------------------------------------------------
// Windows bitmap
// ---------------------------------------------------------------------------------------------

const Pixels BmpPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080};

TEST(BmpDecoder, IndexedDepthsBothRowOrders) {
  for (int bits : {1, 4, 8}) {
    for (bool topDown : {false, true}) {
      // Width 9 makes rows cross bytes; the 4- and 8-bit palettes are shorter than allowed.
      const std::uint32_t colours = bits == 1 ? 2 : 6;
      const int width = 9;
      const int height = 3;
      std::vector<Pixels> indices(height, Pixels(width));
      Pixels expected;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          // Each row is shifted by two against the one above. With six colours the three rows
          // start at index 0, 2 and 4, so a picture decoded upside down does not match.
          indices[y][x] = (x + 2 * y) % colours;
          // The palette holds plain 0xRRGGBB values, while a decoded pixel also has an alpha byte,
          // which must come out as 255 here.
          expected.push_back(0xFF000000u | BmpPalette[indices[y][x]]);
        }
      }
      BmpSpec spec;
      spec.width = width;
      // A negative height marks a bitmap stored from the top row down. The sign has to agree with
      // the row order given to PackBmpRows below; the decoded picture must still report the
      // positive height.
      spec.height = topDown ? -height : height;
      spec.bitsPerPixel = bits;
      // The file gets just the colours in use, so the 4-bit palette has 6 of 16 possible entries
      // and the 8-bit one 6 of 256. The pixels then start earlier than a full palette would put
      // them.
      spec.palette.assign(BmpPalette.begin(), BmpPalette.begin() + colours);
      spec.coloursUsed = colours;
      // The rows are passed from the top in both cases and only their order in the file changes,
      // which is why one expected picture serves both.
      spec.pixels = PackBmpRows(indices, bits, topDown);
      const Bytes file = WriteBmp(spec);
      const std::string what =
          std::to_string(bits) + " bits, " + (topDown ? "top-down" : "bottom-up");
      EXPECT_EQ(RecognisedBy(file), "bmp") << what;
      Picture p;
      ASSERT_TRUE(DecodePicture(file, p)) << what;
      EXPECT_TRUE(HasPixels(p, width, height, expected)) << what;
      EXPECT_FALSE(p.hasAlpha) << what;
    }
  }
}

TEST(BmpDecoder, PaletteEndsWhereThePixelsBegin) {
  // coloursUsed 0 would mean 256 colours, but the pixels start after three.
  BmpSpec spec;
  spec.width = 3;
  spec.height = 1;
  spec.bitsPerPixel = 8;
  spec.palette = {0x102030, 0x405060, 0x708090};
  // The row is three indices and one zero byte that pads it to a multiple of four. Indices 2, 0
  // and 1 pick the entries out of order, so a palette read from the wrong place shows up.
  spec.pixels = {2, 0, 1, 0};
  Picture p;
  ASSERT_TRUE(DecodePicture(WriteBmp(spec), p));
  EXPECT_TRUE(HasPixels(p, 3, 1, {0xFF708090, 0xFF102030, 0xFF405060})) << "three-entry palette";
}

// A bitmap of 16 or 32 bits given by raw pixel values and the colours they stand for.
struct DirectCase {
  // Goes into the failure messages, together with the row order, to tell which case of the table
  // failed.
  const char* name;
  // 40 is the plain information header. With 56, 108 and 124 the masks lie inside the header,
  // whereas with 40 WriteBmp puts them behind it.
  std::uint32_t headerSize;
  std::uint32_t bits;
  // 0 means the fixed layout for the depth, 3 means that channel masks are given, and 6 means
  // masks that include one for alpha.
  std::uint32_t compression;
  // In the order red, green, blue and, where present, alpha. It is empty for compression 0.
  std::vector<std::uint32_t> masks;
  std::vector<Pixels> raw;       // rows from the top
  std::vector<Pixels> expected;  // 0xAARRGGBB
  // Expected in Picture::hasAlpha. It is false when the fourth byte is 0 throughout or 255
  // throughout, and also when no mask covers the alpha bits.
  bool hasAlpha;
};

// Narrow channels must be scaled to the full range and rounded. In 0x4210 each 5-bit channel is
// 16, and 16 * 255 / 31 = 131.6 gives 0x84; the 6-bit green of 0x8410 is 32, and 32 * 255 / 63 =
// 129.5 gives 0x82. In the 10-10-10-2 case 0xBFF00200 has alpha 2 of 3, which gives 0xAA, and blue
// 512 of 1023, which gives 0x80.
TEST(BmpDecoder, DirectColourLayouts) {
  // clang-format off
  const DirectCase cases[] = {
      {"24-bit", 40, 24, 0, {},
       {{0xFF0000, 0x00FF00, 0x0000FF}, {0x123456, 0xFFFFFF, 0x000000}},
       {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0xFF123456, 0xFFFFFFFF, 0xFF000000}}, false},
      {"16-bit 555, top bit ignored", 40, 16, 0, {},
       {{0x7C00, 0x03E0, 0x001F}, {0x4210, 0x7FFF, 0x8000}},
       {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0xFF848484, 0xFFFFFFFF, 0xFF000000}}, false},
      {"16-bit 565 bit fields", 40, 16, 3, {0xF800, 0x07E0, 0x001F},
       {{0xF800, 0x07E0, 0x001F}, {0x8410, 0xFFFF, 0x0000}},
       {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0xFF848284, 0xFFFFFFFF, 0xFF000000}}, false},
      {"16-bit 1555 alpha bit fields", 40, 16, 6, {0x7C00, 0x03E0, 0x001F, 0x8000},
       {{0xFC00, 0x03E0}}, {{0xFFFF0000, 0x0000FF00}}, true},
      {"16-bit 4444 in a 56-byte header", 56, 16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000},
       {{0xF00F, 0x8F00, 0x00F0}}, {{0xFF0000FF, 0x88FF0000, 0x0000FF00}}, true},
      {"32-bit, fourth byte all zero: opaque", 40, 32, 0, {},
       {{0x00FF0000, 0x00000000}, {0x00123456, 0x00FFFFFF}},
       {{0xFFFF0000, 0xFF000000}, {0xFF123456, 0xFFFFFFFF}}, false},
      {"32-bit, fourth byte all 255: no alpha", 40, 32, 0, {},
       {{0xFFFF0000, 0xFF000000}}, {{0xFFFF0000, 0xFF000000}}, false},
      {"32-bit, alpha in the fourth byte", 40, 32, 0, {},
       {{0x80FF0000, 0xFF00FF00, 0x000000FF}}, {{0x80FF0000, 0xFF00FF00, 0x000000FF}}, true},
      {"32-bit bit fields without alpha ignore the top byte", 40, 32, 3,
       {0x00FF0000, 0x0000FF00, 0x000000FF},
       {{0x12FF0000, 0x3400FF00}}, {{0xFFFF0000, 0xFF00FF00}}, false},
      {"32-bit RGBA order in a V5 header", 124, 32, 3,
       {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
       {{0xFF000080, 0x00FF00FF, 0x11223300}}, {{0x80FF0000, 0xFF00FF00, 0x00112233}}, true},
      {"32-bit alpha order in a V4 header", 108, 32, 3,
       {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF},
       {{0x0000FF40, 0xFFFF00C0}}, {{0x40FF0000, 0xC000FFFF}}, true},
      {"32-bit 10-10-10-2", 40, 32, 6, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
       {{0xBFF00200, 0x000FFC00}}, {{0xAAFF0080, 0x0000FF00}}, true},
  };
  // clang-format on
  for (const DirectCase& c : cases) {
    for (bool topDown : {false, true}) {
      BmpSpec spec;
      spec.headerSize = c.headerSize;
      // The size comes from the table itself, so a case needs at least one row, and its rows must
      // have equal lengths.
      spec.width = static_cast<std::int32_t>(c.raw[0].size());
      const auto height = static_cast<std::int32_t>(c.raw.size());
      spec.height = topDown ? -height : height;
      spec.bitsPerPixel = c.bits;
      spec.compression = c.compression;
      spec.masks = c.masks;
      spec.pixels = PackBmpRows(c.raw, static_cast<int>(c.bits), topDown);
      const std::string what = std::string(c.name) + (topDown ? ", top-down" : ", bottom-up");
      Picture p;
      ASSERT_TRUE(DecodePicture(WriteBmp(spec), p)) << what;
      EXPECT_TRUE(HasPixels(p, spec.width, height, Flatten(c.expected))) << what;
      EXPECT_EQ(p.hasAlpha, c.hasAlpha) << what;
    }
  }
}

TEST(BmpDecoder, Rle8RunsAbsoluteRunsDeltasAndLineEnds) {
  BmpSpec spec;
  spec.width = 6;
  spec.height = 4;
  spec.bitsPerPixel = 8;
  spec.compression = 1;
  spec.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  spec.coloursUsed = 4;
  // A byte pair is a count and a palette index, so 4, 3 writes four blue pixels. A count of 0
  // starts an escape: 0 ends the line, 1 ends the bitmap, 2 is followed by a move right and up,
  // and 3 or more is that many literal indices. After the second line end the position is x 0 of
  // the third row, so the move 3, 1 lands on x 3 of the fourth, which is the top one.
  spec.pixels = {
      3, 1, 0, 3, 2, 3, 2, 0, 0, 0,  // bottom row: run of three, absolute three (padded), line end
      4, 3, 0, 0,                    // second row: run of four, line end
      0, 2, 3, 1,                    // delta: skips the third row, on to x 3 of the top row
      3, 2, 0, 1,                    // run of three, end of bitmap
  };
  const std::uint32_t K = 0xFF000000, R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;
  Picture p;
  ASSERT_TRUE(DecodePicture(WriteBmp(spec), p));
  // The stream starts with the bottom row while this list starts with the top one. The first coded
  // row, R R R G B G, is therefore the last line here, and the black pixels are the ones the delta
  // jumped over.
  EXPECT_TRUE(HasPixels(p, 6, 4, {K, K, K, G, G, G,  //
                                  K, K, K, K, K, K,  //
                                  B, B, B, B, K, K,  //
                                  R, R, R, G, B, G}))
      << "skipped pixels stay black";
}

TEST(BmpDecoder, Rle4RunsAndOddAbsoluteRuns) {
  BmpSpec spec;
  spec.width = 7;
  spec.height = 2;
  spec.bitsPerPixel = 4;
  spec.compression = 2;
  spec.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  spec.coloursUsed = 4;
  // A run byte holds two indices that alternate, so 4, 0x12 gives 1 2 1 2. Literal indices are
  // packed two to a byte, high half first, and padded to an even number of bytes: three need two
  // bytes and no padding, with the last half byte unused, while five need three bytes and one of
  // padding. Reading either wrongly would shift everything that follows.
  spec.pixels = {
      4, 0x12, 0,    3,    0x30, 0x10, 0, 0,     // bottom: 1 2 1 2, absolute 3 0 1, line end
      0, 5,    0x01, 0x23, 0x30, 0,    2, 0x11,  // top: absolute 0 1 2 3 3 (padded), run 1 1
      0, 1,
  };
  const std::uint32_t K = 0xFF000000, R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;
  Picture p;
  ASSERT_TRUE(DecodePicture(WriteBmp(spec), p));
  EXPECT_TRUE(HasPixels(p, 7, 2, {K, R, G, B, B, R, R, R, G, R, G, B, K, R}));
}

TEST(BmpDecoder, CoreHeaderWithThreeBytePalette) {
  BmpSpec indexed;
  // A header of 12 bytes makes WriteBmp store width and height in 16 bits, leave out compression
  // and colour count, and use three bytes for each palette entry instead of four.
  indexed.headerSize = 12;
  indexed.width = 3;
  indexed.height = 2;
  indexed.bitsPerPixel = 8;
  // Two entries where 8 bits allow 256. This header has no field for the number of colours, so the
  // length of the palette shows only in where the pixels begin.
  indexed.palette = {0x112233, 0x445566};
  indexed.pixels = PackBmpRows({{0, 1, 0}, {1, 1, 0}}, 8, false);
  Picture p;
  ASSERT_TRUE(DecodePicture(WriteBmp(indexed), p));
  EXPECT_TRUE(HasPixels(p, 3, 2,
                        {0xFF112233, 0xFF445566, 0xFF112233,  //
                         0xFF445566, 0xFF445566, 0xFF112233}))
      << "8-bit core header";

  BmpSpec direct;
  direct.headerSize = 12;
  direct.width = 2;
  direct.height = 1;
  direct.bitsPerPixel = 24;
  direct.pixels = PackBmpRows({{0xABCDEF, 0x010203}}, 24, false);
  // The Picture of the first half is used again, so this also checks that a decode replaces the
  // size and the pixels left from an earlier one: 3x2 has to become 2x1.
  ASSERT_TRUE(DecodePicture(WriteBmp(direct), p));
  EXPECT_TRUE(HasPixels(p, 2, 1, {0xFFABCDEF, 0xFF010203})) << "24-bit core header";
}

// ---------------------------------------------------------------------------------------------
// PNG
// ---------------------------------------------------------------------------------------------

struct PngCase {
  // A PNG colour type is a sum of flags: 1 for a palette, 2 for colour, 4 for an alpha channel.
  // The types in use are 0 grey, 2 RGB, 3 palette, 4 grey with alpha and 6 RGB with alpha.
  int colourType;
  int bitDepth;
  bool interlaced;
  // Whether the file gets a tRNS chunk: alpha values for palette entries with type 3, and one
  // colour to be made transparent with types 0 and 2.
  bool transparency;
};

// Types 0 and 3 fall through to one channel. The result must agree with PngChannels in the writer,
// which uses its own count to find a pixel in the sample vector filled here.
int Channels(int colourType) {
  return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
}

// A sample of channel c at (x, y), within the bit depth; 16-bit samples are chosen so that
// scaling to 8 bits gives one unambiguous value.
std::uint16_t Sample(int depth, int x, int y, int c) {
  // The remainder keeps the value within the depth, which the writer relies on when it packs
  // several samples into one byte: at 2 bits the samples run from 0 to 3.
  if (depth < 8) return static_cast<std::uint16_t>((x + 2 * y + c) % (1 << depth));
  // The remainder by 251 keeps v at 250 or less, so the 16-bit form below reaches at most 250 *
  // 257 + 100 = 64350 and fits. The different factors make neighbouring columns, rows and channels
  // differ.
  const int v = (x * 53 + y * 97 + c * 31) % 251;
  return static_cast<std::uint16_t>(depth == 16 ? v * 257 + 100 : v);
}

std::uint32_t Eight(int depth, std::uint32_t v) {
  // Undoes Sample for 16 bits: v = 200 is stored as 51500, and (51500 - 100) / 257 is 200 again,
  // whereas the high byte alone would be 201. Samples below 100 must not come in, since the
  // subtraction would wrap. For smaller depths the division is exact: the factor is 255, 85 or 17
  // for 1, 2 or 4 bits.
  return depth == 16 ? (v - 100) / 257 : depth == 8 ? v : v * 255 / ((1u << depth) - 1);
}

TEST(PngDecoder, EveryColourTypeAndDepth) {
  std::vector<PngCase> cases;
  // The three loops list the pairs of colour type and depth that PNG permits: grey goes from 1 to
  // 16 bits, palette indices stop at 8, and the types with several channels have 8 or 16 only.
  for (int d : {1, 2, 4, 8, 16}) cases.push_back({0, d, false, false});
  for (int d : {1, 2, 4, 8}) cases.push_back({3, d, false, false});
  for (int t : {2, 4, 6}) {
    for (int d : {8, 16}) cases.push_back({t, d, false, false});
  }
  cases.push_back({0, 8, false, true});
  cases.push_back({0, 16, false, true});
  cases.push_back({2, 8, false, true});
  cases.push_back({3, 4, false, true});
  cases.push_back({3, 8, false, true});
  // The interlaced cases cover depths below, at and above one byte, because the passes pick out
  // single columns and have to pack them anew.
  cases.push_back({6, 8, true, false});
  cases.push_back({0, 1, true, false});
  cases.push_back({3, 4, true, true});
  cases.push_back({2, 16, true, false});

  for (const PngCase& c : cases) {
    // Width 9 makes 1-bit rows spill into a second byte and, interlaced, reaches into a second 8x8
    // tile. With width 5 the interlaced pass that starts at column 4 has just one column.
    for (std::uint32_t size : {5u, 9u}) {
      PngSpec spec;
      spec.width = size;
      // Interlaced pictures are square so that the pass starting at row 4 has a row even at size
      // 5; with a height of 3 it would be empty.
      spec.height = c.interlaced ? size : 3;
      const std::string what =
          "colour type " + std::to_string(c.colourType) + ", " + std::to_string(c.bitDepth) +
          " bits" + (c.interlaced ? ", interlaced" : "") + (c.transparency ? ", tRNS" : "") + ", " +
          std::to_string(size) + "x" + std::to_string(spec.height);
      spec.bitDepth = c.bitDepth;
      spec.colourType = c.colourType;
      spec.interlaced = c.interlaced;
      const int channels = Channels(c.colourType);
      // At most seven entries, so the palettes for 4 and 8 bits are shorter than the depth allows.
      // For other colour types the count is 0, which leaves the palette empty, and WritePng then
      // writes no PLTE chunk.
      const int colours = c.colourType == 3 ? std::min(1 << c.bitDepth, 7) : 0;
      for (int i = 0; i < colours; ++i) {
        // Entry 3, for example, is 120, 165, 54. With no more than seven entries the values stay
        // within a byte; the last one is 240, 75, 105.
        spec.palette.insert(spec.palette.end(), {std::uint8_t(40 * i), std::uint8_t(255 - 30 * i),
                                                 std::uint8_t(17 * i + 3)});
      }
      // Transparency: palette entries 0 and 1, or the colour of the sample at (1, 0).
      std::vector<std::uint16_t> key;
      // The chunk may be shorter than the palette: entry 0 is transparent, entry 1 about half, and
      // the entries after them stay opaque.
      if (c.transparency && c.colourType == 3) spec.transparency = {0, 128};
      if (c.transparency && c.colourType != 3) {
        for (int ch = 0; ch < channels; ++ch) {
          // Taking the key from a sample that is in the picture makes sure that at least the pixel
          // at (1, 0) comes out transparent.
          key.push_back(Sample(c.bitDepth, 1, 0, ch));
          // The chunk stores two bytes for each channel, high byte first, whatever the depth. For
          // 8-bit samples the first byte is 0.
          spec.transparency.push_back(static_cast<std::uint8_t>(key.back() >> 8));
          spec.transparency.push_back(static_cast<std::uint8_t>(key.back()));
        }
      }
      Pixels expected;
      for (std::uint32_t y = 0; y < spec.height; ++y) {
        for (std::uint32_t x = 0; x < spec.width; ++x) {
          std::vector<std::uint16_t> px;
          for (int ch = 0; ch < channels; ++ch) {
            std::uint16_t v = Sample(c.bitDepth, int(x), int(y), ch);
            // Sample knows only the depth, so it can give 15 at 4 bits or 250 at 8, beyond the
            // seven palette entries. The remainder keeps each index inside the palette, for the
            // file and for the lookup below.
            if (c.colourType == 3) v = static_cast<std::uint16_t>(v % colours);
            px.push_back(v);
            spec.samples.push_back(v);
          }
          std::uint32_t a = 255, r, g, b;
          if (c.colourType == 3) {
            r = spec.palette[3 * px[0]];
            g = spec.palette[3 * px[0] + 1];
            b = spec.palette[3 * px[0] + 2];
            if (px[0] < spec.transparency.size()) a = spec.transparency[px[0]];
          } else {
            // The flags of the colour type decide where the channels come from: without flag 2 the
            // one grey sample serves red, green and blue, and with flag 4 the last sample is
            // alpha.
            const bool colour = c.colourType & 2;
            r = Eight(c.bitDepth, px[0]);
            g = Eight(c.bitDepth, px[colour ? 1 : 0]);
            b = Eight(c.bitDepth, px[colour ? 2 : 0]);
            if (c.colourType & 4) a = Eight(c.bitDepth, px.back());
            // The key is compared with the samples at full depth, before scaling, and every
            // channel has to match. Two 16-bit colours that look alike in 8 bits are still
            // different here.
            if (!key.empty() && px == key) a = 0;
          }
          expected.push_back(a << 24 | r << 16 | g << 8 | b);
        }
      }
      const Bytes file = WritePng(spec);
      EXPECT_EQ(RecognisedBy(file), "png") << what;
      Picture p;
      ASSERT_TRUE(DecodePicture(file, p)) << what;
      EXPECT_TRUE(HasPixels(p, int(spec.width), int(spec.height), expected)) << what;
      // A tRNS chunk counts as alpha just as an alpha channel does.
      EXPECT_EQ(p.hasAlpha, c.transparency || (c.colourType & 4) != 0) << what;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// JPEG
// ---------------------------------------------------------------------------------------------

TEST(JpegDecoder, BaselineAndProgressiveColourAndGrey) {
  // Flat 8x8 blocks survive quality 100 without subsampling almost exactly.
  const std::uint32_t quadrants[4] = {0xE02010, 0x20C040, 0x3050D0, 0xF0F0F0};
  Pixels colour(16 * 16);
  for (int y = 0; y < 16; ++y) {
    // The colour changes fall exactly on the 8x8 block borders: pixel (9, 3) is in quadrant 1 and
    // pixel (3, 9) in quadrant 2. Each block is thus flat and has no detail for the compression to
    // lose.
    for (int x = 0; x < 16; ++x) colour[y * 16 + x] = quadrants[(y / 8) * 2 + x / 8];
  }
  Pixels grey(16 * 8);
  for (int x = 0; x < 16; ++x) {
    // A grey pixel is a single value in the low byte, which is the part WriteJpeg reads when told
    // to write grey. The expected pixels below repeat it in red, green and blue.
    for (int y = 0; y < 8; ++y) grey[y * 16 + x] = x < 8 ? 0x30 : 0xC8;
  }
  for (bool progressive : {false, true}) {
    const std::string how = progressive ? "progressive" : "baseline";
    Pixels expected;
    for (std::uint32_t c : colour) expected.push_back(0xFF000000u | c);
    const Bytes colourFile = WriteJpeg(16, 16, colour, false, progressive);
    EXPECT_EQ(RecognisedBy(colourFile), "jpeg") << how;
    Picture p;
    ASSERT_TRUE(DecodePicture(colourFile, p)) << how << " colour";
    // Converting to the colour space of JPEG and back rounds twice, so a channel may be off by up
    // to 3. The grey files skip that conversion and are held to 1.
    EXPECT_TRUE(HasPixels(p, 16, 16, expected, 3)) << how << " colour";
    EXPECT_FALSE(p.hasAlpha) << how << " colour";

    expected.clear();
    for (std::uint32_t g : grey) expected.push_back(0xFF000000u | g << 16 | g << 8 | g);
    ASSERT_TRUE(DecodePicture(WriteJpeg(16, 8, grey, true, progressive), p)) << how << " grey";
    EXPECT_TRUE(HasPixels(p, 16, 8, expected, 1)) << how << " grey";
  }
}

// ---------------------------------------------------------------------------------------------
// TGA
// ---------------------------------------------------------------------------------------------

struct TgaCase {
  const char* name;
  // The fields are written by WriteTga as they stand, so the pixel bytes of a case have to match
  // its own depth, size and image type.
  TgaSpec spec;
  Pixels expected;  // rows from the top
  bool hasAlpha;
};

// In the descriptor 0x20 puts the first stored row at the top, 0x10 starts rows at the right, and
// the low four bits count alpha bits, so 0x28 is top-left with 8 of them. In the compressed cases
// a byte from 0x80 up repeats one pixel and a smaller one introduces literal pixels, both with a
// count one higher than the low seven bits: 0x82 is a run of three and 0x01 two literals. A map
// that starts at 2 makes pixel value 2 its first entry.
TEST(TgaDecoder, EveryPixelKindOriginAndCompression) {
  const std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF;
  // Six pixels with blue first: red, green, blue, white, black, and then 1, 2, 3, which reads as
  // 0x030201. The cases with different origins share these bytes and differ just in where each
  // pixel lands.
  const Bytes bgr = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 1, 2, 3};
  const Bytes map24 = {0, 0, 255, 0, 255, 0, 255, 0, 0};  // red, green, blue
  // clang-format off
  const TgaCase cases[] = {
      {"24-bit, bottom-left origin",
       {.imageType = 2, .width = 3, .height = 2, .pixelBits = 24, .pixels = bgr},
       {W, 0xFF000000, 0xFF030201, R, G, B}, false},
      {"24-bit, top-left origin, with an id",
       {.imageType = 2, .width = 3, .height = 2, .pixelBits = 24, .descriptor = 0x20,
        .id = "fixture", .pixels = bgr},
       {R, G, B, W, 0xFF000000, 0xFF030201}, false},
      {"24-bit, top-right origin",
       {.imageType = 2, .width = 3, .height = 2, .pixelBits = 24, .descriptor = 0x30,
        .pixels = bgr},
       {B, G, R, 0xFF030201, 0xFF000000, W}, false},
      {"32-bit with alpha",
       {.imageType = 2, .width = 2, .height = 1, .pixelBits = 32, .descriptor = 0x28,
        .pixels = {0, 0, 255, 128, 255, 0, 0, 0}},
       {0x80FF0000, 0x000000FF}, true},
      {"32-bit, alpha all zero: opaque",
       {.imageType = 2, .width = 2, .height = 1, .pixelBits = 32, .descriptor = 0x20,
        .pixels = {0, 0, 255, 0, 255, 0, 0, 0}},
       {R, B}, false},
      {"16-bit with an alpha bit",
       {.imageType = 2, .width = 2, .height = 1, .pixelBits = 16, .descriptor = 0x21,
        .pixels = {0x00, 0xFC, 0xE0, 0x03}},
       {R, 0x0000FF00}, true},
      {"15-bit",
       {.imageType = 2, .width = 2, .height = 1, .pixelBits = 15,
        .pixels = {0x1F, 0x00, 0x10, 0x42}},
       {B, 0xFF848484}, false},
      {"colour-mapped, map starting at 2",
       {.imageType = 1, .mapType = 1, .mapFirst = 2, .mapLength = 3, .mapEntryBits = 24,
        .width = 2, .height = 2, .pixelBits = 8, .descriptor = 0x20, .map = map24,
        .pixels = {2, 3, 4, 2}},
       {R, G, B, R}, false},
      {"colour-mapped with a 32-bit map",
       {.imageType = 1, .mapType = 1, .mapLength = 2, .mapEntryBits = 32, .width = 2,
        .height = 1, .pixelBits = 8, .descriptor = 0x20,
        .map = {255, 0, 0, 255, 0, 255, 0, 64}, .pixels = {1, 0}},
       {0x4000FF00, B}, true},
      {"greyscale",
       {.imageType = 3, .width = 2, .height = 1, .pixelBits = 8, .pixels = {0x40, 0xC0}},
       {0xFF404040, 0xFFC0C0C0}, false},
      {"greyscale with alpha",
       {.imageType = 3, .width = 2, .height = 1, .pixelBits = 16,
        .pixels = {0x40, 0x80, 0xC0, 0xFF}},
       {0x80404040, 0xFFC0C0C0}, true},
      {"RLE 24-bit, runs crossing rows",
       {.imageType = 10, .width = 4, .height = 2, .pixelBits = 24, .descriptor = 0x20,
        .pixels = {0x82, 0, 0, 255, 0x01, 0, 255, 0, 255, 0, 0, 0x82, 255, 255, 255}},
       {R, R, R, G, B, W, W, W}, false},
      {"RLE colour-mapped",
       {.imageType = 9, .mapType = 1, .mapLength = 3, .mapEntryBits = 24, .width = 3,
        .height = 1, .pixelBits = 8, .map = map24, .pixels = {0x81, 2, 0x00, 1}},
       {B, B, G}, false},
      {"RLE greyscale, bottom-left origin",
       {.imageType = 11, .width = 2, .height = 2, .pixelBits = 8,
        .pixels = {0x81, 0x10, 0x81, 0xF0}},
       {0xFFF0F0F0, 0xFFF0F0F0, 0xFF101010, 0xFF101010}, false},
  };
  // clang-format on
  for (const TgaCase& c : cases) {
    const Bytes file = WriteTga(c.spec);
    // TGA files do not begin with a signature, so the bytes could be taken for something else; the
    // check shows that no earlier decoder does.
    EXPECT_EQ(RecognisedBy(file), "tga") << c.name;
    Picture p;
    ASSERT_TRUE(DecodePicture(file, p)) << c.name;
    EXPECT_TRUE(HasPixels(p, c.spec.width, c.spec.height, c.expected)) << c.name;
    EXPECT_EQ(p.hasAlpha, c.hasAlpha) << c.name;
  }
}

// ---------------------------------------------------------------------------------------------
// DDS
// ---------------------------------------------------------------------------------------------

TEST(DdsDecoder, UncompressedLayouts) {
  // Flag 0x40 says that the pixels are plain RGB described by the masks, and 0x01 that the alpha
  // mask counts too.
  DdsSpec argb{.width = 2,
               .height = 2,
               .formatFlags = 0x41,
               .bitCount = 32,
               .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
  for (std::uint32_t v : {0x80FF0000u, 0xFF00FF00u, 0x000000FFu, 0x40102030u}) Put32(argb.data, v);
  Picture p;
  ASSERT_TRUE(DecodePicture(WriteDds(argb), p)) << "A8R8G8B8";
  EXPECT_EQ(RecognisedBy(WriteDds(argb)), "dds");
  EXPECT_TRUE(HasPixels(p, 2, 2, {0x80FF0000, 0xFF00FF00, 0x000000FF, 0x40102030})) << "A8R8G8B8";
  EXPECT_TRUE(p.hasAlpha) << "A8R8G8B8";

  // The same bytes as before, with their alpha values 0x80, 0x00 and 0x40. Clearing the flag alone
  // has to make them opaque.
  DdsSpec xrgb = argb;
  xrgb.formatFlags = 0x40;  // the alpha mask is there but the flag says it is unused
  ASSERT_TRUE(DecodePicture(WriteDds(xrgb), p)) << "X8R8G8B8";
  EXPECT_TRUE(HasPixels(p, 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF102030})) << "X8R8G8B8";
  EXPECT_FALSE(p.hasAlpha) << "X8R8G8B8";

  // Pixels of three bytes, blue first, so 0x30, 0x20, 0x10 is 0x102030. The row is 9 bytes long
  // with no padding, unlike a row in a bitmap file.
  DdsSpec rgb{.width = 3,
              .height = 1,
              .formatFlags = 0x40,
              .bitCount = 24,
              .masks = {0xFF0000, 0xFF00, 0xFF, 0},
              .data = {0x30, 0x20, 0x10, 0xFF, 0, 0, 0, 0, 0xFF}};
  ASSERT_TRUE(DecodePicture(WriteDds(rgb), p)) << "R8G8B8";
  EXPECT_TRUE(HasPixels(p, 3, 1, {0xFF102030, 0xFF0000FF, 0xFFFF0000})) << "R8G8B8";

  DdsSpec r5g6b5{.width = 2,
                 .height = 1,
                 .formatFlags = 0x40,
                 .bitCount = 16,
                 .masks = {0xF800, 0x07E0, 0x001F, 0},
                 .data = {0x00, 0xF8, 0x10, 0x84}};
  ASSERT_TRUE(DecodePicture(WriteDds(r5g6b5), p)) << "R5G6B5";
  EXPECT_TRUE(HasPixels(p, 2, 1, {0xFFFF0000, 0xFF848284})) << "R5G6B5";
}

// One 4x4 block of colour data: end points c0 and c1 (565) and 2-bit indices, row by row.
Bytes ColourBlock(std::uint16_t c0, std::uint16_t c1, const int (&indices)[16]) {
  Bytes out;
  // The order of the end points matters. In DXT1 a first value greater than the second selects
  // four colours; otherwise index 2 is the middle and index 3 transparent black.
  Put16(out, c0);
  Put16(out, c1);
  std::uint32_t bits = 0;
  // The top-left pixel takes the lowest two bits, so a row of 0, 1, 2, 3 becomes the byte 0xE4. An
  // index above 3 would spill into the next pixel.
  for (int i = 0; i < 16; ++i) bits |= std::uint32_t(indices[i]) << (2 * i);
  Put32(out, bits);
  return out;
}

// Each row uses all four indices, so one block shows both end points and both derived colours.
constexpr int Ramp[16] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};

TEST(DdsDecoder, Dxt1FourAndThreeColourBlocks) {
  // Four colours: red, blue, and two thirds in between.
  const std::uint32_t R = 0xFFFF0000, B = 0xFF0000FF, RB = 0xFFAA0055, BR = 0xFF5500AA;
  // 0xF800 is greater than 0x001F, which selects four colours. Index 2 is two parts red and one
  // part blue, (2 * 255 + 0) / 3 = 170 = 0xAA and 255 / 3 = 85 = 0x55; index 3 is the reverse.
  DdsSpec four{.width = 4,
               .height = 4,
               .formatFlags = 0x4,
               .fourCc = "DXT1",
               .data = ColourBlock(0xF800, 0x001F, Ramp)};
  Picture p;
  ASSERT_TRUE(DecodePicture(WriteDds(four), p)) << "four-colour block";
  EXPECT_TRUE(HasPixels(p, 4, 4, {R, B, RB, BR, R, B, RB, BR, R, B, RB, BR, R, B, RB, BR}))
      << "four-colour block";
  EXPECT_FALSE(p.hasAlpha) << "four-colour block";

  // Three colours and transparent black, in a 5x3 picture (two blocks, cut at the edges).
  DdsSpec three{.width = 5,
                .height = 3,
                .formatFlags = 0x4,
                .fourCc = "DXT1",
                .data = ColourBlock(0x001F, 0xF800, Ramp)};
  // This block covers columns 4 to 7, of which the picture has only column 4. That column has
  // index 0 in each row of Ramp, hence the white at the end of each expected row.
  const Bytes second = ColourBlock(0xFFFF, 0xFFFF, Ramp);
  three.data.insert(three.data.end(), second.begin(), second.end());
  // With the end points swapped, index 2 is the plain middle: 255 / 2 gives 127, or 0x7F.
  const std::uint32_t M = 0xFF7F007F, W = 0xFFFFFFFF;
  ASSERT_TRUE(DecodePicture(WriteDds(three), p)) << "three-colour block";
  EXPECT_TRUE(HasPixels(p, 5, 3, {B, R, M, 0, W, B, R, M, 0, W, B, R, M, 0, W}))
      << "three-colour block";
  EXPECT_TRUE(p.hasAlpha) << "three-colour block";
}

TEST(DdsDecoder, Dxt3AndDxt5Alpha) {
  // With index 0 everywhere each pixel takes the first end point, so the colour is a constant red
  // and only alpha varies.
  const int flat[16] = {};
  const std::uint32_t Red = 0x00FF0000;
  // DXT3: explicit 4-bit alphas 0, 1, ..., 15 (times 17).
  DdsSpec dxt3{.width = 4, .height = 4, .formatFlags = 0x4, .fourCc = "DXT3"};
  // Each byte holds two pixels with the first in the low half: i = 1 gives 2 and 3, stored as
  // 0x32.
  for (int i = 0; i < 8; ++i)
    dxt3.data.push_back(static_cast<std::uint8_t>((2 * i) | (2 * i + 1) << 4));
  const Bytes red = ColourBlock(0xF800, 0xF800, flat);
  // The eight bytes of alpha come before the eight bytes of colour within a block, so the colour
  // has to be appended last.
  dxt3.data.insert(dxt3.data.end(), red.begin(), red.end());
  Pixels expected;
  for (std::uint32_t i = 0; i < 16; ++i) expected.push_back(Red | (i * 17) << 24);
  Picture p;
  ASSERT_TRUE(DecodePicture(WriteDds(dxt3), p)) << "DXT3";
  EXPECT_TRUE(HasPixels(p, 4, 4, expected)) << "DXT3";
  EXPECT_TRUE(p.hasAlpha) << "DXT3";

  // DXT5: 3-bit indices 0..7 twice, in the eight-alpha mode (255 to 0) and the six-alpha mode
  // (0 to 255, then 0 and 255).
  const std::uint32_t eight[8] = {255, 0, 219, 182, 146, 109, 73, 36};
  // The steps between the end points are fifths here, which are exact: 255 / 5 = 51. In the other
  // table they are sevenths rounded to nearest, so 6 * 255 / 7 = 218.6 becomes 219.
  const std::uint32_t six[8] = {0, 255, 51, 102, 153, 204, 0, 255};
  for (bool eightMode : {true, false}) {
    DdsSpec dxt5{.width = 4, .height = 4, .formatFlags = 0x4, .fourCc = "DXT5"};
    // No flag stores the mode; it follows from the order of the two alphas. 255 before 0 gives
    // eight graded values, and 0 before 255 gives six and the two extremes.
    dxt5.data = {static_cast<std::uint8_t>(eightMode ? 255 : 0),
                 static_cast<std::uint8_t>(eightMode ? 0 : 255)};
    std::uint64_t bits = 0;
    // Sixteen indices of 3 bits make 48 bits, so a 64-bit value is needed: the last index is
    // shifted by 45. The six bytes are then written lowest first.
    for (int i = 0; i < 16; ++i) bits |= std::uint64_t(i % 8) << (3 * i);
    for (int i = 0; i < 6; ++i) dxt5.data.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    dxt5.data.insert(dxt5.data.end(), red.begin(), red.end());
    // Through a pointer: GCC 12 with -fsanitize=undefined picks the wrong array when the
    // conditional is indexed directly.
    const std::uint32_t* alphas = eightMode ? eight : six;
    expected.clear();
    for (int i = 0; i < 16; ++i) expected.push_back(Red | alphas[i % 8] << 24);
    const std::string what = eightMode ? "DXT5 eight alphas" : "DXT5 six alphas";
    ASSERT_TRUE(DecodePicture(WriteDds(dxt5), p)) << what;
    EXPECT_TRUE(HasPixels(p, 4, 4, expected)) << what;
  }
}

// ---------------------------------------------------------------------------------------------
// BGRA
// ---------------------------------------------------------------------------------------------

TEST(BgraDecoder, RowsFromTheTopWithAlpha) {
  // 0x12345678 has four different bytes, so any mix-up of channels shows, and 0x000000FF checks
  // that the colour of a fully transparent pixel is kept.
  const Pixels pixels = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0x12345678, 0xFFFFFFFF, 0x00000000};
  const Bytes file = WriteBgra(3, 2, pixels);
  EXPECT_EQ(RecognisedBy(file), "bgra");
  Picture p;
  ASSERT_TRUE(DecodePicture(file, p));
  EXPECT_TRUE(HasPixels(p, 3, 2, pixels));
  EXPECT_TRUE(p.hasAlpha) << "the layout always carries alpha";
}

}  // namespace
