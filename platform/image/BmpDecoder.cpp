// Windows bitmap: the core (12-byte) and info (40-byte) headers and their V2 to V5 successors;
// 1, 4 and 8 bits with a palette, 16 and 32 bits with default or given bit fields, 24 bits,
// RLE8 and RLE4; bottom-up and top-down rows.
#include <algorithm>
#include <cstring>

#include "Decoders.h"

namespace {

constexpr std::uint32_t BiRgb = 0;
constexpr std::uint32_t BiRle8 = 1;
constexpr std::uint32_t BiRle4 = 2;
constexpr std::uint32_t BiBitfields = 3;
constexpr std::uint32_t BiAlphaBitfields = 6;

constexpr std::size_t FileHeaderSize = 14;

// An RLE stream gives at most this many pixels per byte of data (runs, deltas and an early end
// can skip pixels, but no real file relies on that for most of a huge picture).
constexpr std::uint64_t RlePixelsPerByte = 1024;

// What the headers say about the pixel data.
struct BmpLayout {
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool topDown = false;
  int bitsPerPixel = 0;
  std::uint32_t compression = BiRgb;
  std::uint32_t masks[4] = {};  // red, green, blue, alpha (for 16 and 32 bits)
  std::uint32_t palette[256] = {};
  std::uint32_t paletteSize = 0;
  std::size_t pixelOffset = 0;
};

// Reads the headers and the palette; false for anything malformed or unsupported.
bool ParseHeaders(std::span<const std::uint8_t> data, BmpLayout& b) {
  const std::uint8_t* d = data.data();
  const std::size_t size = data.size();
  if (size < FileHeaderSize + 4 || d[0] != 'B' || d[1] != 'M') return false;
  const std::uint32_t pixelOffset = Le32(d + 10);
  const std::uint32_t headerSize = Le32(d + 14);

  std::size_t paletteStart = 0;
  std::size_t entrySize = 4;
  std::uint32_t coloursUsed = 0;
  if (headerSize == 12) {
    if (size < FileHeaderSize + 12) return false;
    b.width = Le16(d + 18);
    b.height = Le16(d + 20);
    b.bitsPerPixel = static_cast<int>(Le16(d + 24));
    if (b.bitsPerPixel != 1 && b.bitsPerPixel != 4 && b.bitsPerPixel != 8 && b.bitsPerPixel != 24)
      return false;
    paletteStart = FileHeaderSize + 12;
    entrySize = 3;
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 ||
             headerSize == 108 || headerSize == 124) {
    if (size < FileHeaderSize + headerSize) return false;
    b.width = static_cast<std::int32_t>(Le32(d + 18));
    b.height = static_cast<std::int32_t>(Le32(d + 22));
    b.bitsPerPixel = static_cast<int>(Le16(d + 28));
    b.compression = Le32(d + 30);
    coloursUsed = Le32(d + 46);
    // The 64-byte header is the OS/2 one, whose codes 3 and 4 mean other compressions.
    if (headerSize == 64 && b.compression > BiRle4) return false;
    paletteStart = FileHeaderSize + headerSize;
    const bool fields = b.compression == BiBitfields || b.compression == BiAlphaBitfields;
    if (fields && headerSize == 40) {
      // The masks follow the 40-byte header.
      const std::size_t count = b.compression == BiAlphaBitfields ? 4 : 3;
      if (size < paletteStart + 4 * count) return false;
      for (std::size_t i = 0; i < count; ++i) b.masks[i] = Le32(d + paletteStart + 4 * i);
      paletteStart += 4 * count;
    } else if (fields) {
      if (headerSize == 64) return false;
      for (std::size_t i = 0; i < 3; ++i) b.masks[i] = Le32(d + 54 + 4 * i);
      if (headerSize >= 56) b.masks[3] = Le32(d + 66);
    }
  } else {
    return false;
  }

  if (b.height < 0) {
    b.topDown = true;
    b.height = -b.height;
  }
  if (!PictureSideFits(b.width, b.height)) return false;

  switch (b.compression) {
    case BiRgb: {
      const int n = b.bitsPerPixel;
      if (n != 1 && n != 4 && n != 8 && n != 16 && n != 24 && n != 32) return false;
      break;
    }
    case BiRle8:
      if (b.bitsPerPixel != 8) return false;
      break;
    case BiRle4:
      if (b.bitsPerPixel != 4) return false;
      break;
    case BiBitfields:
    case BiAlphaBitfields:
      if (b.bitsPerPixel != 16 && b.bitsPerPixel != 32) return false;
      break;
    default:
      return false;  // embedded JPEG or PNG, or unknown
  }
  if (b.compression == BiRgb && b.bitsPerPixel == 16) {
    b.masks[0] = 0x7C00;
    b.masks[1] = 0x03E0;
    b.masks[2] = 0x001F;
  } else if (b.compression == BiRgb && b.bitsPerPixel == 32) {
    // The fourth byte is reserved, but many writers put alpha there; SettleAlpha decides.
    b.masks[0] = 0x00FF0000;
    b.masks[1] = 0x0000FF00;
    b.masks[2] = 0x000000FF;
    b.masks[3] = 0xFF000000;
  }

  if (pixelOffset < paletteStart || pixelOffset >= size) return false;
  b.pixelOffset = pixelOffset;

  if (b.bitsPerPixel <= 8) {
    // A palette may be shorter than the depth allows: either it says so, or the pixels start
    // before a full one would end.
    const std::uint32_t most = 1u << b.bitsPerPixel;
    std::uint32_t count = coloursUsed != 0 ? std::min(coloursUsed, most) : most;
    if (coloursUsed == 0) {
      count = static_cast<std::uint32_t>(
          std::min<std::size_t>(count, (pixelOffset - paletteStart) / entrySize));
    }
    if (count == 0 || paletteStart + count * entrySize > size) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* e = d + paletteStart + i * entrySize;
      b.palette[i] = Argb(0xFF, e[2], e[1], e[0]);
    }
    b.paletteSize = count;
  }
  return true;
}

