// Malformed files: every fault class of every decoder is refused, by the decoder itself, by
// DecodePicture and by LoadImageFile, without a large allocation; and cut-off or damaged copies of
// good files never crash.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "AllocationWatch.h"
#include "ImageFixtures.h"
#include "Kit.h"

namespace {

// No malformed fixture below may make a decoder ask for more than this at once.
constexpr std::size_t AllocationBound = 1u << 20;

// ---------------------------------------------------------------------------------------------
// Byte surgery
// ---------------------------------------------------------------------------------------------

Bytes Set16(Bytes b, std::size_t at, std::uint32_t v) {
  // Values are stored low byte first, the order that BMP, TGA and DDS headers use: 16385 (0x4001)
  // becomes 01 40. at() throws when the offset lies outside the file, so a wrong offset in the
  // table stops the test instead of writing past the buffer.
  b.at(at) = static_cast<std::uint8_t>(v);
  b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
  return b;
}

// The low half goes first, so 5000 (0x1388) is stored as 88 13 00 00.
Bytes Set32(Bytes b, std::size_t at, std::uint32_t v) {
  return Set16(Set16(std::move(b), at, v & 0xFFFF), at + 2, v >> 16);
}

Bytes SetByte(Bytes b, std::size_t at, std::uint8_t v) {
  b.at(at) = v;
  return b;
}

// Taking the smaller size means a cut can only shorten the file; resize() to a larger size would
// append zero bytes instead.
Bytes Cut(Bytes b, std::size_t size) {
  b.resize(std::min(b.size(), size));
  return b;
}

// n must not exceed the size of b: the subtraction is unsigned, and a wrapped result would make
// Cut return the whole file.
Bytes DropLast(Bytes b, std::size_t n) {
  return Cut(b, b.size() - n);
}

// PNG and JPEG store numbers high byte first, so 16385 is written as 40 01, the reverse of Set16.
Bytes SetBe16(Bytes b, std::size_t at, std::uint32_t v) {
  b.at(at) = static_cast<std::uint8_t>(v >> 8);
  b.at(at + 1) = static_cast<std::uint8_t>(v);
  return b;
}

Bytes SetBe32(Bytes b, std::size_t at, std::uint32_t v) {
  return SetBe16(SetBe16(std::move(b), at, v >> 16), at + 2, v & 0xFFFF);
}

// Recomputes every chunk's CRC, so that a patched field is judged on its own merits.
Bytes FixPngCrcs(Bytes b) {
  // The walk starts after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the
  // data and a 4-byte CRC, which makes 12 bytes besides the data. The 13-byte header chunk
  // therefore starts at 8, has its CRC at 29 and ends at 33, offsets the table below relies on.
  std::size_t at = 8;
  while (at + 12 <= b.size()) {
    const std::uint32_t length = std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
                                 std::uint32_t(b[at + 2]) << 8 | b[at + 3];
    // A chunk that runs past the end of the file has no complete CRC field to fill in, and SetBe32
    // would throw on it.
    if (at + 12 + length > b.size()) break;
    // The CRC covers the type and the data but not the length, so it starts 4 bytes into the chunk
    // and runs for length + 4 bytes.
    const auto crc = std::uint32_t(crc32(0, b.data() + at + 4, uInt(length + 4)));
    b = SetBe32(std::move(b), at + 8 + length, crc);
    at += 12 + length;
  }
  return b;
}

// The offset of the first JPEG marker 0xFF `code`.
std::size_t FindMarker(const Bytes& b, std::uint8_t code) {
  // The loop stops one byte early because it looks at pairs. An absent marker gives b.size(), and
  // patching a field relative to that offset then throws in SetBe16.
  for (std::size_t i = 0; i + 1 < b.size(); ++i) {
    if (b[i] == 0xFF && b[i + 1] == code) return i;
  }
  return b.size();
}

// ---------------------------------------------------------------------------------------------
// Good files to start from
// ---------------------------------------------------------------------------------------------

Bytes Bmp24() {
  // A row of 4 pixels at 3 bytes is 12 bytes, already a multiple of 4, so the rows need no padding
  // and two of them make exactly 24 bytes.
  BmpSpec s;
  s.width = 4;
  s.height = 2;
  s.pixels = Bytes(24, 0x40);
  return WriteBmp(s);
}

// The depth is whatever bits says; the callers use 1, 4 and 8. The size comes from the index rows,
// so there must be at least one row. Only indices 0 and 1 have a palette entry, which makes 2 the
// first bad index.
Bytes Bmp8(std::uint32_t bits, std::vector<std::vector<std::uint32_t>> indices) {
  BmpSpec s;
  s.width = static_cast<std::int32_t>(indices[0].size());
  s.height = static_cast<std::int32_t>(indices.size());
  s.bitsPerPixel = bits;
  s.palette = {0x000000, 0xFFFFFF};
  s.coloursUsed = 2;
  s.pixels = PackBmpRows(indices, static_cast<int>(bits), false);
  return WriteBmp(s);
}

// Compression 1 is RLE8 and 2 is RLE4, and the depth follows from it. The picture is 6 pixels wide
// and 2 high with three colours, so a run of 7 leaves the row and index 3 leaves the palette.
Bytes BmpRle(std::uint32_t compression, Bytes stream) {
  BmpSpec s;
  s.width = 6;
  s.height = 2;
  s.bitsPerPixel = compression == 1 ? 8 : 4;
  s.compression = compression;
  s.palette = {0x000000, 0xFFFFFF, 0xFF0000};
  s.coloursUsed = 3;
  s.pixels = std::move(stream);
  return WriteBmp(s);
}

// Compression 3 means that the masks say where each colour sits in a pixel. Four pixels take 8
// bytes at 16 bits and 16 bytes at 32 bits, with no row padding in either case, so the masks are
// the only thing a caller can get wrong.
Bytes BmpFields(std::uint32_t bits, std::vector<std::uint32_t> masks) {
  BmpSpec s;
  s.width = 2;
  s.height = 2;
  s.bitsPerPixel = bits;
  s.compression = 3;
  s.masks = std::move(masks);
  s.pixels = Bytes(bits == 16 ? 8 : 16, 0x5A);
  return WriteBmp(s);
}

// 4 x 4 pixels with three samples each need 48 samples. The largest is 47 * 5 = 235, which still
// fits in 8 bits.
PngSpec PngRgb() {
  PngSpec s;
  s.width = 4;
  s.height = 4;
  for (int i = 0; i < 48; ++i) s.samples.push_back(static_cast<std::uint16_t>(i * 5));
  return s;
}

// The palette holds two colours, black and white, so a lastIndex of 1 gives a good file and 2
// points just past the palette.
PngSpec PngPalette(std::uint16_t lastIndex) {
  PngSpec s;
  s.width = 2;
  s.height = 1;
  s.colourType = 3;
  s.palette = {0, 0, 0, 255, 255, 255};
  s.samples = {0, lastIndex};
  return s;
}

// The multiplication scatters the colours of neighbouring pixels, and such noise compresses badly.
// That keeps the scan long enough to be cut in half or overwritten in the middle.
Bytes Jpeg(bool progressive) {
  std::vector<std::uint32_t> pixels(32 * 32);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint32_t(i * 2654435761u);
  return WriteJpeg(32, 32, pixels, false, progressive);
}

// Image type 2 is uncompressed true colour: 3 x 2 pixels at 3 bytes make the 18 bytes of data.
Bytes Tga24() {
  return WriteTga(
      {.imageType = 2, .width = 3, .height = 2, .pixelBits = 24, .pixels = Bytes(18, 7)});
}

// The colour map starts at index 2 and has 3 entries of 3 bytes each, so indices 2, 3 and 4 are
// valid, while 1 and 5 fall just outside on either side.
Bytes TgaMapped(Bytes pixels) {
  return WriteTga({.imageType = 1,
                   .mapType = 1,
                   .mapFirst = 2,
                   .mapLength = 3,
                   .mapEntryBits = 24,
                   .width = 2,
                   .height = 2,
                   .pixelBits = 8,
                   .map = Bytes(9, 0x80),
                   .pixels = std::move(pixels)});
}

// Type 10 is run-length coded true colour. The high bit of a packet's first byte marks a run, and
// its low 7 bits are the pixel count less one: 0x84 is a run of 5, one more than the 4 pixels of
// this picture, and 0x81 is a run of 2.
Bytes TgaRle(Bytes packets) {
  return WriteTga(
      {.imageType = 10, .width = 2, .height = 2, .pixelBits = 24, .pixels = std::move(packets)});
}

// DXT1 packs each 4 x 4 block into 8 bytes, so an 8 x 8 picture has 4 blocks and needs exactly 32
// bytes.
Bytes DdsDxt1() {
  return WriteDds(
      {.width = 8, .height = 8, .formatFlags = 0x4, .fourCc = "DXT1", .data = Bytes(32, 0x33)});
}

// Format flags 0x41 combine uncompressed RGB (0x40) with the presence of alpha (0x1). The data
// size follows the depth, 16 bytes for the 4 pixels at 32 bits and 12 at 24, so a refusal comes
// from the masks or the depth and not from missing pixels.
Bytes DdsArgb(std::uint32_t bits, std::uint32_t red, std::uint32_t alpha) {
  return WriteDds({.width = 2,
                   .height = 2,
                   .formatFlags = 0x41,
                   .bitCount = bits,
                   .masks = {red, 0xFF00, 0xFF, alpha},
                   .data = Bytes(4 * bits / 8, 0x11)});
}

// The table patches the width of this file at offset 4 and its height at offset 8.
Bytes Bgra() {
  return WriteBgra(2, 2, {1, 2, 3, 4});
}

// ---------------------------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------------------------

struct Malformed {
  std::string decoder;  // the decoder that recognises the file, or "" for none
  // Names the damage in the failure messages, as a row has no other label.
  std::string fault;
  Bytes bytes;
};

// Builds a few good files and derives the bad ones from them, mostly by patching a single header
// field, so that one check at a time decides the outcome. The offsets are counted from the start
// of the file, so a change to a writer or to one of the good files above can shift what a patch
// hits.
std::vector<Malformed> MalformedFiles() {
  const Bytes bmp = Bmp24();
  const Bytes bmp8 = Bmp8(8, {{0, 1, 1, 0}});
  const Bytes png = WritePng(PngRgb());
  const Bytes jpeg = Jpeg(false);
  const Bytes progressive = Jpeg(true);
  // Offsets into the frame header count from the 0xFF of its marker: the height is at sof + 5 and
  // the width at sof + 7. The search is for 0xC0, the baseline frame, so it must run on the
  // baseline file and not on the progressive one.
  const std::size_t sof = FindMarker(jpeg, 0xC0);
  const std::size_t scan = FindMarker(jpeg, 0xDA);
  const Bytes tga = Tga24();
  const Bytes dxt1 = DdsDxt1();
  const Bytes bgra = Bgra();
  // The width sits at 16, after the 8-byte signature, the chunk length and the chunk type, and the
  // height follows at 20. Without a new CRC the file would be refused for its checksum and the
  // zero width would go untested.
  Bytes zeroWidthPng = FixPngCrcs(SetBe32(png, 16, 0));
  Bytes badZlib = png;
  // The header chunk ends at 33 and the next chunk's length and type take 8 bytes, so 41 is the
  // first byte of data. XOR with a non-zero value changes each byte for certain. The result is
  // used twice: with its stale CRC, and with CRCs recomputed so that the decompressor meets the
  // damage.
  for (std::size_t i = 41; i < 49; ++i) badZlib[i] ^= 0x5A;  // inside the IDAT stream
  Bytes corruptScan = jpeg;
  // Starting 40 bytes after the scan marker spares the scan's own header, and stopping 20 bytes
  // before the end spares the end marker, so the damage lands in the compressed data. There 0xFF
  // announces a marker, which makes it a disruptive value.
  for (std::size_t i = scan + 40; i < corruptScan.size() - 20; i += 7) corruptScan[i] = 0xFF;
  // Each row of the 4 x 4 RGB picture needs a filter byte and 12 sample bytes, 52 bytes in all;
  // these four do not fill even one row.
  const Bytes shortImage = {0, 1, 2, 3};  // filtered rows for far fewer than 4x4 pixels

  // Sizes come in pairs around the limit: 16385 is just over it, while 16384 x 16384 is allowed as
  // a size and must be refused because the file is far too small for its 268435456 pixels. Huge
  // sides test the arithmetic: 0x80000000 squared is 2^62, and at 4 bytes a pixel that is 2^64,
  // which wraps to 0 in 64 bits. In the RLE8 rows a non-zero first byte is a run length; after a 0
  // comes 0 for end of line, 1 for end of picture, 2 for a move, or a count of literal pixels.
  return {
      // Windows bitmap
      {"bmp", "truncated header", Cut(bmp, 20)},
      {"bmp", "truncated pixels", DropLast(bmp, 9)},
      {"bmp", "unknown header size", Set32(bmp, 14, 20)},
      {"bmp", "pixel offset past the end", Set32(bmp, 10, 5000)},
      {"bmp", "pixel offset inside the header", Set32(bmp, 10, 30)},
      {"bmp", "zero width", Set32(bmp, 18, 0)},
      {"bmp", "zero height", Set32(bmp, 22, 0)},
      {"bmp", "negative width", Set32(bmp, 18, 0xFFFFFFFC)},
      {"bmp", "width over the limit", Set32(bmp, 18, 16385)},
      {"bmp", "height of -2^31", Set32(bmp, 22, 0x80000000)},
      {"bmp", "sides whose product overflows", Set32(Set32(bmp, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF)},
      {"bmp", "largest picture, no data", Set32(Set32(bmp, 18, 16384), 22, 16384)},
      {"bmp", "unknown depth", SetByte(bmp, 28, 7)},
      {"bmp", "depth 0", SetByte(bmp, 28, 0)},
      {"bmp", "embedded JPEG", Set32(bmp, 30, 4)},
      {"bmp", "embedded PNG", Set32(bmp, 30, 5)},
      {"bmp", "unknown compression", Set32(bmp, 30, 9)},
      {"bmp", "RLE8 at 24 bits", Set32(bmp, 30, 1)},
      {"bmp", "16 bits in a core header",
       [] {
         // The 12-byte core header lays out its fields differently, so the offsets patched in the
         // other rows do not apply and the file is built from a spec. One 16-bit pixel padded to a
         // 4-byte row is complete data, which leaves the depth as the only fault.
         BmpSpec s;
         s.headerSize = 12;
         s.width = 1;
         s.height = 1;
         s.bitsPerPixel = 16;
         s.pixels = Bytes(4, 0);
         return WriteBmp(s);
       }()},
      {"bmp", "palette index past the palette", Bmp8(8, {{0, 1, 5, 0}})},
      {"bmp", "4-bit index past the palette", Bmp8(4, {{0, 1, 2, 0}})},
      {"bmp", "palette cut off", Set32(bmp8, 46, 200)},
      {"bmp", "RLE8 run past the row", BmpRle(1, {7, 1, 0, 1})},
      {"bmp", "RLE8 absolute run past the row", BmpRle(1, {4, 1, 0, 3, 1, 1, 1, 0, 0, 1})},
      {"bmp", "RLE8 delta past the picture", BmpRle(1, {0, 2, 1, 5, 1, 1, 0, 1})},
      {"bmp", "RLE8 delta past the row", BmpRle(1, {0, 2, 7, 0, 0, 1})},
      {"bmp", "RLE8 run after the last row", BmpRle(1, {6, 1, 0, 0, 6, 1, 0, 0, 1, 1, 0, 1})},
      {"bmp", "RLE8 line ends past the picture", BmpRle(1, {0, 0, 0, 0, 0, 0, 0, 1})},
      {"bmp", "RLE8 index past the palette", BmpRle(1, {2, 3, 0, 1})},
      {"bmp", "RLE8 absolute index past the palette", BmpRle(1, {0, 3, 1, 9, 1, 0, 0, 1})},
      {"bmp", "RLE8 ends before the picture", BmpRle(1, {6, 1, 0, 0, 3, 1})},
      {"bmp", "RLE8 absolute run cut off", BmpRle(1, {0, 5, 1, 1})},
      {"bmp", "RLE4 run past the row", BmpRle(2, {7, 0x11, 0, 1})},
      {"bmp", "RLE4 index past the palette", BmpRle(2, {2, 0x13, 0, 1})},
      {"bmp", "RLE4 at 8 bits", SetByte(BmpRle(2, {2, 0x11, 0, 1}), 28, 8)},
      {"bmp", "RLE stream too short for the picture",
       Set32(Set32(BmpRle(1, {0, 1}), 18, 16384), 22, 16384)},
      {"bmp", "mask of 0", BmpFields(32, {0xFF0000, 0, 0xFF})},
      {"bmp", "mask of 32 bits", BmpFields(32, {0xFFFFFFFF, 0xFF00, 0xFF})},
      {"bmp", "mask not contiguous", BmpFields(32, {0xFF00FF, 0xFF00, 0xFF})},
      {"bmp", "mask wider than the pixel", BmpFields(16, {0x1F0000, 0x3E0, 0x1F})},
      {"bmp", "alpha mask of 32 bits",
       [] {
         // Compression 6 adds a fourth mask, for alpha. The three colour masks are valid and the
         // single pixel is present, so only the alpha mask, which covers the whole pixel, can
         // cause the refusal.
         BmpSpec s;
         s.width = 1;
         s.height = 1;
         s.bitsPerPixel = 32;
         s.compression = 6;
         s.masks = {0xFF0000, 0xFF00, 0xFF, 0xFFFFFFFF};
         s.pixels = Bytes(4, 0);
         return WriteBmp(s);
       }()},
      {"bmp", "masks cut off", Cut(BmpFields(32, {0xFF0000, 0xFF00, 0xFF}), 60)},
      {"bmp", "just the signature", {'B', 'M'}},

      // PNG
      {"png", "truncated in the image data", DropLast(png, 30)},
      {"png", "truncated after the header", Cut(png, 33)},
      {"png", "just the signature", Cut(png, 8)},
      {"png", "bad header CRC", SetByte(png, 29, png[29] ^ 1)},
      {"png", "corrupt compressed data", FixPngCrcs(badZlib)},
      {"png", "bad image data CRC", badZlib},
      {"png", "zero width", zeroWidthPng},
      {"png", "width over the limit", FixPngCrcs(SetBe32(png, 16, 16385))},
      {"png", "sides whose product overflows",
       FixPngCrcs(SetBe32(SetBe32(png, 16, 0x7FFFFFFF), 20, 0x7FFFFFFF))},
      {"png", "largest picture, tiny data",
       FixPngCrcs(SetBe32(SetBe32(png, 16, 16384), 20, 16384))},
      {"png", "bad depth for RGB", FixPngCrcs(SetByte(png, 24, 4))},
      {"png", "unknown colour type", FixPngCrcs(SetByte(png, 25, 5))},
      {"png", "palette picture without a palette",
       [] {
         // Index 1 is valid in the full palette, so removing the palette is the only fault in this
         // file.
         PngSpec s = PngPalette(1);
         s.palette.clear();
         return WritePng(s);
       }()},
      {"png", "palette index past the palette", WritePng(PngPalette(2))},
      {"png", "too little image data", WritePng(PngRgb(), &shortImage)},

      // JPEG
      {"jpeg", "truncated baseline", Cut(jpeg, jpeg.size() / 2)},
      {"jpeg", "truncated progressive", Cut(progressive, progressive.size() / 2)},
      {"jpeg", "truncated in the header", Cut(jpeg, sof + 6)},
      {"jpeg", "just the start marker", {0xFF, 0xD8, 0xFF}},
      {"jpeg", "corrupt scan data", corruptScan},
      {"jpeg", "zero height", SetBe16(jpeg, sof + 5, 0)},
      {"jpeg", "width over the limit", SetBe16(jpeg, sof + 7, 16385)},
      {"jpeg", "sides over the limit", SetBe16(SetBe16(jpeg, sof + 5, 65000), sof + 7, 65000)},
      {"jpeg", "largest picture, tiny data",
       SetBe16(SetBe16(jpeg, sof + 5, 16384), sof + 7, 16384)},
      {"jpeg", "marker length past the end", SetBe16(jpeg, 4, 0xFFF0)},

      // TGA
      {"tga", "truncated pixels", DropLast(tga, 1)},
      {"tga", "header only", Cut(tga, 18)},
      {"tga", "width over the limit", Set16(tga, 12, 16385)},
      {"tga", "largest sides, no data", Set16(Set16(tga, 12, 65535), 14, 65535)},
      {"tga", "colour-map index past the map", TgaMapped({2, 3, 5, 2})},
      {"tga", "colour-map index below the first", TgaMapped({2, 1, 3, 2})},
      {"", "TGA with its colour map cut off", Cut(TgaMapped({2, 2, 2, 2}), 24)},
      {"tga", "RLE run past the picture", TgaRle({0x84, 1, 2, 3})},
      {"tga", "RLE raw packet past the picture",
       TgaRle({0x04, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5})},
      {"tga", "RLE data ends early", TgaRle({0x81, 1, 2, 3})},
      {"tga", "RLE packet without its pixel", TgaRle({0x81, 1, 2, 3, 0x81})},
      {"tga", "RLE data too short for the picture",
       Set16(Set16(TgaRle({0x81, 1, 2, 3}), 12, 16384), 14, 16384)},
      {"", "TGA of unknown type", SetByte(tga, 2, 5)},
      {"", "TGA of zero width", Set16(tga, 12, 0)},
      {"", "TGA with a 12-bit colour map", SetByte(TgaMapped({2, 2, 2, 2}), 7, 12)},
      {"", "TGA true colour at 8 bits", SetByte(tga, 16, 8)},

      // DDS
      {"dds", "wrong header size", Set32(dxt1, 4, 100)},
      {"", "DDS header cut off", Cut(dxt1, 100)},
      {"dds", "block data cut off", DropLast(dxt1, 1)},
      {"dds", "zero width", Set32(dxt1, 16, 0)},
      {"dds", "width over the limit", Set32(dxt1, 16, 16385)},
      {"dds", "sides whose product overflows", Set32(Set32(dxt1, 12, 0xFFFFFFFF), 16, 0xFFFFFFFF)},
      {"dds", "largest picture, no data", Set32(Set32(dxt1, 12, 16384), 16, 16384)},
      {"dds", "DX10 header", Set32(dxt1, 84, 0x30315844)},
      {"dds", "unknown four-character code", Set32(dxt1, 84, 0x32495441)},
      {"dds", "neither RGB nor block compressed",
       Set32(DdsArgb(32, 0xFF0000, 0xFF000000), 80, 0x20000)},
      {"dds", "mask of 0", DdsArgb(32, 0, 0xFF000000)},
      {"dds", "mask of 32 bits", DdsArgb(32, 0xFFFFFFFF, 0)},
      {"dds", "alpha mask of 32 bits", DdsArgb(32, 0xFF0000, 0xFFFFFFFF)},
      {"dds", "mask wider than the pixel", DdsArgb(24, 0xFF000000, 0)},
      {"dds", "depth of 8 bits", DdsArgb(8, 0xE0, 0)},
      {"dds", "pixels cut off", DropLast(DdsArgb(32, 0xFF0000, 0xFF000000), 1)},

      // BGRA
      {"bgra", "one byte short", DropLast(bgra, 1)},
      {"bgra", "one byte too many",
       [&] {
         // A BGRA file has to be exactly as long as its sides demand: a surplus byte is refused
         // just like a missing one.
         Bytes b = bgra;
         b.push_back(0);
         return b;
       }()},
      {"bgra", "zero width", Set32(bgra, 4, 0)},
      {"bgra", "width over the limit", Set32(bgra, 4, 16385)},
      {"bgra", "sides whose product overflows", Set32(Set32(bgra, 4, 0x80000000), 8, 0x80000000)},
      {"bgra", "largest picture, no data", Set32(Set32(bgra, 4, 16384), 8, 16384)},
      {"", "BGRA header cut off", Cut(bgra, 10)},

      // Nothing recognisable
      {"", "empty file", {}},
      {"", "text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
  };
}

// Looks a decoder up by the name used in the table. The empty name of an unrecognised file matches
// none and gives nullptr, which callers must check. The pointer refers into the range that
// PictureDecoders() returns, so that range has to outlive the call.
const PictureDecoder* DecoderNamed(const std::string& name) {
  for (const PictureDecoder& d : PictureDecoders()) {
    if (name == d.name) return &d;
  }
  return nullptr;
}

TEST(MalformedFiles, EveryFaultIsRefusedWithoutALargeAllocation) {
  ScratchFolder folder;
  for (const Malformed& m : MalformedFiles()) {
    const std::string what = (m.decoder.empty() ? "unrecognised" : m.decoder) + ": " + m.fault;
    std::string recognisedBy;
    for (const PictureDecoder& d : PictureDecoders()) {
      // The first decoder to claim the bytes counts, so the order of PictureDecoders() matters
      // when two would accept the same file. If none claims them the name stays empty, which is
      // what rows with an empty decoder expect.
      if (d.recognises(m.bytes)) {
        recognisedBy = d.name;
        break;
      }
    }
    EXPECT_EQ(recognisedBy, m.decoder) << what << ": recognised by";

    // The reset comes directly before the call, so that building the table and handling earlier
    // rows are not counted. The value is read right after DecodePicture, which means that the
    // direct decode and LoadImageFile further down are not measured.
    ResetLargestAllocation();
    Picture p;
    EXPECT_FALSE(DecodePicture(m.bytes, p)) << what;
    // The bound is 1 MiB. A decoder that reserved a 16384 x 16384 picture before checking the data
    // would ask for at least 256 MiB, even at one byte per pixel, and fail here.
    EXPECT_LE(LargestAllocation(), AllocationBound) << what << ": largest allocation";
    // Rows that no decoder recognises have none to call, so this step is skipped for them.
    if (const PictureDecoder* d = DecoderNamed(m.decoder)) {
      EXPECT_FALSE(d->decode(m.bytes, p)) << what << ": the decoder itself";
    }
    // The same name serves all rows, so LoadImageFile has to work from the bytes written just now.
    // The extension is the same for all formats and gives no hint of the contents.
    WriteFile("bad.gd", m.bytes);
    EXPECT_EQ(LoadImageFile(".\\bad.gd"), -1) << what << ": LoadImageFile";
  }
  // This holds only if no picture was alive when the test began, so tests that load pictures must
  // release them.
  EXPECT_EQ(LivePictureCount(), 0) << "nothing was stored";
}

TEST(MalformedFiles, DecodersCalledDirectlyOnShortOrForeignData) {
  // Each decoder checks its own input: only the owner of a file decodes it.
  const std::pair<Bytes, std::string> inputs[] = {
      {{}, ""},         {{0}, ""},        {{'B'}, ""},        {{'B', 'M'}, ""},
      {Bgra(), "bgra"}, {Tga24(), "tga"}, {DdsDxt1(), "dds"}, {Bmp24(), "bmp"},
  };
  for (const PictureDecoder& d : PictureDecoders()) {
    for (const auto& [input, owner] : inputs) {
      Picture p;
      // decode() is called without asking recognises() first. An empty owner equals no decoder's
      // name, so the inputs of 0 to 2 bytes must be refused by all of them, and the full files by
      // all but one.
      EXPECT_EQ(d.decode(input, p), owner == d.name)
          << d.name << " on " << input.size() << " bytes of "
          << (owner.empty() ? "nothing" : owner);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Cut-off and damaged copies of good files
// ---------------------------------------------------------------------------------------------

std::vector<std::pair<std::string, Bytes>> GoodFiles() {
  // Both variants start from specs that are valid as they stand. The transparency list is shorter
  // than the palette, which PNG allows: entry 0 becomes transparent and entry 1 stays opaque.
  PngSpec interlaced = PngRgb();
  interlaced.interlaced = true;
  PngSpec palette = PngPalette(1);
  palette.transparency = {0};
  // The streams here must stay valid, since the tests below first decode each file whole. The RLE8
  // one draws a run of 2, three literal pixels and a padding byte, ends the line, moves 1 to the
  // right, draws a run of 3 and ends the picture. It fills 5 of 6 pixels in the first row and so
  // also shows that gaps are accepted when the end code is there. The TGA stream is a run of 2
  // followed by 2 raw pixels, exactly the 4 needed.
  return {
      {"bmp 24-bit", Bmp24()},
      {"bmp 1-bit", Bmp8(1, {{0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0,
                              1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}})},
      {"bmp RLE8", BmpRle(1, {2, 1, 0, 3, 2, 1, 0, 0, 0, 0, 0, 2, 1, 0, 3, 1, 0, 1})},
      {"bmp RLE4", BmpRle(2, {3, 0x12, 0, 3, 0x21, 0x10, 0, 0, 6, 0x22, 0, 1})},
      {"bmp bit fields", BmpFields(16, {0xF800, 0x7E0, 0x1F})},
      {"png", WritePng(PngRgb())},
      {"png interlaced", WritePng(interlaced)},
      {"png palette", WritePng(palette)},
      {"jpeg baseline", Jpeg(false)},
      {"jpeg progressive", Jpeg(true)},
      {"tga", Tga24()},
      {"tga mapped", TgaMapped({2, 3, 4, 2})},
      {"tga RLE", TgaRle({0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9})},
      {"dds DXT1", DdsDxt1()},
      {"dds DXT5", WriteDds({.width = 4,
                             .height = 4,
                             .formatFlags = 0x4,
                             .fourCc = "DXT5",
                             .data = Bytes(16, 0x9C)})},
      {"dds uncompressed", DdsArgb(32, 0xFF0000, 0xFF000000)},
      {"bgra", Bgra()},
  };
}

// A decoded picture is whole and within the limits.
testing::AssertionResult Consistent(const Picture& p) {
  // The sides are checked first, because a negative one would turn into a huge number in the
  // size_t product below.
  if (p.width <= 0 || p.height <= 0 || p.width > MaxPictureSide || p.height > MaxPictureSide)
    return testing::AssertionFailure() << "size " << p.width << "x" << p.height;
  if (p.pixels.size() != std::size_t(p.width) * std::size_t(p.height))
    return testing::AssertionFailure()
           << p.pixels.size() << " pixels for " << p.width << "x" << p.height;
  return testing::AssertionSuccess();
}

TEST(MalformedFiles, EveryCutOffCopyOfAGoodFileIsRefused) {
  for (const auto& [name, file] : GoodFiles()) {
    Picture whole;
    // Without this check a file that never decodes would pass all the cuts below for the wrong
    // reason. ASSERT ends the whole test, so later files are not tried after a failure here.
    ASSERT_TRUE(DecodePicture(file, whole)) << name << " decodes whole";
    // The last bytes may be trailers the decoders do not need (PNG's end chunk, JPEG's end
    // marker, an RLE end code), so only shorter cuts must fail.
    const std::size_t slack = name.rfind("png", 0) == 0 ? 16 : 4;
    for (std::size_t size = 0; size < file.size(); ++size) {
      Picture p;
      // The cut is a vector of its own, not a shorter view of the file, so the bytes after the cut
      // are really gone for the decoder.
      const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(size));
      const bool ok = DecodePicture(cut, p);
      // With a slack of 4, a file of 100 bytes must be refused at sizes 0 to 95, while 96 to 99
      // may go either way. The 16 for PNG are its 12-byte end chunk and the 4-byte CRC of the
      // chunk before it.
      if (size + slack < file.size()) {
        EXPECT_FALSE(ok) << name << " cut to " << size << " of " << file.size() << " bytes";
      } else if (ok) {
        EXPECT_TRUE(Consistent(p)) << name << " cut to " << size << " bytes";
      }
    }
  }
}

TEST(MalformedFiles, DamagedBytesNeverGiveAnInconsistentPicture) {
  // Every byte of every good file set to values that stress lengths, counts and signs.
  for (const auto& [name, file] : GoodFiles()) {
    for (std::size_t i = 0; i < file.size(); ++i) {
      // The four fixed values may equal the byte already there, but flipping its lowest bit always
      // gives a different one, and a near miss such as a width of 5 instead of 4.
      for (std::uint8_t value : {std::uint8_t(0), std::uint8_t(0x7F), std::uint8_t(0x80),
                                 std::uint8_t(0xFF), std::uint8_t(file[i] ^ 1)}) {
        Bytes damaged = file;
        damaged[i] = value;
        // Reset after the copy is made, so that only the decoder's own requests count. The limit
        // checked below grows by 64 KiB per byte of file and exceeds AllocationBound for files
        // longer than 16 bytes. Deflate expands at most about 1032 times, which at 1 bit per pixel
        // is some 8256 pixels, or 33 KB at 4 bytes each, for one byte of file.
        ResetLargestAllocation();
        Picture p;
        // Success is allowed, since a changed colour byte still leaves a good file; only a picture
        // that contradicts its own size is an error.
        if (DecodePicture(damaged, p)) {
          EXPECT_TRUE(Consistent(p)) << name << " with byte " << i << " set to " << int(value);
        }
        // A damaged file may still describe a larger picture, but never more than a fixed
        // number of pixels per byte of file (the worst is PNG at 1 bit per pixel).
        EXPECT_LE(LargestAllocation(), std::max<std::size_t>(AllocationBound, file.size() << 16))
            << name << " with byte " << i << " set to " << int(value);
      }
    }
  }
}

}  // namespace
