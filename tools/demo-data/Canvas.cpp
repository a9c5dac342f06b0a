// Drawing primitives, the built-in font and the motifs of the stand-in pictures.

#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// 5x7 glyphs for ASCII 32 to 122, one byte per row from the top, bit 4 the leftmost pixel.
constexpr std::uint8_t Glyphs[][7] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // space
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04},  // !
    {0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00},  // "
    {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A},  // #
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04},  // $
    {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03},  // %
    {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D},  // &
    {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00},  // '
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02},  // (
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},  // )
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00},  // *
    {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},  // +
    {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08},  // ,
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},  // -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C},  // .
    {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00},  // /
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00},  // :
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x04, 0x08},  // ;
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02},  // <
    {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00},  // =
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08},  // >
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04},  // ?
    {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E},  // @
    {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // Z
    {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E},  // [
    {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00},  // backslash
    {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E},  // ]
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00},  // ^
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},  // _
    {0x08, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00},  // `
    {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F},  // a
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E},  // b
    {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E},  // c
    {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F},  // d
    {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E},  // e
    {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08},  // f
    {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // g
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11},  // h
    {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E},  // i
    {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C},  // j
    {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12},  // k
    {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // l
    {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11},  // m
    {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11},  // n
    {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E},  // o
    {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10},  // p
    {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01},  // q
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10},  // r
    {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E},  // s
    {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06},  // t
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D},  // u
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04},  // v
    {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A},  // w
    {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11},  // x
    {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // y
    {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F},  // z
};
// A character's row in Glyphs is its code minus this: 'A' is 65, so its glyph is at index 33.
constexpr int FirstGlyph = 32;

