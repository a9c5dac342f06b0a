// The back screen and the kit's draws: region, stretched and rotated, each clipped to the picture
// and the screen, with pure-black or alpha transparency and alpha blending.
//
// Every draw ends in one inner loop over a row of pixels (BlendRow) whose per-pixel work is
// branch-free (compare and select), so the compiler turns it into vector code and a keyed or
// blended draw costs about what a copy costs.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Kit.h"

namespace {

std::uint32_t Screen[ScreenWidth * ScreenHeight];  // 0x00RRGGBB, rows from the top
int BlendMode = BlendOpaque;                       // the mode SelectBlendMode chose
int BlendParam = 255;                              // opacity 0..255 while BlendMode is BlendAlpha

// How the pixels of one draw are combined with the screen.
enum class Mix {
  Copy,      // every pixel copied
  KeyBlack,  // pure black skipped, the rest copied
  Alpha,     // per-pixel opacity: the picture's alpha and/or the blend parameter
};

// Rounded x / 255 for each of the two 16-bit lanes of x (0..65025 each).
inline std::uint32_t DivideLanesBy255(std::uint32_t x) {
  x += 0x00800080u;
  return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// dst becomes a/255 of src plus the rest of dst, per channel, rounded.
inline std::uint32_t MixPixel(std::uint32_t src, std::uint32_t dst, std::uint32_t a) {
  const std::uint32_t inv = 255 - a;
  const std::uint32_t rb = DivideLanesBy255((src & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * inv);
  const std::uint32_t g =
      DivideLanesBy255(((src >> 8) & 0xFFu) * a + ((dst >> 8) & 0xFFu) * inv) << 8;
  return rb | g;
}

// Combines count source pixels, read at src[0], src[step], ..., into dst[0..count).
// opacity is 255 unless blending; useAlpha takes the picture's own alpha channel.
template <Mix mode>
void BlendRow(std::uint32_t* dst, const std::uint32_t* src, int count, int step,
              std::uint32_t opacity, bool useAlpha) {
  if constexpr (mode == Mix::Copy) {
    if (step == 1) {
      for (int i = 0; i < count; ++i) dst[i] = src[i] & 0x00FFFFFFu;
    } else {
      for (int i = 0; i < count; ++i) dst[i] = src[i * step] & 0x00FFFFFFu;
    }
  } else if constexpr (mode == Mix::KeyBlack) {
    for (int i = 0; i < count; ++i) {
      const std::uint32_t s = src[i * step] & 0x00FFFFFFu;
      dst[i] = s != 0 ? s : dst[i];
    }
  } else {
    for (int i = 0; i < count; ++i) {
      const std::uint32_t s = src[i * step];
      const std::uint32_t rgb = s & 0x00FFFFFFu;
      // The pixel's own opacity: its alpha, or 0 for pure black under the colour key.
      const std::uint32_t own = useAlpha ? (s >> 24) : (rgb != 0 ? 255u : 0u);
      const std::uint32_t a = DivideLanesBy255(own * opacity) & 0xFFu;
      dst[i] = MixPixel(rgb, dst[i], a);
    }
  }
}

// The per-draw choice of mix, made once before the rows are drawn.
struct DrawMix {
  Mix mode;
  std::uint32_t opacity;
  bool useAlpha;
};

DrawMix ChooseMix(const Picture& picture, int transparent) {
  const bool keyed = transparent != 0;
  const bool useAlpha = keyed && picture.hasAlpha;
  if (BlendMode == BlendAlpha) {
    // An unkeyed blended draw mixes every pixel at the blend opacity.
    return {Mix::Alpha, static_cast<std::uint32_t>(BlendParam), useAlpha};
  }
  if (useAlpha) return {Mix::Alpha, 255u, true};
  return {keyed ? Mix::KeyBlack : Mix::Copy, 255u, false};
}

void DrawRow(const DrawMix& mix, std::uint32_t* dst, const std::uint32_t* src, int count,
             int step) {
  if (count <= 0) return;
  switch (mix.mode) {
    case Mix::Copy:
      BlendRow<Mix::Copy>(dst, src, count, step, mix.opacity, mix.useAlpha);
      break;
    case Mix::KeyBlack:
      BlendRow<Mix::KeyBlack>(dst, src, count, step, mix.opacity, mix.useAlpha);
      break;
    case Mix::Alpha:
      // The colour key without alpha is folded into the per-pixel opacity.
      if (mix.useAlpha) {
        BlendRow<Mix::Alpha>(dst, src, count, step, mix.opacity, true);
      } else if (mix.opacity == 0) {
        return;
      } else {
        BlendRow<Mix::Alpha>(dst, src, count, step, mix.opacity, false);
      }
      break;
  }
}

// Draws through a per-pixel lookup: for each screen row and column of the clipped destination,
// map(x, y, &sx, &sy) gives the picture pixel or false for none. Used by stretched and rotated
// draws, whose source is not one contiguous row; one row of samples is gathered, then mixed.
template <typename Map>
void DrawMapped(const Picture& picture, const DrawMix& mix, int x0, int y0, int x1, int y1,
                Map map) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, ScreenWidth);
  y1 = std::min(y1, ScreenHeight);
  std::uint32_t row[ScreenWidth];
  for (int y = y0; y < y1; ++y) {
    std::uint32_t* dst = Screen + y * ScreenWidth;
    int runStart = -1;
    for (int x = x0; x <= x1; ++x) {
      int sx = 0, sy = 0;
      const bool inside = x < x1 && map(x, y, &sx, &sy);
      if (inside) {
        if (runStart < 0) runStart = x;
        row[x] = picture.pixels[static_cast<std::size_t>(sy) * picture.width + sx];
      } else if (runStart >= 0) {
        DrawRow(mix, dst + runStart, row + runStart, x - runStart, 1);
        runStart = -1;
      }
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Kit operations
// ---------------------------------------------------------------------------------------------

std::uint32_t* BackScreenPixels() { return Screen; }

void ResetDrawState() {
  BlendMode = BlendOpaque;
  BlendParam = 255;
  std::memset(Screen, 0, sizeof Screen);
}

void ReadBlendState(int* mode, int* param) {
  *mode = BlendMode;
  *param = BlendParam;
}

int SelectDrawTarget(int target) { return target == BackScreen ? 0 : -1; }

int ClearDrawTarget() {
  std::memset(Screen, 0, sizeof Screen);
  return 0;
}

int SelectBlendMode(int mode, int param) {
  BlendMode = mode == BlendAlpha ? BlendAlpha : BlendOpaque;
  BlendParam = std::clamp(param, 0, 255);
  return 0;
}

int DrawImageRegion(int x, int y, int srcX, int srcY, int w, int h, ImageHandle handle,
                    int transparent, int mirrored) {
  const Picture* picture = FindPicture(handle);
  if (picture == nullptr) return -1;
  // Clip the part to the picture, then the destination to the screen, in 64-bit so that no
  // position the game can pass overflows.
  std::int64_t left = 0, right = w, top = 0, bottom = h;  // columns and rows of the part
  const auto clip = [](std::int64_t& lo, std::int64_t& hi, std::int64_t lowest,
                       std::int64_t highest) {
    lo = std::max(lo, lowest);
    hi = std::min(hi, highest);
  };
  // Part column i shows picture column srcX + i, or srcX + w - 1 - i when mirrored.
  if (mirrored) {
    clip(left, right, std::int64_t{srcX} + w - picture->width, std::int64_t{srcX} + w);
  } else {
    clip(left, right, -std::int64_t{srcX}, std::int64_t{picture->width} - srcX);
  }
  clip(top, bottom, -std::int64_t{srcY}, std::int64_t{picture->height} - srcY);
  clip(left, right, -std::int64_t{x}, std::int64_t{ScreenWidth} - x);
  clip(top, bottom, -std::int64_t{y}, std::int64_t{ScreenHeight} - y);
  if (left >= right || top >= bottom) return 0;

  const DrawMix mix = ChooseMix(*picture, transparent);
  const int count = static_cast<int>(right - left);
  for (std::int64_t row = top; row < bottom; ++row) {
    std::uint32_t* dst = Screen + (y + row) * ScreenWidth + (x + left);
    const std::uint32_t* src = picture->pixels.data() + (srcY + row) * picture->width;
    if (mirrored) {
      DrawRow(mix, dst, src + (std::int64_t{srcX} + w - 1 - left), count, -1);
    } else {
      DrawRow(mix, dst, src + (srcX + left), count, 1);
    }
  }
  return 0;
}

int DrawImageStretched(int x1, int y1, int x2, int y2, ImageHandle handle, int transparent) {
  const Picture* picture = FindPicture(handle);
  if (picture == nullptr) return -1;
  const std::int64_t width = std::int64_t{x2} - x1, height = std::int64_t{y2} - y1;
  if (width <= 0 || height <= 0) return 0;
  const DrawMix mix = ChooseMix(*picture, transparent);
  // Nearest pixel: destination column i samples the picture at the centre of the column.
  const auto map = [&](int x, int y, int* sx, int* sy) {
    *sx = static_cast<int>(((2 * (x - std::int64_t{x1}) + 1) * picture->width) / (2 * width));
    *sy = static_cast<int>(((2 * (y - std::int64_t{y1}) + 1) * picture->height) / (2 * height));
    return true;
  };
  const auto clampToInt = [](std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, -1, ScreenWidth + ScreenHeight));
  };
  DrawMapped(*picture, mix, clampToInt(x1), clampToInt(y1), clampToInt(x2),
             clampToInt(y2), map);
  return 0;
}

int DrawImageRotated(int cx, int cy, double scale, double angle, ImageHandle handle,
                     int transparent, int mirrored) {
  const Picture* picture = FindPicture(handle);
  if (picture == nullptr) return -1;
  if (!(scale > 0.0) || !std::isfinite(scale) || !std::isfinite(angle)) return 0;
  const DrawMix mix = ChooseMix(*picture, transparent);
  const double c = std::cos(angle), s = std::sin(angle);
  const double halfW = picture->width / 2.0, halfH = picture->height / 2.0;
  const double radius = scale * std::sqrt(halfW * halfW + halfH * halfH) + 1.0;
  // Inverse mapping: turn the screen pixel's centre back by -angle about (cx, cy), undo the
  // scale and look the result up in the picture. Tiny offsets keep exact half-way points stable.
  const auto map = [&](int x, int y, int* sx, int* sy) {
    const double px = x + 0.5 - cx, py = y + 0.5 - cy;
    const double u = (c * px + s * py) / scale + halfW + 1e-7;
    const double v = (-s * px + c * py) / scale + halfH + 1e-7;
    if (u < 0.0 || v < 0.0 || u >= picture->width || v >= picture->height) return false;
    const int column = static_cast<int>(u);
    *sx = mirrored ? picture->width - 1 - column : column;
    *sy = static_cast<int>(v);
    return true;
  };
  const double limit = ScreenWidth + ScreenHeight;
  const auto bound = [&](double v) { return static_cast<int>(std::clamp(v, -1.0, limit)); };
  DrawMapped(*picture, mix, bound(std::floor(cx - radius)),
             bound(std::floor(cy - radius)), bound(std::ceil(cx + radius)),
             bound(std::ceil(cy + radius)), map);
  return 0;
}
