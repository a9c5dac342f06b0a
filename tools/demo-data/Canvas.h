// A plain RGB drawing surface for the stand-in pictures: filled shapes, banded gradients, a small
// built-in 5x7 font drawn at any whole scale, and a few motifs (sun, tree, house, ...) that the
// pictures are composed from. Colours are 0xRRGGBB; pure black (0) is the colour the game skips
// when it draws with transparency, so opaque dark areas use Ink instead.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

using Colour = std::uint32_t;

constexpr Colour Clear = 0x000000;  // skipped by transparent draws
constexpr Colour Ink = 0x080808;    // the darkest colour that still shows
constexpr Colour White = 0xF8F8F0;

// Mixes two colours: t 0 gives a, t 1 gives b. Never returns pure black unless both are.
Colour Mix(Colour a, Colour b, double t);
// The colour made brighter (amount > 0) or darker (amount < 0), kept above pure black.
Colour Shade(Colour c, double amount);

// The motifs that the pictures are drawn from.
enum class Motif {
  Sun,
  Moon,
  Star,
  Heart,
  Tree,
  Fish,
  House,
  Flower,
  Boat,
  Balloon,
  Mountain,
  Cloud,
  Bird,
  Cup,
  Key,
  Bell,
  Count
};

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height, Colour fill = Clear);

  int width() const { return width_; }
  int height() const { return height_; }
  Colour At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  const std::vector<Colour>& pixels() const { return pixels_; }

  // ---- shapes (everything clips to the canvas) ----
  void Set(int x, int y, Colour c);
  void Fill(Colour c);
  void Rect(int x, int y, int w, int h, Colour c);
  void Border(int x, int y, int w, int h, int thickness, Colour c);
  void RoundRect(int x, int y, int w, int h, int radius, Colour c);
  void Disc(int cx, int cy, int r, Colour c);
  void Ring(int cx, int cy, int outer, int inner, Colour c);
  void Ellipse(int cx, int cy, int rx, int ry, Colour c);
  void Polygon(const int* xy, int points, Colour c);  // xy holds x0, y0, x1, y1, ...
  void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, Colour c);
  void Line(int x0, int y0, int x1, int y1, int thickness, Colour c);
  // Horizontal bands from top colour to bottom colour (few colours, so palettes stay small).
  void VBands(int x, int y, int w, int h, Colour top, Colour bottom, int bands);
  void HBands(int x, int y, int w, int h, Colour left, Colour right, int bands);
  // A plate: rounded rectangle with a darker rim and a lighter top edge.
  void Plate(int x, int y, int w, int h, int radius, Colour face, Colour rim);
  void Checker(int x, int y, int w, int h, int cell, Colour a, Colour b);

  // ---- text (5x7 glyphs in 6x8 cells, times scale) ----
  static int TextWidth(std::string_view text, int scale);
  void Text(int x, int y, std::string_view text, int scale, Colour c);
  // Glyphs stretched by different whole scales across and down (tall digits).
  void TextStretched(int x, int y, std::string_view text, int scaleX, int scaleY, Colour c);
  // Text with a one-scale-unit outline all round (readable on any background).
  void TextOutlined(int x, int y, std::string_view text, int scale, Colour c, Colour outline);
  void TextShadow(int x, int y, std::string_view text, int scale, Colour c, Colour shadow);
  // Centred on cx, and the variants above centred likewise.
  void TextCentred(int cx, int y, std::string_view text, int scale, Colour c);
  void TextCentredOutlined(int cx, int y, std::string_view text, int scale, Colour c,
                           Colour outline);
  // Wraps text into lines of at most maxWidth pixels; returns the y below the last line.
  int Paragraph(int x, int y, int maxWidth, std::string_view text, int scale, int lineGap,
                Colour c);

  // ---- composition ----
  void DrawMotif(Motif motif, int cx, int cy, int size, Colour tint);
  // Copies other with its top-left at (x, y); keyed: pure black pixels of other are skipped.
  void Blit(const Canvas& other, int x, int y, bool keyed = false);
  // The w x h part at (x, y).
  Canvas Crop(int x, int y, int w, int h) const;
  // Scaled to w x h by sampling the nearest pixel (keeps the palette of flat drawings).
  Canvas Scaled(int w, int h) const;
  // Brightens every non-black pixel (lit button frames).
  void Brighten(int x, int y, int w, int h, double amount);

 private:
  void Span(int y, int x0, int x1, Colour c);  // x0..x1 inclusive
  int width_ = 0;
  int height_ = 0;
  std::vector<Colour> pixels_;
};