// The letters that reach below the line, eight rows each.
struct Descender {
  char letter;
  std::uint8_t rows[8];
};
// TextStretched uses these in place of the seven-row shapes that Glyphs holds for the same
// letters; the eighth row hangs below the baseline.
constexpr Descender Descenders[] = {
    {'g', {0x00, 0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'j', {0x02, 0x00, 0x06, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'p', {0x00, 0x00, 0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10}},
    {'q', {0x00, 0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x01}},
    {'y', {0x00, 0x00, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
};
constexpr int GlyphCount = sizeof(Glyphs) / sizeof(Glyphs[0]);

// The cast keeps bytes above 127 from turning negative. Whatever the table does not cover is drawn
// as '?': '{' is 123, index 91, one past the last glyph.
const std::uint8_t* GlyphFor(char ch) {
  const int index = static_cast<unsigned char>(ch) - FirstGlyph;
  if (index < 0 || index >= GlyphCount) return Glyphs['?' - FirstGlyph];
  return Glyphs[index];
}

// Shift 16 gives red, 8 green and 0 blue.
int Channel(Colour c, int shift) {
  return static_cast<int>((c >> shift) & 0xFF);
}

// Clamping comes before the shifts because a channel outside 0 to 255 would spill into its
// neighbours. The top byte of the result is 0.
Colour Pack(int r, int g, int b) {
  r = std::clamp(r, 0, 255);
  g = std::clamp(g, 0, 255);
  b = std::clamp(b, 0, 255);
  return static_cast<Colour>((r << 16) | (g << 8) | b);
}

}  // namespace

// Moves each channel separately from a (t = 0) to b (t = 1), rounding to nearest: 0 and 255 at t =
// 0.5 give 128.
Colour Mix(Colour a, Colour b, double t) {
  const auto lerp = [t](int p, int q) { return static_cast<int>(std::lround(p + (q - p) * t)); };
  const Colour c = Pack(lerp(Channel(a, 16), Channel(b, 16)), lerp(Channel(a, 8), Channel(b, 8)),
                        lerp(Channel(a, 0), Channel(b, 0)));
  // Clear marks the pixels that a keyed Blit leaves out, so a blend that happens to land on it
  // would punch a hole in the picture. It becomes Ink instead, unless both inputs were Clear.
  return (c == Clear && (a != Clear || b != Clear)) ? Ink : c;
}

// The sign picks the direction: 0.3 goes 30% of the way to White, -0.55 goes 55% of the way to
// Ink.
Colour Shade(Colour c, double amount) {
  if (amount >= 0) return Mix(c, White, amount);
  const Colour dark = Mix(c, Ink, -amount);
  // Keep every channel of a shaded colour at Ink's level or above, so 5-bit formats keep it.
  return Pack(std::max(Channel(dark, 16), 8), std::max(Channel(dark, 8), 8),
              std::max(Channel(dark, 0), 8));
}

// Pixels lie row by row, (x, y) at y * width + x. The sizes must not be negative, since the cast
// to size_t would turn them into huge counts.
Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

// ---------------------------------------------------------------------------------------------
// Shapes
// ---------------------------------------------------------------------------------------------

void Canvas::Set(int x, int y, Colour c) {
  // Points off the canvas are dropped, so the shapes drawn through here may hang over any edge.
  if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[std::size_t(y) * width_ + x] = c;
}

void Canvas::Fill(Colour c) {
  std::fill(pixels_.begin(), pixels_.end(), c);
}

// Both ends are included: x0 = -3, x1 = 4 is clipped to 0..4 and fills five pixels. Reversed ends,
// or a span wholly off the canvas, draw nothing; Rect, Ellipse and Polygon rely on this clipping.
void Canvas::Span(int y, int x0, int x1, Colour c) {
  if (y < 0 || y >= height_) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, width_ - 1);
  if (x0 > x1) return;
  std::fill(pixels_.begin() + std::size_t(y) * width_ + x0,
            pixels_.begin() + std::size_t(y) * width_ + x1 + 1, c);
}

// The right end is x + w - 1 because Span includes it; a width or height of zero or less draws
// nothing.
void Canvas::Rect(int x, int y, int w, int h, Colour c) {
  for (int row = y; row < y + h; ++row) Span(row, x, x + w - 1, c);
}

// The frame grows inwards from the box and stays within it as long as t is no larger than w or h.
// The side strips leave out the rows already covered by the top and bottom strips.
void Canvas::Border(int x, int y, int w, int h, int t, Colour c) {
  Rect(x, y, w, t, c);
  Rect(x, y + h - t, w, t, c);
  Rect(x, y + t, t, h - 2 * t, c);
  Rect(x + w - t, y + t, t, h - 2 * t, c);
}

void Canvas::RoundRect(int x, int y, int w, int h, int r, Colour c) {
  // A radius over half the shorter side would make opposite corners overlap, so it is cut down to
  // that.
  r = std::min({r, w / 2, h / 2});
  for (int row = 0; row < h; ++row) {
    int inset = 0;
    // dy is the row's distance into a corner, from 1 next to the straight part up to r at the
    // outer row, and 0 between the corners. Measuring the circle at dy - 0.5, the middle of the
    // row, gives insets of 2, 1, 0, 0 from the top for r = 4.
    const int dy = row < r ? r - row : (row >= h - r ? row - (h - r - 1) : 0);
    if (dy > 0) {
      const double dx = std::sqrt(std::max(0.0, double(r) * r - double(dy - 0.5) * (dy - 0.5)));
      inset = r - static_cast<int>(std::lround(dx));
    }
    Span(y + row, x + inset, x + w - 1 - inset, c);
  }
}

void Canvas::Disc(int cx, int cy, int r, Colour c) {
  Ellipse(cx, cy, r, r, c);
}

void Canvas::Ellipse(int cx, int cy, int rx, int ry, Colour c) {
  // Small motifs can work out radii of 0; these draw nothing, and the division by ry below never
  // sees zero.
  if (rx <= 0 || ry <= 0) return;
  // The centre row and column count too, so the shape is 2 * ry + 1 rows high: a disc of radius 3
  // is 7 pixels across, with a single pixel in its top and bottom rows.
  for (int dy = -ry; dy <= ry; ++dy) {
    const double f = 1.0 - (double(dy) * dy) / (double(ry) * ry);
    const int dx = static_cast<int>(std::lround(rx * std::sqrt(std::max(0.0, f))));
    Span(cy + dy, cx - dx, cx + dx, c);
  }
}

void Canvas::Ring(int cx, int cy, int outer, int inner, Colour c) {
  for (int dy = -outer; dy <= outer; ++dy) {
    for (int dx = -outer; dx <= outer; ++dx) {
      const int d2 = dx * dx + dy * dy;
      // Compares squared distances, which needs no roots. Pixels at exactly the outer radius are
      // drawn, those at exactly the inner one are not, and the hole keeps what was there before.
      if (d2 <= outer * outer && d2 > inner * inner) Set(cx + dx, cy + dy, c);
    }
  }
}

// Fills by scan lines with the even-odd rule. xy holds points pairs of x and y, and the last point
// is joined back to the first.
void Canvas::Polygon(const int* xy, int points, Colour c) {
  // These starting values form an empty range, so a polygon without points skips the row loop.
  int top = height_, bottom = -1;
  for (int i = 0; i < points; ++i) {
    top = std::min(top, xy[2 * i + 1]);
    bottom = std::max(bottom, xy[2 * i + 1]);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, height_ - 1);
  std::vector<double> crossings;
  for (int y = top; y <= bottom; ++y) {
    crossings.clear();
    // Corners have whole coordinates, so a line through the middle of the row never passes exactly
    // through one. Each edge is then clearly crossed or not, and the crossings come in pairs.
    const double sy = y + 0.5;
    for (int i = 0; i < points; ++i) {
      const int j = (i + 1) % points;
      const double y0 = xy[2 * i + 1], y1 = xy[2 * j + 1];
      // Skips edges with both ends on the same side of the line. That includes horizontal ones, so
      // y1 - y0 is never zero in the division below.
      if ((y0 <= sy) == (y1 <= sy)) continue;
      const double x0 = xy[2 * i], x1 = xy[2 * j];
      crossings.push_back(x0 + (sy - y0) * (x1 - x0) / (y1 - y0));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
      // A pixel is filled when its centre, x + 0.5, lies between the two crossings: 2.0 and 5.0
      // give pixels 2 to 4, three wide. A gap that holds no centre gives reversed ends, which Span
      // ignores.
      Span(y, static_cast<int>(std::ceil(crossings[k] - 0.5)),
           static_cast<int>(std::floor(crossings[k + 1] - 0.5)), c);
    }
  }
}

void Canvas::Triangle(int x0, int y0, int x1, int y1, int x2, int y2, Colour c) {
  const int xy[] = {x0, y0, x1, y1, x2, y2};
  Polygon(xy, 3, c);
}

void Canvas::Line(int x0, int y0, int x1, int y1, int thickness, Colour c) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double half = thickness / 2.0;
  // With whole coordinates this means that both ends are the same point. There is no direction to
  // build a rectangle from, and dividing by length would fail, so a dot stands in for the line.
  if (length < 0.5) {
    Disc(x0, y0, std::max(1, thickness / 2), c);
    return;
  }
  // (nx, ny) is half the thickness at right angles to the line; the four corners are the ends
  // shifted by plus and minus that. A level line of thickness 4 has nx = 0 and ny = 2, so it
  // covers two rows above y0 and two from y0 down.
  const int nx = static_cast<int>(std::lround(-dy / length * half));
  const int ny = static_cast<int>(std::lround(dx / length * half));
  const int xy[] = {x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny};
  Polygon(xy, 4, c);
  // Rounds the ends, which also fills the notch where two thick lines meet, as in the Bird motif.
  if (thickness > 2) {
    Disc(x0, y0, thickness / 2, c);
    Disc(x1, y1, thickness / 2, c);
  }
}

void Canvas::VBands(int x, int y, int w, int h, Colour top, Colour bottom, int bands) {
  for (int row = 0; row < h; ++row) {
    // Splits the rows evenly: 10 rows in 5 bands change colour every 2 rows. Dividing by bands - 1
    // below makes the first band exactly top and the last exactly bottom; a single band is all
    // top.
    const int band = row * bands / std::max(h, 1);
    Span(y + row, x, x + w - 1, Mix(top, bottom, bands > 1 ? double(band) / (bands - 1) : 0));
  }
}

void Canvas::HBands(int x, int y, int w, int h, Colour left, Colour right, int bands) {
  // The same banding as VBands turned on its side. The colour is constant down a column, so it is
  // mixed once per column and set pixel by pixel.
  for (int col = 0; col < w; ++col) {
    const int band = col * bands / std::max(w, 1);
    const Colour c = Mix(left, right, bands > 1 ? double(band) / (bands - 1) : 0);
    for (int row = y; row < y + h; ++row) Set(x + col, row, c);
  }
}

void Canvas::Plate(int x, int y, int w, int h, int r, Colour face, Colour rim) {
  // Painted from back to front: the full shape in the rim colour, the face 2 pixels further in,
  // then a lighter strip near the top. The inner radii shrink with the inset so that the corners
  // stay parallel. At h = 48 the strip is 8 rows high.
  RoundRect(x, y, w, h, r, rim);
  RoundRect(x + 2, y + 2, w - 4, h - 4, std::max(r - 2, 0), face);
  RoundRect(x + 4, y + 3, w - 8, std::max(2, h / 6), std::max(r - 3, 0), Shade(face, 0.3));
}

void Canvas::Checker(int x, int y, int w, int h, int cell, Colour a, Colour b) {
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      // The cell at the top left gets a, whatever x and y are, since cells are counted from the
      // box's corner. cell must not be 0.
      Set(x + col, y + row, ((row / cell + col / cell) % 2) ? b : a);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------------------

int Canvas::TextWidth(std::string_view text, int scale) {
  // Each character takes 5 columns and a gap of 1, and the last gap is not counted: three
  // characters at scale 2 are 36 - 2 = 34 pixels wide.
  return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * scale - scale;
}

void Canvas::Text(int x, int y, std::string_view text, int scale, Colour c) {
  TextStretched(x, y, text, scale, scale, c);
}

// Every character moves the pen by six columns, and a newline is not a line break here: it would
// show as '?'. Paragraph splits its text before calling Text.
void Canvas::TextStretched(int x, int y, std::string_view text, int sx, int sy, Colour c) {
  for (char ch : text) {
    const std::uint8_t* glyph = GlyphFor(ch);
    int rows = 7;
    for (const Descender& d : Descenders) {
      // The rows above the baseline keep their place, so y is the top of the line for both kinds
      // of glyph.
      if (d.letter == ch) {
        glyph = d.rows;
        rows = 8;
      }
    }
    for (int row = 0; row < rows; ++row) {
      for (int col = 0; col < 5; ++col) {
        // Column 0 tests bit 4, the leftmost pixel. Each set bit becomes a block of sx by sy
        // pixels.
        if (glyph[row] & (0x10 >> col)) Rect(x + col * sx, y + row * sy, sx, sy, c);
      }
    }
    x += 6 * sx;
  }
}

void Canvas::TextOutlined(int x, int y, std::string_view text, int scale, Colour c,
                          Colour outline) {
  // The outline's thickness follows the scale: 1 for scales 1 and 2, 2 for scale 3, 3 for scale 4.
  // It is at least 1, since the loops below step by t and would never end with 0.
  const int t = std::max(1, scale / 2 + (scale > 2 ? 1 : 0));
  for (int dy = -t; dy <= t; dy += t) {
    for (int dx = -t; dx <= t; dx += t) {
      if (dx != 0 || dy != 0) Text(x + dx, y + dy, text, scale, outline);
    }
  }
  // Drawn last, so the text covers the parts of the eight shifted copies that fall inside its own
  // strokes.
  Text(x, y, text, scale, c);
}

void Canvas::TextShadow(int x, int y, std::string_view text, int scale, Colour c, Colour shadow) {
  // Half a font pixel down and to the right, but at least 1, so that the shadow still shows at
  // scale 1.
  const int t = std::max(1, scale / 2);
  Text(x + t, y + t, text, scale, shadow);
  Text(x, y, text, scale, c);
}

void Canvas::TextCentred(int cx, int y, std::string_view text, int scale, Colour c) {
  Text(cx - TextWidth(text, scale) / 2, y, text, scale, c);
}

void Canvas::TextCentredOutlined(int cx, int y, std::string_view text, int scale, Colour c,
                                 Colour outline) {
  TextOutlined(cx - TextWidth(text, scale) / 2, y, text, scale, c, outline);
}

// Wraps the text at spaces and newlines and returns the y below the last line, where the caller
// can go on drawing. Empty text returns y unchanged.
int Canvas::Paragraph(int x, int y, int maxWidth, std::string_view text, int scale, int lineGap,
                      Colour c) {
  // Adding scale makes up for the gap that a line's last character does not need: 34 pixels at
  // scale 2 give 36 / 12 = 3 characters, just what TextWidth measures. At least one character
  // fits, so the loop always moves on.
  const int perLine = std::max(1, (maxWidth + scale) / (6 * scale));
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    std::size_t lastBreak = std::string_view::npos;
    while (end < text.size() && end - start < std::size_t(perLine) && text[end] != '\n') {
      if (text[end] == ' ') lastBreak = end;
      ++end;
    }
    // The line is full in the middle of a word, so it goes back to the last space. With 5
    // characters per line, "one two" stops at the 'w' and is cut to "one". A word longer than a
    // whole line has no space to go back to and is split at the limit.
    if (end < text.size() && text[end] != '\n' && text[end] != ' ' &&
        lastBreak != std::string_view::npos) {
      end = lastBreak;
    }
    Text(x, y, text.substr(start, end - start), scale, c);
    // Eight rows leave room for descenders; lineGap is extra and is not scaled.
    y += 8 * scale + lineGap;
    start = end;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\n')) {
      // Drops the spaces and newlines at the break, so the next line starts with a word. Two
      // newlines in a row add half a line of space: at scale 1 with no gap, "a\n\nb" puts b 12
      // pixels below a.
      if (text[start++] == '\n' && start < text.size() && text[start] == '\n') {
        y += 4 * scale;
        ++start;
      }
    }
  }
  return y;
}

