// The table of picture decoders, content-based dispatch, and the helpers the decoders share.
#include "Decoders.h"

#include <bit>

namespace {

// Formats with a signature first; TGA has none and is recognised by a plausible header.
constexpr PictureDecoder DecoderTable[] = {
    {"bmp", RecognisesBmp, DecodeBmp},    {"png", RecognisesPng, DecodePng},
    {"jpeg", RecognisesJpeg, DecodeJpeg}, {"dds", RecognisesDds, DecodeDds},
    {"bgra", RecognisesBgra, DecodeBgra}, {"tga", RecognisesTga, DecodeTga},
};

int OversizedPictures = 0;  // pictures refused so far for a side over MaxPictureSide

}  // namespace

bool PictureSideFits(std::int64_t width, std::int64_t height) {
  if (width > MaxPictureSide || height > MaxPictureSide) ++OversizedPictures;
  return width > 0 && height > 0 && width <= MaxPictureSide && height <= MaxPictureSide;
}

int OversizedPictureCount() {
  return OversizedPictures;
}

void ResetOversizedPictureCount() {
  OversizedPictures = 0;
}

std::span<const PictureDecoder> PictureDecoders() {
  return DecoderTable;
}

bool DecodePicture(std::span<const std::uint8_t> data, Picture& out) {
  for (const PictureDecoder& decoder : DecoderTable) {
    if (decoder.recognises(data)) return decoder.decode(data, out);
  }
  return false;
}

bool MakeMaskChannel(std::uint32_t mask, int bitsPerPixel, bool allowZero, MaskChannel& out) {
  out = MaskChannel{};
  if (mask == 0) return allowZero;
  if (bitsPerPixel < 32 && mask >> bitsPerPixel != 0) return false;
  const int shift = std::countr_zero(mask);
  const int width = std::popcount(mask);
  if (width >= 32 || std::countl_zero(mask) + width + shift != 32) return false;  // not contiguous

  // Keep at most the top 8 bits, then scale those to 0..255.
  const int kept = width > 8 ? 8 : width;
  out.shift = static_cast<std::uint32_t>(shift + width - kept);
  out.bits = (1u << kept) - 1;
  for (std::uint32_t v = 0; v <= out.bits; ++v) {
    out.table[v] = static_cast<std::uint8_t>((v * 255 + out.bits / 2) / out.bits);
  }
  return true;
}

void SettleAlpha(Picture& picture) {
  std::uint32_t all = 0xFF000000u;
  std::uint32_t any = 0;
  for (std::uint32_t p : picture.pixels) {
    all &= p;
    any |= p;
  }
  any &= 0xFF000000u;
  if (any == 0) {
    for (std::uint32_t& p : picture.pixels) p |= 0xFF000000u;
  }
  picture.hasAlpha = any != 0 && all != 0xFF000000u;
}
