// TGA: colour-mapped, true-colour (15, 16, 24, 32 bits) and greyscale pictures, uncompressed or
// run-length encoded, with any origin. The format has no signature, so it is recognised by a
// header whose every field is plausible, and tried after all the others.
#include <algorithm>
#include <vector>

#include "Decoders.h"

namespace {

constexpr std::size_t HeaderSize = 18;

// A run packet of 128 pixels costs at least two bytes.
constexpr std::uint64_t RlePixelsPerByte = 64;

enum class PixelKind { Mapped8, Mapped16, Grey8, Grey16, Rgb15, Rgb16, Rgb24, Rgb32 };

struct TgaHeader {
  std::size_t idLength;
  std::uint32_t mapType;
  std::uint32_t imageType;
  std::uint32_t mapFirst;
  std::uint32_t mapLength;
  std::uint32_t mapEntryBits;
  std::int64_t width;
  std::int64_t height;
  std::uint32_t pixelBits;
  std::uint32_t alphaBits;
  bool rightToLeft;
  bool topDown;
};

TgaHeader ReadHeader(const std::uint8_t* d) {
  return {.idLength = d[0],
          .mapType = d[1],
          .imageType = d[2],
          .mapFirst = Le16(d + 3),
          .mapLength = Le16(d + 5),
          .mapEntryBits = d[7],
          .width = Le16(d + 12),
          .height = Le16(d + 14),
          .pixelBits = d[16],
          .alphaBits = d[17] & 15u,
          .rightToLeft = (d[17] & 0x10) != 0,
          .topDown = (d[17] & 0x20) != 0};
}

bool IsColourDepth(std::uint32_t bits) {
  return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

std::size_t BytesPerPixel(std::uint32_t bits) {
  return (bits + 7) / 8;
}

std::size_t MapBytes(const TgaHeader& h) {
  return h.mapType == 1 ? h.mapLength * BytesPerPixel(h.mapEntryBits) : 0;
}

// The plausibility test that stands in for a signature.
bool Plausible(std::span<const std::uint8_t> data, TgaHeader& h) {
  if (data.size() < HeaderSize) return false;
  h = ReadHeader(data.data());
  if (h.mapType > 1 || (data[17] & 0xC0) != 0 || h.alphaBits > 8) return false;
  if (h.width == 0 || h.height == 0) return false;
  if (h.mapType == 1 ? h.mapLength == 0 || !IsColourDepth(h.mapEntryBits) : h.mapLength != 0)
    return false;
  switch (h.imageType) {
    case 1:
    case 9:
      if (h.mapType != 1 || (h.pixelBits != 8 && h.pixelBits != 16)) return false;
      break;
    case 2:
    case 10:
      if (!IsColourDepth(h.pixelBits)) return false;
      break;
    case 3:
    case 11:
      if (h.pixelBits != 8 && h.pixelBits != 16) return false;
      break;
    default:
      return false;
  }
  return HeaderSize + h.idLength + MapBytes(h) <= data.size();
}

PixelKind KindOf(std::uint32_t imageType, std::uint32_t bits) {
  switch (imageType & 7) {
    case 1:
      return bits == 8 ? PixelKind::Mapped8 : PixelKind::Mapped16;
    case 3:
      return bits == 8 ? PixelKind::Grey8 : PixelKind::Grey16;
    default:
      return bits == 15   ? PixelKind::Rgb15
             : bits == 16 ? PixelKind::Rgb16
             : bits == 24 ? PixelKind::Rgb24
                          : PixelKind::Rgb32;
  }
}

// The colour map, or the facts needed to convert pixels of one kind.
struct Converter {
  PixelKind kind;
  bool alphaBit;  // 16-bit pixels: the top bit is alpha
  std::uint32_t mapFirst = 0;
  std::vector<std::uint32_t> map;
};

// Converts n pixels of src to 0xAARRGGBB. False when a colour-map index is outside the map.
bool Convert(const Converter& c, const std::uint8_t* src, std::size_t n, std::uint32_t* dst) {
  switch (c.kind) {
    case PixelKind::Mapped8:
    case PixelKind::Mapped16: {
      const std::size_t step = c.kind == PixelKind::Mapped8 ? 1 : 2;
      for (std::size_t i = 0; i < n; ++i, src += step) {
        const std::uint32_t index = (step == 1 ? src[0] : Le16(src)) - c.mapFirst;
        if (index >= c.map.size()) return false;  // also catches indices below mapFirst
        dst[i] = c.map[index];
      }
      return true;
    }
    case PixelKind::Grey8:
      for (std::size_t i = 0; i < n; ++i) dst[i] = Argb(0xFF, src[i], src[i], src[i]);
      return true;
    case PixelKind::Grey16:
      for (std::size_t i = 0; i < n; ++i, src += 2) dst[i] = Argb(src[1], src[0], src[0], src[0]);
      return true;
    case PixelKind::Rgb15:
    case PixelKind::Rgb16: {
      const bool alpha = c.kind == PixelKind::Rgb16 && c.alphaBit;
      for (std::size_t i = 0; i < n; ++i, src += 2) {
        const std::uint32_t v = Le16(src);
        const std::uint32_t a = !alpha || (v & 0x8000) != 0 ? 0xFF : 0;
        dst[i] = Argb(a, Expand5(v >> 10 & 31), Expand5(v >> 5 & 31), Expand5(v & 31));
      }
      return true;
    }
    case PixelKind::Rgb24:
      for (std::size_t i = 0; i < n; ++i, src += 3) dst[i] = Argb(0xFF, src[2], src[1], src[0]);
      return true;
    case PixelKind::Rgb32:
      for (std::size_t i = 0; i < n; ++i, src += 4) dst[i] = Argb(src[3], src[2], src[1], src[0]);
      return true;
  }
  return false;
}

// Run-length packets, read as one stream of pixels in file order: a run may carry on into the
// next row (older writers do that) but never past the picture.
bool DecodeRle(const Converter& c, std::span<const std::uint8_t> s, std::size_t bytesPerPixel,
               Picture& out) {
  std::uint32_t* dst = out.pixels.data();
  const std::size_t total = out.pixels.size();
  std::size_t done = 0;
  std::size_t pos = 0;
  while (done < total) {
    if (pos >= s.size()) return false;
    const std::uint32_t packet = s[pos++];
    const std::size_t count = (packet & 0x7F) + 1;
    if (count > total - done) return false;
    const std::size_t bytes = packet & 0x80 ? bytesPerPixel : bytesPerPixel * count;
    if (bytes > s.size() - pos) return false;
    if (packet & 0x80) {
      if (!Convert(c, s.data() + pos, 1, dst + done)) return false;
      std::fill_n(dst + done + 1, count - 1, dst[done]);
    } else if (!Convert(c, s.data() + pos, count, dst + done)) {
      return false;
    }
    pos += bytes;
    done += count;
  }
  return true;
}

// Puts the rows, decoded in file order, the right way round.
void Orient(Picture& out, const TgaHeader& h) {
  const auto w = static_cast<std::size_t>(out.width);
  const auto rows = static_cast<std::size_t>(out.height);
  std::uint32_t* p = out.pixels.data();
  if (!h.topDown) {
    for (std::size_t y = 0; y < rows / 2; ++y) {
      std::swap_ranges(p + y * w, p + (y + 1) * w, p + (rows - 1 - y) * w);
    }
  }
  if (h.rightToLeft) {
    for (std::size_t y = 0; y < rows; ++y) std::reverse(p + y * w, p + (y + 1) * w);
  }
}

bool DecodeTgaBody(std::span<const std::uint8_t> data, Picture& out) {
  TgaHeader h;
  if (!Plausible(data, h)) return false;
  std::size_t pos = HeaderSize + h.idLength;

  Converter c{KindOf(h.imageType, h.pixelBits), h.alphaBits > 0, h.mapFirst, {}};
  if (h.mapType == 1) {
    const std::size_t mapBytes = MapBytes(h);
    if ((h.imageType & 7) == 1) {
      const Converter mapConverter{KindOf(2, h.mapEntryBits), h.alphaBits > 0, 0, {}};
      c.map.resize(h.mapLength);
      Convert(mapConverter, data.data() + pos, h.mapLength, c.map.data());
    }
    pos += mapBytes;  // a true-colour picture may carry a map it does not use
  }

  const std::span<const std::uint8_t> pixels = data.subspan(pos);
  const std::size_t bytesPerPixel = BytesPerPixel(h.pixelBits);
  if (h.imageType >= 9) {
    if (!PlausiblePictureSize(h.width, h.height, pixels.size(), RlePixelsPerByte)) return false;
    if (!AllocatePicture(out, h.width, h.height, PictureFill::Unwritten)) return false;
    if (!DecodeRle(c, pixels, bytesPerPixel, out)) return false;
  } else {
    if (!PlausiblePictureSize(h.width, h.height, pixels.size() / bytesPerPixel, 1)) return false;
    if (!AllocatePicture(out, h.width, h.height, PictureFill::Unwritten)) return false;
    if (!Convert(c, pixels.data(), out.pixels.size(), out.pixels.data())) return false;
  }
  Orient(out, h);

  // Alpha comes from 32-bit pixels, from the top bit of 16-bit ones when the header counts an
  // alpha bit, from grey-and-alpha pixels, or from a map of such entries.
  const std::uint32_t sourceBits = (h.imageType & 7) == 1 ? h.mapEntryBits : h.pixelBits;
  const bool grey = (h.imageType & 7) == 3;
  if (sourceBits == 32 || (sourceBits == 16 && (grey || h.alphaBits > 0))) SettleAlpha(out);
  return true;
}

}  // namespace

bool RecognisesTga(std::span<const std::uint8_t> data) {
  TgaHeader h;
  return Plausible(data, h);
}

bool DecodeTga(std::span<const std::uint8_t> data, Picture& out) {
  return DecodeWithoutThrowing<DecodeTgaBody>(data, out);
}
