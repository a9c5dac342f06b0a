// Pictures made in memory for drawing tests: stored straight into the kit's picture store.
#pragma once

#include <cstdint>

#include "Kit.h"

// Stores a width x height picture whose pixel (x, y) is colour(x, y) (0xAARRGGBB; alpha is
// ignored unless withAlpha) and returns its handle.
template <typename Colour>
ImageHandle MakePicture(int width, int height, Colour colour, bool withAlpha = false) {
  Picture picture;
  AllocatePicture(picture, width, height);
  picture.hasAlpha = withAlpha;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, y);
      picture.pixels[static_cast<std::size_t>(y) * width + x] = withAlpha ? c : (c | 0xFF000000u);
    }
  }
  return StorePicture(std::move(picture));
}

// A picture of one colour.
inline ImageHandle MakeSolidPicture(int width, int height, std::uint32_t colour) {
  return MakePicture(width, height, [colour](int, int) { return colour; });
}

// A pixel of the back screen, 0x00RRGGBB.
inline std::uint32_t ScreenPixel(int x, int y) {
  return BackScreenPixels()[y * ScreenWidth + x] & 0x00FFFFFFu;
}