std::uint32_t* OutputRow(Picture& out, const BmpLayout& b, std::int64_t fileRow) {
  const std::int64_t row = b.topDown ? fileRow : b.height - 1 - fileRow;
  return out.pixels.data() + row * b.width;
}

// ---------------------------------------------------------------------------------------------
// Uncompressed rows
// ---------------------------------------------------------------------------------------------

// 1, 4 and 8 bits per pixel through the palette. False when an index is past the palette.
template <int Bits>
bool DecodeIndexed(const std::uint8_t* src, std::size_t stride, const BmpLayout& b, Picture& out) {
  constexpr int PerByte = 8 / Bits;
  constexpr std::uint32_t IndexMask = (1u << Bits) - 1;
  std::uint32_t highest = 0;
  for (std::int64_t y = 0; y < b.height; ++y, src += stride) {
    std::uint32_t* dst = OutputRow(out, b, y);
    for (std::int64_t x = 0; x < b.width; ++x) {
      const int shift = 8 - Bits * (static_cast<int>(x % PerByte) + 1);
      const std::uint32_t index = (src[x / PerByte] >> shift) & IndexMask;
      highest = std::max(highest, index);
      dst[x] = b.palette[index];
    }
  }
  return highest < b.paletteSize;
}

void Decode24(const std::uint8_t* src, std::size_t stride, const BmpLayout& b, Picture& out) {
  for (std::int64_t y = 0; y < b.height; ++y, src += stride) {
    std::uint32_t* dst = OutputRow(out, b, y);
    const std::uint8_t* p = src;
    for (std::int64_t x = 0; x < b.width; ++x, p += 3) dst[x] = Argb(0xFF, p[2], p[1], p[0]);
  }
}

