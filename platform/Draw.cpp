// The back screen and the kit's draws: region, stretched and rotated, each clipped to the picture
// and the screen, with pure-black or alpha transparency and alpha blending.
//
// Every draw ends in one inner loop over a row of pixels (MixRow) whose per-pixel work is
// branch-free (compare and select), written for SSE2 four pixels at a time and, where the
// processor has AVX2, eight: a keyed draw costs about what a copy costs, a blended one a little
// more, and the memory traffic is the same as a memcpy's plus the read of the screen. Mirrored
// rows, which the game never draws, go one pixel at a time.

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>  // the four- and eight-pixel loops
#endif

#include "Kit.h"

namespace {

std::uint32_t Screen[ScreenWidth * ScreenHeight];  // 0x00RRGGBB, rows from the top
int BlendMode = BlendOpaque;                       // the mode SelectBlendMode chose
int BlendParam = 255;                              // opacity 0..255 while BlendMode is BlendAlpha
// ClearDrawTarget only notes the clear; it is made before anything reads or draws on the
// screen, and not at all when the first draw is an opaque copy over the whole screen (the usual
// backdrop), which saves a full-screen write every frame.
bool ClearPending = false;

void SettleClear() {
  if (!ClearPending) return;
  std::memset(Screen, 0, sizeof Screen);
  ClearPending = false;
}

// How the pixels of one draw are combined with the screen.
enum class Mix {
  Copy,      // every pixel copied
  KeyBlack,  // pure black skipped, the rest copied
  Alpha,     // per-pixel opacity: the picture's alpha and/or the blend parameter
};

// Where a blended pixel's own opacity comes from, before the blend parameter scales it.
enum class Own {
  Uniform,  // every pixel fully (an unkeyed draw)
  Key,      // 0 for pure black, else full (the colour key)
  Alpha,    // the picture's alpha channel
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
  const std::uint32_t g = DivideLanesBy255(((src >> 8) & 0xFFu) * a + ((dst >> 8) & 0xFFu) * inv)
                          << 8;
  return rb | g;
}

// One pixel of a mix: opacity is 255 unless blending, own says where the pixel's own opacity
// comes from.
template <Mix mode, Own own>
inline std::uint32_t MixOne(std::uint32_t s, std::uint32_t d, std::uint32_t opacity) {
  const std::uint32_t rgb = s & 0x00FFFFFFu;
  if constexpr (mode == Mix::Copy) {
    return rgb;
  } else if constexpr (mode == Mix::KeyBlack) {
    return rgb != 0 ? rgb : d;
  } else {
    std::uint32_t a = opacity;
    if constexpr (own == Own::Alpha) a = DivideLanesBy255((s >> 24) * opacity) & 0xFFu;
    if constexpr (own == Own::Key) a = rgb != 0 ? opacity : 0u;
    return MixPixel(rgb, d, a);
  }
}

// Combines count source pixels, read at src[0], src[step], ..., into dst[0..count) one at a
// time: the scalar width and every mirrored row (step -1).
template <Mix mode, Own own, int step>
void MixRowScalar(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t opacity) {
  for (int i = 0; i < count; ++i) dst[i] = MixOne<mode, own>(src[i * step], dst[i], opacity);
}

#if defined(__SSE2__)
// ---------------------------------------------------------------------------------------------
// Four pixels at a time: SSE2, which every x86-64 processor has. The same arithmetic as the
// one-pixel mix, on 16-bit channels.
// ---------------------------------------------------------------------------------------------

// Four pixels from any address.
inline __m128i LoadFour(const std::uint32_t* pixels) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
}

// Rounded x / 255 in every 16-bit lane (0..65025).
inline __m128i DivideBy255(__m128i x) {
  const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// s and d as 16-bit channels, a the opacity repeated in each channel's lane.
inline __m128i MixChannels(__m128i s, __m128i d, __m128i a) {
  const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return DivideBy255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, inv)));
}

// Four pixels mixed; a holds each pixel's opacity 0..255 in its 32-bit lane.
inline __m128i MixPixels(__m128i s, __m128i d, __m128i a) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i pair = _mm_or_si128(a, _mm_slli_epi32(a, 16));
  const __m128i low = MixChannels(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero),
                                  _mm_unpacklo_epi32(pair, pair));
  const __m128i high = MixChannels(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero),
                                   _mm_unpackhi_epi32(pair, pair));
  return _mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0x00FFFFFF));
}

// Four pixels of a mix, as MixOne does each: s the source, dst where they go, blend the
// opacity in every lane.
template <Mix mode, Own own>
inline __m128i MixFour(__m128i s, const std::uint32_t* dst, __m128i blend) {
  const __m128i rgb = _mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF));
  const __m128i black = _mm_cmpeq_epi32(rgb, _mm_setzero_si128());
  if constexpr (mode == Mix::Copy) {
    return rgb;
  } else if constexpr (mode == Mix::KeyBlack) {
    return _mm_or_si128(rgb, _mm_and_si128(black, LoadFour(dst)));
  } else {
    __m128i a = blend;
    if constexpr (own == Own::Alpha) {
      // alpha x opacity / 255 in the low 16 bits of each lane; the high ones stay 0.
      a = DivideBy255(_mm_mullo_epi16(_mm_srli_epi32(s, 24), blend));
    } else if constexpr (own == Own::Key) {
      a = _mm_andnot_si128(black, blend);
    }
    return MixPixels(s, LoadFour(dst), a);
  }
}

