// BGRA, our raw layout: the four bytes "BGRA", width and height as 32-bit little-endian numbers,
// then B, G, R, A bytes row by row from the top, nothing else.
#include <bit>
#include <cstring>

#include "Decoders.h"

namespace {

constexpr std::size_t HeaderSize = 12;

bool DecodeBgraBody(std::span<const std::uint8_t> data, Picture& out) {
  if (!RecognisesBgra(data)) return false;
  const std::int64_t width = Le32(data.data() + 4);
  const std::int64_t height = Le32(data.data() + 8);
  if (!PictureSideFits(width, height)) return false;
  if (static_cast<std::uint64_t>(width * height * 4) != data.size() - HeaderSize) return false;
  if (!AllocatePicture(out, width, height, PictureFill::Unwritten)) return false;
  const std::uint8_t* p = data.data() + HeaderSize;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out.pixels.data(), p, out.pixels.size() * 4);  // B, G, R, A is 0xAARRGGBB
  } else {
    for (std::uint32_t& pixel : out.pixels) {
      pixel = Argb(p[3], p[2], p[1], p[0]);
      p += 4;
    }
  }
  out.hasAlpha = true;
  return true;
}

}  // namespace

bool RecognisesBgra(std::span<const std::uint8_t> data) {
  return data.size() >= HeaderSize && data[0] == 'B' && data[1] == 'G' && data[2] == 'R' &&
         data[3] == 'A';
}

bool DecodeBgra(std::span<const std::uint8_t> data, Picture& out) {
  return DecodeWithoutThrowing<DecodeBgraBody>(data, out);
}