// 16 and 32 bits through bit-field masks; an absent alpha channel gives opaque pixels.
template <int Bytes>
void DecodeFields(const std::uint8_t* src, std::size_t stride, const BmpLayout& b,
                  const MaskChannel (&ch)[4], Picture& out) {
  const std::uint32_t opaque = ch[3].bits == 0 ? 0xFF000000u : 0;
  if (Bytes == 4 && IsArgbLayout(b.masks)) {
    // The usual layout is already 0xAARRGGBB.
    for (std::int64_t y = 0; y < b.height; ++y, src += stride) {
      std::uint32_t* dst = OutputRow(out, b, y);
      for (std::int64_t x = 0; x < b.width; ++x) dst[x] = Le32(src + 4 * x) | opaque;
    }
    return;
  }
  for (std::int64_t y = 0; y < b.height; ++y, src += stride) {
    std::uint32_t* dst = OutputRow(out, b, y);
    const std::uint8_t* p = src;
    for (std::int64_t x = 0; x < b.width; ++x, p += Bytes) {
      const std::uint32_t v = Bytes == 2 ? Le16(p) : Le32(p);
      dst[x] =
          opaque | Argb(ch[3].Extract(v), ch[0].Extract(v), ch[1].Extract(v), ch[2].Extract(v));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// RLE8 and RLE4
// ---------------------------------------------------------------------------------------------

// Decodes the run-length stream; without Write it only checks it, so that a bad stream is refused
// before the picture is allocated. Pixels that deltas, line ends or the early end skip stay
// black. False for a run past its row, a move past the picture, an index past the palette, or
// data that ends before the picture does.
template <bool Write>
bool DecodeRle(std::span<const std::uint8_t> s, const BmpLayout& b, Picture& out) {
  const bool four = b.compression == BiRle4;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::size_t pos = 0;
  for (;;) {
    if (s.size() - pos < 2) return y >= b.height;
    const std::uint32_t count = s[pos];
    const std::uint32_t value = s[pos + 1];
    pos += 2;
    if (count > 0) {
      // Encoded run: one index (RLE8) or two alternating ones (RLE4).
      if (y >= b.height || x + count > b.width) return false;
      const std::uint32_t first = four ? value >> 4 : value;
      const std::uint32_t second = four ? value & 15 : value;
      if (std::max(first, second) >= b.paletteSize) return false;
      if constexpr (Write) {
        std::uint32_t* dst = OutputRow(out, b, y) + x;
        for (std::uint32_t i = 0; i < count; ++i) dst[i] = b.palette[(i & 1) ? second : first];
      }
      x += count;
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        if (++y > b.height) return false;
        break;
      case 1:  // end of bitmap
        return true;
      case 2:  // delta: skip right and on to later rows
        if (s.size() - pos < 2) return false;
        x += s[pos];
        y += s[pos + 1];
        pos += 2;
        if (x > b.width || y > b.height) return false;
        break;
      default: {  // absolute run of `value` indices, padded to a 16-bit boundary
        const std::size_t bytes = four ? (value + 1) / 2 : value;
        if (s.size() - pos < bytes) return false;
        if (y >= b.height || x + value > b.width) return false;
        std::uint32_t* dst = nullptr;
        if constexpr (Write) dst = OutputRow(out, b, y) + x;
        for (std::uint32_t i = 0; i < value; ++i) {
          const std::uint32_t index =
              four ? (s[pos + i / 2] >> ((i & 1) ? 0 : 4)) & 15 : s[pos + i];
          if (index >= b.paletteSize) return false;
          if constexpr (Write) dst[i] = b.palette[index];
        }
        x += value;
        pos += std::min(s.size() - pos, (bytes + 1) & ~std::size_t{1});
        break;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The decoder
// ---------------------------------------------------------------------------------------------

bool DecodeBmpBody(std::span<const std::uint8_t> data, Picture& out) {
  BmpLayout b;
  if (!ParseHeaders(data, b)) return false;
  const std::span<const std::uint8_t> pixels = data.subspan(b.pixelOffset);

  if (b.compression == BiRle8 || b.compression == BiRle4) {
    if (!PlausiblePictureSize(b.width, b.height, pixels.size(), RlePixelsPerByte)) return false;
    if (!DecodeRle<false>(pixels, b, out)) return false;
    if (!AllocatePicture(out, b.width, b.height)) return false;
    return DecodeRle<true>(pixels, b, out);
  }

  // Rows are padded to 32 bits; the last row's padding may be missing.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(b.width) * b.bitsPerPixel + 7) / 8;
  const std::uint64_t stride = (rowBytes + 3) & ~std::uint64_t{3};
  if (stride * static_cast<std::uint64_t>(b.height - 1) + rowBytes > pixels.size()) return false;

  MaskChannel channels[4];
  if (b.bitsPerPixel == 16 || b.bitsPerPixel == 32) {
    for (int i = 0; i < 4; ++i) {
      if (!MakeMaskChannel(b.masks[i], b.bitsPerPixel, i == 3, channels[i])) return false;
    }
  }
  if (!AllocatePicture(out, b.width, b.height, PictureFill::Unwritten)) return false;
  const auto strideBytes = static_cast<std::size_t>(stride);
  switch (b.bitsPerPixel) {
    case 24:
      Decode24(pixels.data(), strideBytes, b, out);
      return true;
    case 16:
      DecodeFields<2>(pixels.data(), strideBytes, b, channels, out);
      break;
    case 32:
      DecodeFields<4>(pixels.data(), strideBytes, b, channels, out);
      break;
    case 8:
      return DecodeIndexed<8>(pixels.data(), strideBytes, b, out);
    case 4:
      return DecodeIndexed<4>(pixels.data(), strideBytes, b, out);
    default:
      return DecodeIndexed<1>(pixels.data(), strideBytes, b, out);
  }
  if (channels[3].bits != 0) SettleAlpha(out);
  return true;
}

}  // namespace

bool RecognisesBmp(std::span<const std::uint8_t> data) {
  return data.size() >= 2 && data[0] == 'B' && data[1] == 'M';
}

bool DecodeBmp(std::span<const std::uint8_t> data, Picture& out) {
  return DecodeWithoutThrowing<DecodeBmpBody>(data, out);
}