// ---------------------------------------------------------------------------------------------
// Motifs
// ---------------------------------------------------------------------------------------------

void Canvas::DrawMotif(Motif motif, int cx, int cy, int s, Colour tint) {
  // Every motif is sized from h, half of s, around the centre (cx, cy), and later shapes cover
  // earlier ones. The fractions multiply before they divide, as whole-number division would
  // otherwise lose them: h = 50 gives 50 * 45 / 100 = 22.
  const Colour dark = Shade(tint, -0.55);
  const Colour light = Shade(tint, 0.45);
  const int h = s / 2;
  switch (motif) {
    case Motif::Sun:
      // Twelve rays 30 degrees apart, starting at 0.55 of h, outside the disc's 0.45, so a gap
      // shows between them.
      for (int i = 0; i < 12; ++i) {
        const double a = i * 3.14159265 / 6;
        Line(cx + int(std::cos(a) * h * 0.55), cy + int(std::sin(a) * h * 0.55),
             cx + int(std::cos(a) * h * 0.95), cy + int(std::sin(a) * h * 0.95),
             std::max(2, s / 16), tint);
      }
      Disc(cx, cy, h * 45 / 100, dark);
      // Slightly smaller than the dark disc beneath it, which leaves a thin rim.
      Disc(cx, cy, h * 40 / 100, tint);
      Disc(cx - h / 8, cy - h / 8, h / 6, light);
      break;
    case Motif::Moon:
      Disc(cx, cy, h * 8 / 10, tint);
      Disc(cx - h * 3 / 10, cy + h * 2 / 10, h / 6, dark);
      Disc(cx + h * 3 / 10, cy - h * 1 / 10, h / 8, dark);
      Disc(cx + h / 10, cy + h * 4 / 10, h / 10, dark);
      Disc(cx - h / 4, cy - h * 4 / 10, h / 7, light);
      break;
    case Motif::Star: {
      int xy[20];
      for (int i = 0; i < 10; ++i) {
        // Starts at the top, since y grows downwards, and goes round in steps of 36 degrees. The
        // odd corners are pulled in to 0.42 of the radius, which makes five points.
        const double a = -3.14159265 / 2 + i * 3.14159265 / 5;
        const double r = (i % 2 ? 0.42 : 1.0) * h;
        xy[2 * i] = cx + int(std::lround(std::cos(a) * r));
        xy[2 * i + 1] = cy + int(std::lround(std::sin(a) * r));
      }
      Polygon(xy, 10, dark);
      for (int i = 0; i < 10; ++i) {
        // Pulls the same corners in to 80% of their distance from the centre, so the dark star
        // stays visible as an outline.
        xy[2 * i] = cx + (xy[2 * i] - cx) * 8 / 10;
        xy[2 * i + 1] = cy + (xy[2 * i + 1] - cy) * 8 / 10;
      }
      Polygon(xy, 10, tint);
      break;
    }
    case Motif::Heart:
      Disc(cx - h * 45 / 100, cy - h / 5, h / 2, tint);
      Disc(cx + h * 45 / 100, cy - h / 5, h / 2, tint);
      // The triangle joins the two lobes and forms the tip, so its top edge runs through the
      // discs.
      Triangle(cx - h * 93 / 100, cy - h / 20, cx + h * 93 / 100, cy - h / 20, cx, cy + h * 9 / 10,
               tint);
      Disc(cx - h / 2, cy - h * 35 / 100, h / 7, light);
      break;
    case Motif::Tree:
      // The trunk comes first and the tiers follow from the bottom up, each one narrower, lighter
      // and overlapping the one below. The trunk's brown does not depend on tint.
      Rect(cx - s / 14, cy + h / 4, s / 7, h * 3 / 4, 0x6A4424);
      Triangle(cx - h * 8 / 10, cy + h / 3, cx + h * 8 / 10, cy + h / 3, cx, cy - h / 4, dark);
      Triangle(cx - h * 7 / 10, cy + h / 8, cx + h * 7 / 10, cy + h / 8, cx, cy - h * 6 / 10, tint);
      Triangle(cx - h / 2, cy - h / 6, cx + h / 2, cy - h / 6, cx, cy - h, light);
      break;
    case Motif::Fish:
      // The fish faces left: the tail is on the right and the eye on the left. The lower limits on
      // the eye's radii matter at small sizes, because a disc of radius 0 draws nothing.
      Ellipse(cx - h / 8, cy, h * 6 / 10, h * 35 / 100, tint);
      Triangle(cx + h * 4 / 10, cy, cx + h * 9 / 10, cy - h * 4 / 10, cx + h * 9 / 10,
               cy + h * 4 / 10, dark);
      Disc(cx - h * 4 / 10, cy - h / 10, std::max(2, h / 10), White);
      Disc(cx - h * 4 / 10, cy - h / 10, std::max(1, h / 20), Ink);
      break;
    case Motif::House:
      // Tint colours just the walls; roof, door and windows have fixed colours.
      Rect(cx - h * 6 / 10, cy - h / 10, h * 12 / 10, h * 9 / 10, tint);
      Triangle(cx - h * 8 / 10, cy - h / 10, cx + h * 8 / 10, cy - h / 10, cx, cy - h * 8 / 10,
               0xB03A2E);
      Rect(cx - h / 8, cy + h * 3 / 10, h / 4, h / 2, 0x6A4424);
      Rect(cx - h * 45 / 100, cy + h / 10, h / 5, h / 5, 0xF0E070);
      Rect(cx + h / 4, cy + h / 10, h / 5, h / 5, 0xF0E070);
      break;
    case Motif::Flower:
      // The stem starts at the centre and is drawn first, so that the petals and the middle cover
      // its upper end.
      Rect(cx - std::max(1, s / 40), cy, std::max(2, s / 20), h, 0x3A8A3A);
      for (int i = 0; i < 6; ++i) {
        const double a = i * 3.14159265 / 3;
        Disc(cx + int(std::cos(a) * h * 0.38), cy + int(std::sin(a) * h * 0.38), h * 28 / 100,
             tint);
      }
      Disc(cx, cy, h / 5, 0xF8D030);
      break;
    case Motif::Boat: {
      // The braces around hull end its scope before the next case label; C++ does not allow a
      // switch to jump past an initialised variable that is still in scope.
      const int hull[] = {cx - h,          cy + h / 5, cx + h,          cy + h / 5,
                          cx + h * 6 / 10, cy + h / 2, cx - h * 6 / 10, cy + h / 2};
      Polygon(hull, 4, 0x8A5A30);
    }
      Rect(cx - s / 60 - 1, cy - h * 8 / 10, std::max(2, s / 30), h, 0x5A3A20);
      Triangle(cx + 2, cy - h * 7 / 10, cx + 2, cy + h / 10, cx + h * 7 / 10, cy + h / 10, tint);
      Triangle(cx - 3, cy - h * 5 / 10, cx - 3, cy + h / 10, cx - h / 2, cy + h / 10, light);
      break;
    case Motif::Balloon:
      // The cord and basket come first, so the balloon covers the cord's upper end. The narrow
      // light ellipse is as tall as the balloon and reads as a stripe.
      Line(cx, cy + h * 4 / 10, cx, cy + h * 8 / 10, 1, 0x8A7A60);
      Rect(cx - h / 8, cy + h * 75 / 100, h / 4, h / 5, 0x8A5A30);
      Ellipse(cx, cy - h / 8, h * 55 / 100, h * 65 / 100, tint);
      Ellipse(cx, cy - h / 8, h / 5, h * 65 / 100, light);
      break;
    case Motif::Mountain:
      Triangle(cx - h, cy + h, cx + h, cy + h, cx, cy - h, tint);
      // The cap narrows at the same rate as the mountain, 0.3 of h across for 0.6 of h down, so
      // its sides lie on the slopes. The dark triangle drawn afterwards shades the right side, cap
      // included.
      Triangle(cx - h * 3 / 10, cy - h * 4 / 10, cx + h * 3 / 10, cy - h * 4 / 10, cx, cy - h,
               White);
      Triangle(cx, cy - h, cx + h, cy + h, cx + h / 3, cy + h, dark);
      break;
    case Motif::Cloud:
      Disc(cx - h / 2, cy + h / 10, h * 35 / 100, tint);
      Disc(cx, cy - h / 8, h * 45 / 100, tint);
      Disc(cx + h / 2, cy + h / 10, h * 35 / 100, tint);
      // Fills the space between the two outer discs down to their lowest point, which gives the
      // cloud a flat base.
      Rect(cx - h / 2, cy + h / 10, h, h * 35 / 100, tint);
      break;
    case Motif::Bird:
      Line(cx - h, cy - h / 3, cx, cy + h / 6, std::max(2, s / 14), tint);
      Line(cx, cy + h / 6, cx + h, cy - h / 3, std::max(2, s / 14), tint);
      break;
    case Motif::Cup:
      // The handles are whole rings; the bowl, painted over them, hides their inner parts.
      Ring(cx - h * 6 / 10, cy - h / 4, h * 35 / 100, h * 2 / 10, dark);
      Ring(cx + h * 6 / 10, cy - h / 4, h * 35 / 100, h * 2 / 10, dark);
      {
        const int bowl[] = {cx - h * 6 / 10, cy - h * 6 / 10, cx + h * 6 / 10, cy - h * 6 / 10,
                            cx + h * 4 / 10, cy + h / 5,      cx - h * 4 / 10, cy + h / 5};
        Polygon(bowl, 4, tint);
      }
      Rect(cx - h / 10, cy + h / 5, h / 5, h * 4 / 10, dark);
      Rect(cx - h * 4 / 10, cy + h * 6 / 10, h * 8 / 10, h / 5, tint);
      Rect(cx - h * 4 / 10, cy - h / 2, h / 8, h / 2, light);
      break;
    case Motif::Key:
      Ring(cx - h / 2, cy, h * 4 / 10, h / 5, tint);
      // The shaft begins where the ring's outer edge ends, 0.1 of h left of the centre; the two
      // teeth hang from its lower side.
      Rect(cx - h / 10, cy - h / 10, h, h / 5, tint);
      Rect(cx + h * 6 / 10, cy + h / 10, h / 8, h / 4, tint);
      Rect(cx + h * 3 / 10, cy + h / 10, h / 8, h / 5, tint);
      break;
    case Motif::Bell:
      Ellipse(cx, cy - h / 6, h / 2, h * 6 / 10, tint);
      Rect(cx - h * 7 / 10, cy + h / 4, h * 14 / 10, h / 6, dark);
      Disc(cx, cy + h / 2, h / 6, dark);
      Disc(cx - h / 5, cy - h / 3, h / 8, light);
      break;
    case Motif::Count:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Composition
// ---------------------------------------------------------------------------------------------

void Canvas::Blit(const Canvas& other, int x, int y, bool keyed) {
  // With keyed set, Clear pixels of other leave this canvas as it was; without it they are copied
  // like any colour. Parts that fall outside are dropped by Set. Blitting a canvas onto itself
  // could read pixels that were already overwritten.
  for (int row = 0; row < other.height_; ++row) {
    for (int col = 0; col < other.width_; ++col) {
      const Colour c = other.At(col, row);
      if (!keyed || c != Clear) Set(x + col, y + row, c);
    }
  }
}

Canvas Canvas::Crop(int x, int y, int w, int h) const {
  Canvas part(w, h);
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      // Where the area reaches past the right or bottom edge, the part keeps the colour it was
      // created with, and its size is still w by h.
      if (x + col < width_ && y + row < height_) part.Set(col, row, At(x + col, y + row));
    }
  }
  return part;
}

Canvas Canvas::Scaled(int w, int h) const {
  Canvas out(w, h);
  for (int row = 0; row < h; ++row) {
    // Takes the source pixel under the centre of each target pixel: 4 rows shrunk to 2 read rows 1
    // and 3, and 2 rows enlarged to 4 read 0, 0, 1, 1. Colours are copied and not blended, so
    // Clear areas keep hard edges.
    const int sy = std::min(height_ - 1, int((row + 0.5) * height_ / h));
    for (int col = 0; col < w; ++col) {
      out.Set(col, row, At(std::min(width_ - 1, int((col + 0.5) * width_ / w)), sy));
    }
  }
  return out;
}

void Canvas::Brighten(int x, int y, int w, int h, double amount) {
  // Clips the box first, because the loop indexes pixels_ directly without the check in Set.
  for (int row = std::max(y, 0); row < std::min(y + h, height_); ++row) {
    for (int col = std::max(x, 0); col < std::min(x + w, width_); ++col) {
      Colour& p = pixels_[std::size_t(row) * width_ + col];
      // Clear pixels stay Clear, so a cut-out picture keeps its shape. A negative amount darkens,
      // as in Shade.
      if (p != Clear) p = Shade(p, amount);
    }
  }
}
