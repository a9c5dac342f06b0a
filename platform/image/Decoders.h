// Helpers shared by the picture decoders: little-endian reads, size plausibility, bit-field
// channels, the alpha settling rule, and the entry points of each decoder.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "Kit.h"

// ---------------------------------------------------------------------------------------------
// Decoder entry points (listed in trial order by PictureDecoders)
// ---------------------------------------------------------------------------------------------

bool RecognisesBmp(std::span<const std::uint8_t> data);
bool DecodeBmp(std::span<const std::uint8_t> data, Picture& out);
bool RecognisesPng(std::span<const std::uint8_t> data);
bool DecodePng(std::span<const std::uint8_t> data, Picture& out);
bool RecognisesJpeg(std::span<const std::uint8_t> data);
bool DecodeJpeg(std::span<const std::uint8_t> data, Picture& out);
bool RecognisesDds(std::span<const std::uint8_t> data);
bool DecodeDds(std::span<const std::uint8_t> data, Picture& out);
bool RecognisesBgra(std::span<const std::uint8_t> data);
bool DecodeBgra(std::span<const std::uint8_t> data, Picture& out);
bool RecognisesTga(std::span<const std::uint8_t> data);
bool DecodeTga(std::span<const std::uint8_t> data, Picture& out);

// ---------------------------------------------------------------------------------------------
// Byte access (callers check the bounds first)
// ---------------------------------------------------------------------------------------------

inline std::uint32_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

inline std::uint32_t Be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

inline std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// Widens 5- and 6-bit channels to 8 bits so that the largest value becomes 255.
inline std::uint32_t Expand5(std::uint32_t v) {
  return v << 3 | v >> 2;
}
inline std::uint32_t Expand6(std::uint32_t v) {
  return v << 2 | v >> 4;
}

// True when a width x height picture is within the kit's limits (PictureSideFits, which counts a
// side too large) and could come from `bytes` bytes of data at no more than `pixelsPerByte`
// pixels per byte (a bound on compressed formats, so that a tiny file cannot make us allocate
// and fill a huge picture).
inline bool PlausiblePictureSize(std::int64_t width, std::int64_t height, std::uint64_t bytes,
                                 std::uint64_t pixelsPerByte) {
  if (!PictureSideFits(width, height)) return false;
  const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  return pixels <= bytes * pixelsPerByte;
}

// ---------------------------------------------------------------------------------------------
// Bit-field channels (Windows bitmap and DDS masks)
// ---------------------------------------------------------------------------------------------

// One colour channel described by a mask: value = table[(pixel >> shift) & bits]. Masks wider
// than 8 bits keep their top 8 bits; narrower ones are scaled so that all ones gives 255.
struct MaskChannel {
  std::uint32_t shift = 0;
  std::uint32_t bits = 0;  // all ones, at most 8 of them; 0 for an absent channel
  std::array<std::uint8_t, 256> table{};

  std::uint32_t Extract(std::uint32_t pixel) const { return table[(pixel >> shift) & bits]; }
};

// True for the masks of 0xAARRGGBB (or 0x00RRGGBB with no alpha mask), which need no shifting.
inline bool IsArgbLayout(const std::uint32_t (&masks)[4]) {
  return masks[0] == 0x00FF0000u && masks[1] == 0x0000FF00u && masks[2] == 0x000000FFu &&
         (masks[3] == 0xFF000000u || masks[3] == 0);
}

// Builds the channel for mask within a pixel of bitsPerPixel bits. False for a mask of 0 (unless
// allowZero, which gives an absent channel), of all 32 bits, not contiguous, or wider than the
// pixel.
bool MakeMaskChannel(std::uint32_t mask, int bitsPerPixel, bool allowZero, MaskChannel& out);

// ---------------------------------------------------------------------------------------------
// Alpha
// ---------------------------------------------------------------------------------------------

// For formats whose alpha byte is often just padding (bitmap, TGA, DDS): alpha that is 0
// everywhere is padding, so the picture becomes opaque; alpha that is 255 everywhere carries
// nothing. Either way hasAlpha is false and black stays the transparent colour. Otherwise the
// alpha is kept and hasAlpha is true.
void SettleAlpha(Picture& picture);

// Runs a decoder body, turning an allocation failure into a refusal.
template <bool (*Body)(std::span<const std::uint8_t>, Picture&)>
bool DecodeWithoutThrowing(std::span<const std::uint8_t> data, Picture& out) noexcept {
  try {
    return Body(data, out);
  } catch (...) {
    return false;
  }
}