// A row four pixels at a time, the last few one at a time.
template <Mix mode, Own own>
void MixRowNarrow(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t opacity) {
  const __m128i blend = _mm_set1_epi32(static_cast<int>(opacity));
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i mixed = MixFour<mode, own>(LoadFour(src + i), dst + i, blend);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), mixed);
  }
  for (; i < count; ++i) dst[i] = MixOne<mode, own>(src[i], dst[i], opacity);
}

// ---------------------------------------------------------------------------------------------
// Eight pixels at a time: AVX2, where the processor has it. The 256-bit unpacks and packs work
// within each 128-bit half, so the two halves go through exactly the steps above.
// ---------------------------------------------------------------------------------------------

#define AVX2_TARGET __attribute__((target("avx2")))

// Eight pixels from any address.
AVX2_TARGET inline __m256i LoadEight(const std::uint32_t* pixels) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
}

AVX2_TARGET inline __m256i DivideBy255Wide(__m256i x) {
  const __m256i t = _mm256_add_epi16(x, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

AVX2_TARGET inline __m256i MixChannelsWide(__m256i s, __m256i d, __m256i a) {
  const __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
  return DivideBy255Wide(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, inv)));
}

AVX2_TARGET inline __m256i MixPixelsWide(__m256i s, __m256i d, __m256i a) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i pair = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
  const __m256i low = MixChannelsWide(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                                      _mm256_unpacklo_epi32(pair, pair));
  const __m256i high = MixChannelsWide(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                                       _mm256_unpackhi_epi32(pair, pair));
  return _mm256_and_si256(_mm256_packus_epi16(low, high), _mm256_set1_epi32(0x00FFFFFF));
}

template <Mix mode, Own own>
AVX2_TARGET inline __m256i MixEight(__m256i s, const std::uint32_t* dst, __m256i blend) {
  const __m256i rgb = _mm256_and_si256(s, _mm256_set1_epi32(0x00FFFFFF));
  const __m256i black = _mm256_cmpeq_epi32(rgb, _mm256_setzero_si256());
  if constexpr (mode == Mix::Copy) {
    return rgb;
  } else if constexpr (mode == Mix::KeyBlack) {
    return _mm256_or_si256(rgb, _mm256_and_si256(black, LoadEight(dst)));
  } else {
    __m256i a = blend;
    if constexpr (own == Own::Alpha) {
      a = DivideBy255Wide(_mm256_mullo_epi16(_mm256_srli_epi32(s, 24), blend));
    } else if constexpr (own == Own::Key) {
      a = _mm256_andnot_si256(black, blend);
    }
    return MixPixelsWide(s, LoadEight(dst), a);
  }
}

// A row eight pixels at a time, the last few one at a time.
template <Mix mode, Own own>
AVX2_TARGET void MixRowWide(std::uint32_t* dst, const std::uint32_t* src, int count,
                            std::uint32_t opacity) {
  const __m256i blend = _mm256_set1_epi32(static_cast<int>(opacity));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i mixed = MixEight<mode, own>(LoadEight(src + i), dst + i, blend);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), mixed);
  }
  for (; i < count; ++i) dst[i] = MixOne<mode, own>(src[i], dst[i], opacity);
}

// Whether this processor runs the eight-pixel loops; checked once at start-up.
const bool HasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();

// The width the kit picks: the widest this processor runs.
const DrawWidth WidestWidth = HasAvx2 ? DrawWidth::Avx2 : DrawWidth::Sse2;
#else
const DrawWidth WidestWidth = DrawWidth::Scalar;
#endif

// The width every row loop runs at.
DrawWidth Width = WidestWidth;

// One row of a mix at the chosen width; a mirrored row goes one pixel at a time.
template <Mix mode, Own own, int step>
void MixRow(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t opacity) {
#if defined(__SSE2__)
  if constexpr (step == 1) {
    if (Width == DrawWidth::Avx2) {
      MixRowWide<mode, own>(dst, src, count, opacity);
      return;
    }
    if (Width == DrawWidth::Sse2) {
      MixRowNarrow<mode, own>(dst, src, count, opacity);
      return;
    }
  }
#endif
  MixRowScalar<mode, own, step>(dst, src, count, opacity);
}

// The per-draw choice of mix, made once before the rows are drawn.
struct DrawMix {
  Mix mode;
  std::uint32_t opacity;
  Own own;
};

