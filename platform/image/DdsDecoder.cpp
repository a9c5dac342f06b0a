// DDS: the top-level surface of uncompressed 16-, 24- and 32-bit pictures (bit-field masks) and
// of the block-compressed DXT1, DXT3 and DXT5 formats.
#include <algorithm>

#include "Decoders.h"

namespace {

// Both paths of the decoder start reading pixels here. RecognisesDds demands at least this many
// bytes, and the header reads and the size subtraction in DecodeDdsBody rely on that.
constexpr std::size_t DataOffset = 128;  // magic and the 124-byte header

constexpr std::uint32_t FlagAlphaPixels = 0x1;
constexpr std::uint32_t FlagFourCc = 0x4;
constexpr std::uint32_t FlagRgb = 0x40;

// The first character lands in the lowest byte, so the result equals what Le32 reads from the same
// four bytes in file order: DXT1 gives 0x31545844.
constexpr std::uint32_t FourCc(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 8 |
         static_cast<std::uint32_t>(c) << 16 | static_cast<std::uint32_t>(d) << 24;
}

// ---------------------------------------------------------------------------------------------
// Block compression
// ---------------------------------------------------------------------------------------------

// The four colours of a DXT colour block. In the three-colour mode of DXT1 (first colour not
// above the second) the fourth is transparent black.
void BlockColours(const std::uint8_t* block, bool allowThreeColour, std::uint32_t (&out)[4]) {
  const std::uint32_t c0 = Le16(block);
  const std::uint32_t c1 = Le16(block + 2);
  std::uint32_t r[4], g[4], b[4];
  r[0] = Expand5(c0 >> 11);
  g[0] = Expand6(c0 >> 5 & 63);
  b[0] = Expand5(c0 & 31);
  r[1] = Expand5(c1 >> 11);
  g[1] = Expand6(c1 >> 5 & 63);
  b[1] = Expand5(c1 & 31);
  // The mode depends on the raw 16-bit values, so they are compared before any widening. DXT3 and
  // DXT5 pass false and get four colours whatever the order.
  const bool four = c0 > c1 || !allowThreeColour;
  if (four) {
    // Adding 1 before dividing by 3 rounds to the nearest value: end points 255 and 0 give 170
    // here and 85 for the fourth colour.
    r[2] = (2 * r[0] + r[1] + 1) / 3;
    g[2] = (2 * g[0] + g[1] + 1) / 3;
    b[2] = (2 * b[0] + b[1] + 1) / 3;
    r[3] = (r[0] + 2 * r[1] + 1) / 3;
    g[3] = (g[0] + 2 * g[1] + 1) / 3;
    b[3] = (b[0] + 2 * b[1] + 1) / 3;
  } else {
    r[2] = (r[0] + r[1]) / 2;
    g[2] = (g[0] + g[1]) / 2;
    b[2] = (b[0] + b[1]) / 2;
  }
  for (int i = 0; i < 4; ++i) out[i] = Argb(0xFF, r[i], g[i], b[i]);
  if (!four) out[3] = 0;
}

// The sixteen alphas of a DXT5 alpha block: two end points and 3-bit indices.
void InterpolatedAlphas(const std::uint8_t* block, std::uint32_t (&out)[16]) {
  const std::uint32_t a0 = block[0];
  const std::uint32_t a1 = block[1];
  std::uint32_t palette[8] = {a0, a1};
  // The order of the end points selects the palette: a0 above a1 gives six steps between them,
  // otherwise (equal ones included) four steps plus fixed 0 and 255. With 255 and 0 the first step
  // is (6 * 255 + 3) / 7 = 219.
  if (a0 > a1) {
    for (std::uint32_t i = 1; i < 7; ++i) palette[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
  } else {
    for (std::uint32_t i = 1; i < 5; ++i) palette[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
    palette[6] = 0;
    palette[7] = 255;
  }
  // The 48 index bits are gathered into one integer because some indices straddle bytes: pixel 5
  // uses bits 15 to 17.
  std::uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= std::uint64_t{block[2 + i]} << (8 * i);
  for (int i = 0; i < 16; ++i) out[i] = palette[bits >> (3 * i) & 7];
}

// Decodes the 4x4 blocks: 8 bytes each for DXT1, 16 for DXT3 and DXT5 (alpha first).
void DecodeBlocks(const std::uint8_t* src, std::uint32_t fourCc, Picture& out) {
  const int w = out.width;
  const int h = out.height;
  const bool dxt1 = fourCc == FourCc('D', 'X', 'T', '1');
  const bool dxt3 = fourCc == FourCc('D', 'X', 'T', '3');
  for (int by = 0; by < h; by += 4) {
    for (int bx = 0; bx < w; bx += 4) {
      std::uint32_t alphas[16];
      const std::uint8_t* colourBlock = src;
      if (dxt1) {
        std::fill_n(alphas, 16, 0xFFu);
      } else if (dxt3) {
        // Two pixels share a byte, low half first, and 17 stretches 0..15 to 0..255: byte 0xF8
        // gives 136, then 255.
        for (int i = 0; i < 16; ++i) alphas[i] = (src[i / 2] >> (4 * (i & 1)) & 15) * 17;
        colourBlock += 8;
      } else {
        InterpolatedAlphas(src, alphas);
        colourBlock += 8;
      }
      std::uint32_t colours[4];
      BlockColours(colourBlock, dxt1, colours);
      const std::uint32_t indices = Le32(colourBlock + 4);
      // Blocks at the right and bottom edges are clipped: at width 5 the second block writes just
      // its first column, though all its bytes are consumed.
      for (int y = 0; y < 4 && by + y < h; ++y) {
        std::uint32_t* row = out.pixels.data() + std::size_t(by + y) * w + bx;
        for (int x = 0; x < 4 && bx + x < w; ++x) {
          const int i = y * 4 + x;
          const std::uint32_t colour = colours[indices >> (2 * i) & 3];
          // DXT1 keeps the alpha set by BlockColours, so its transparent black survives.
          row[x] = dxt1 ? colour : (colour & 0x00FFFFFFu) | alphas[i] << 24;
        }
      }
      src = colourBlock + 8;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The decoder
// ---------------------------------------------------------------------------------------------

bool DecodeDdsBody(std::span<const std::uint8_t> data, Picture& out) {
  if (!RecognisesDds(data) || Le32(data.data() + 4) != 124) return false;
  const std::uint8_t* d = data.data();
  // 64 bits hold any unsigned header value without it turning negative, so PictureSideFits sees a
  // huge side as oversized and counts it.
  const std::int64_t height = Le32(d + 12);
  const std::int64_t width = Le32(d + 16);
  const std::uint32_t formatFlags = Le32(d + 80);
  const std::uint32_t fourCc = Le32(d + 84);
  if (!PictureSideFits(width, height)) return false;
  const std::uint64_t available = data.size() - DataOffset;
  const std::uint8_t* src = d + DataOffset;

  if (formatFlags & FlagFourCc) {
    std::uint64_t blockBytes = 0;
    if (fourCc == FourCc('D', 'X', 'T', '1')) {
      blockBytes = 8;
    } else if (fourCc == FourCc('D', 'X', 'T', '3') || fourCc == FourCc('D', 'X', 'T', '5')) {
      blockBytes = 16;
    } else {
      return false;
    }
    // Partial blocks are stored whole, so sides round up: 5 x 3 needs 2 blocks, 16 bytes in DXT1.
    const std::uint64_t blocks = std::uint64_t((width + 3) / 4) * std::uint64_t((height + 3) / 4);
    if (blocks * blockBytes > available) return false;
    if (!AllocatePicture(out, width, height, PictureFill::Unwritten)) return false;
    DecodeBlocks(src, fourCc, out);
    SettleAlpha(out);
    return true;
  }

  if ((formatFlags & FlagRgb) == 0) return false;
  const std::uint32_t bits = Le32(d + 88);
  if (bits != 16 && bits != 24 && bits != 32) return false;
  const int bitsPerPixel = static_cast<int>(bits);
  const bool alpha = (formatFlags & FlagAlphaPixels) != 0;
  const std::uint32_t masks[4] = {Le32(d + 92), Le32(d + 96), Le32(d + 100),
                                  alpha ? Le32(d + 104) : 0};
  MaskChannel ch[4];
  for (int i = 0; i < 4; ++i) {
    // Only alpha, the last channel, may have a zero mask; a missing colour mask refuses the
    // picture.
    if (!MakeMaskChannel(masks[i], bitsPerPixel, i == 3, ch[i])) return false;
  }

  // Rows are packed to whole bytes; the pitch field is too often wrong to rely on.
  const std::size_t bytesPerPixel = bits / 8;
  const std::uint64_t rowBytes = std::uint64_t(width) * bytesPerPixel;
  if (rowBytes * std::uint64_t(height) > available) return false;
  if (!AllocatePicture(out, width, height, PictureFill::Unwritten)) return false;
  // An absent alpha channel extracts as 0, so this constant supplies full opacity, also over
  // padding bits in the fast path.
  const std::uint32_t opaque = ch[3].bits == 0 ? 0xFF000000u : 0;
  std::uint32_t* dst = out.pixels.data();
  const std::size_t count = out.pixels.size();
  if (bits == 32 && IsArgbLayout(masks)) {
    // The usual layout is already 0xAARRGGBB.
    for (std::size_t i = 0; i < count; ++i) dst[i] = Le32(src + 4 * i) | opaque;
    if (ch[3].bits != 0) SettleAlpha(out);
    return true;
  }
  for (std::size_t i = 0; i < count; ++i, src += bytesPerPixel) {
    // Three-byte pixels are assembled from exactly three bytes; Le32 would read past the data at
    // the last pixel of an exactly sized file.
    const std::uint32_t v = bytesPerPixel == 2   ? Le16(src)
                            : bytesPerPixel == 3 ? Le16(src) | std::uint32_t{src[2]} << 16
                                                 : Le32(src);
    // Extract scales each field to 8 bits: with mask 0xF800, a field of 16 becomes (16 * 255 + 15)
    // / 31 = 132.
    dst[i] = opaque | Argb(ch[3].Extract(v), ch[0].Extract(v), ch[1].Extract(v), ch[2].Extract(v));
  }
  if (ch[3].bits != 0) SettleAlpha(out);
  return true;
}

}  // namespace

// The size test comes first so that short or empty input is never indexed.
bool RecognisesDds(std::span<const std::uint8_t> data) {
  return data.size() >= DataOffset && data[0] == 'D' && data[1] == 'D' && data[2] == 'S' &&
         data[3] == ' ';
}

bool DecodeDds(std::span<const std::uint8_t> data, Picture& out) {
  return DecodeWithoutThrowing<DecodeDdsBody>(data, out);
}