DrawMix ChooseMix(const Picture& picture, int transparent) {
  const bool keyed = transparent != 0;
  const Own own = !keyed ? Own::Uniform : picture.hasAlpha ? Own::Alpha : Own::Key;
  if (BlendMode == BlendAlpha) {
    // An unkeyed blended draw mixes every pixel, black ones included, at the blend opacity.
    return {Mix::Alpha, static_cast<std::uint32_t>(BlendParam), own};
  }
  if (own == Own::Alpha) return {Mix::Alpha, 255u, own};
  return {keyed ? Mix::KeyBlack : Mix::Copy, 255u, own};
}

template <int step>
void DrawRowStep(const DrawMix& mix, std::uint32_t* dst, const std::uint32_t* src, int count) {
  switch (mix.mode) {
    case Mix::Copy: MixRow<Mix::Copy, Own::Uniform, step>(dst, src, count, mix.opacity); break;
    case Mix::KeyBlack:
      MixRow<Mix::KeyBlack, Own::Uniform, step>(dst, src, count, mix.opacity);
      break;
    case Mix::Alpha:
      if (mix.opacity == 0) return;  // invisible whatever each pixel's own opacity
      if (mix.own == Own::Alpha) {
        MixRow<Mix::Alpha, Own::Alpha, step>(dst, src, count, mix.opacity);
      } else if (mix.own == Own::Key) {
        MixRow<Mix::Alpha, Own::Key, step>(dst, src, count, mix.opacity);
      } else {
        MixRow<Mix::Alpha, Own::Uniform, step>(dst, src, count, mix.opacity);
      }
      break;
  }
}

// One row of a draw: count source pixels, read at src[0], src[step], ..., combined into
// dst[0..count); step is 1, or -1 when the row is read mirrored.
void DrawRow(const DrawMix& mix, std::uint32_t* dst, const std::uint32_t* src, int count,
             int step) {
  if (count <= 0) return;
  if (step == 1) {
    DrawRowStep<1>(mix, dst, src, count);
  } else {
    DrawRowStep<-1>(mix, dst, src, count);
  }
}

// Draws through a per-pixel lookup: for each screen row and column of the clipped destination,
// map(x, y, &sx, &sy) gives the picture pixel or false for none. Used by rotated draws, whose
// source is not one contiguous row; one row of samples is gathered, then mixed.
template <typename Map>
void DrawMapped(const Picture& picture, const DrawMix& mix, int x0, int y0, int x1, int y1,
                Map map) {
  SettleClear();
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

std::uint32_t* BackScreenPixels() {
  SettleClear();
  return Screen;
}

void ResetDrawState() {
  BlendMode = BlendOpaque;
  BlendParam = 255;
  std::memset(Screen, 0, sizeof Screen);
  ClearPending = false;
}

void ReadBlendState(int* mode, int* param) {
  *mode = BlendMode;
  *param = BlendParam;
}

bool ForceDrawWidth(DrawWidth width) {
  if (width == DrawWidth::Automatic) width = WidestWidth;
  if (width > WidestWidth) return false;
  Width = width;
  return true;
}

int SelectDrawTarget(int target) {
  return target == BackScreen ? 0 : -1;
}

int ClearDrawTarget() {
  ClearPending = true;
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
  const bool coversScreen =
      mix.mode == Mix::Copy && count == ScreenWidth && bottom - top == ScreenHeight;
  if (coversScreen) {
    ClearPending = false;
  } else {
    SettleClear();
  }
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
  // Nearest pixel: destination column i samples the picture at the centre of the column. The
  // column depends on x alone and the row on y alone, so each is worked out once per draw.
  const auto column = [&](int x) {
    return static_cast<int>(((2 * (x - std::int64_t{x1}) + 1) * picture->width) / (2 * width));
  };
  const auto line = [&](int y) {
    return static_cast<int>(((2 * (y - std::int64_t{y1}) + 1) * picture->height) / (2 * height));
  };
  const int left = static_cast<int>(std::clamp<std::int64_t>(x1, 0, ScreenWidth));
  const int right = static_cast<int>(std::clamp<std::int64_t>(x2, 0, ScreenWidth));
  const int top = static_cast<int>(std::clamp<std::int64_t>(y1, 0, ScreenHeight));
  const int bottom = static_cast<int>(std::clamp<std::int64_t>(y2, 0, ScreenHeight));
  if (left >= right || top >= bottom) return 0;
  SettleClear();
  int columns[ScreenWidth];
  for (int x = left; x < right; ++x) columns[x] = column(x);
  std::uint32_t row[ScreenWidth];
  for (int y = top; y < bottom; ++y) {
    const std::uint32_t* src =
        picture->pixels.data() + static_cast<std::size_t>(line(y)) * picture->width;
    for (int x = left; x < right; ++x) row[x] = src[columns[x]];
    DrawRow(mix, Screen + y * ScreenWidth + left, row + left, right - left, 1);
  }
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
  DrawMapped(*picture, mix, bound(std::floor(cx - radius)), bound(std::floor(cy - radius)),
             bound(std::ceil(cx + radius)), bound(std::ceil(cy + radius)), map);
  return 0;
}
