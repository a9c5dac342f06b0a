// The drawings of the stand-in pictures: flat-colour programmer art with clear labels, laid out
// to the frames, strips and hot spots that the game draws from each file.

#include "Paintings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

// M_PI is not part of standard C++, so the angle arithmetic of the clock marks, the curtain folds
// and the turning rays uses this constant.
constexpr double Pi = 3.14159265358979323846;

// The eight minigames: title, colour and the motif that stands for them.
struct GameInfo {
  // Printed on the title strip, the thumbnail and the intro page. The thumbnail falls back to
  // scale 1 when a title is wider than 190 pixels at scale 2, so a longer title shrinks there.
  const char* title;
  // Base tone of everything drawn for the minigame. The painters derive rims, bands and text
  // colours from it with Shade and Mix, so one change here recolours the strip row, the thumbnail
  // and the intro together.
  Colour colour;
  Motif motif;
  // Paragraph wraps this at 264 pixels inside the intro's cream panel, which is 272 pixels high. A
  // much longer text would run out of the panel.
  const char* rules;
};

// The position in this table is the minigame number minus one. GameEmblem switches on the same
// number, so reordering entries here without reordering its cases would pair a title with the
// wrong emblem.
constexpr GameInfo Games[8] = {
    {"MEMORY PAIRS", 0x3C8CD8, Motif::Heart,
     "Eight cards lie face down. Click two cards to turn them over and find the four pairs "
     "before the time runs out."},
    {"FADE AWAY", 0xA060C8, Motif::Cloud,
     "Two pictures hide the scene. Click again and again to fade them away: first the top "
     "one, then the bottom one."},
    {"SWEEP THE GAUGE", 0xE07830, Motif::Star,
     "Sweep the mouse across the four bands of the screen. Every change of band lowers the "
     "gauge. Click anywhere once the gauge is below the GOAL mark!"},
    {"PHOTO FLASH", 0xD04060, Motif::Sun,
     "Photos flash by. Watch the small picture and the gauge, and click at the right moment."},
    {"RISING LIFT", 0x40A070, Motif::House,
     "The lift waits at the bottom of the shaft. Click to send it up and stop it at the "
     "right floor."},
    {"TOWER COUNT", 0x7080D0, Motif::Bell,
     "Pictures pop up around the tower. Count them, and click when the counter is right."},
    {"PICTURE MATCH", 0xC0A030, Motif::Key,
     "Four pictures sit in the corners. Find the one that matches the picture in the centre."},
    {"LEFT AND RIGHT", 0x30A8B0, Motif::Bird,
     "Press the left button, then the right one, to walk through all eight pictures before "
     "the time is up."},
};

// The thirty gallery pictures: ten scenes, each by day, at sunset and at night.
constexpr const char* GalleryTitles[30] = {
    "LIGHTHOUSE",    "MOUNTAIN LAKE", "THE VILLAGE",   "DEEP FOREST", "BALLOON DAY",
    "STARRY HILLS",  "FLOWER MEADOW", "REGATTA",       "FISH POND",   "HILL CASTLE",
    "HARBOUR LIGHT", "ALPINE GLOW",   "EVENING LANES", "AMBER WOODS", "SUNSET FLIGHT",
    "MOONRISE",      "GOLDEN FIELD",  "SUNSET SAILS",  "WARM WATERS", "CASTLE DUSK",
    "NIGHT BEACON",  "SILENT PEAKS",  "SLEEPING TOWN", "OWL WOOD",    "LANTERN SKY",
    "DEEP NIGHT",    "MOON MEADOW",   "NIGHT HARBOUR", "MOON POND",   "CASTLE LIGHTS",
};

// The five pictures of the picture match.
constexpr Motif MatchMotifs[5] = {Motif::Sun, Motif::Boat, Motif::Tree, Motif::Balloon,
                                  Motif::Fish};
// Runs parallel to MatchMotifs and MatchColours: the painters of the picture match read all three
// with one index, so an entry must move in all three tables at once.
constexpr const char* MatchNames[5] = {"SUN", "BOAT", "TREE", "BALLOON", "FISH"};
// The first four entries also colour the corner squares in the emblem of minigame 7.
constexpr Colour MatchColours[5] = {0xF8C030, 0xE04040, 0x40A040, 0xD050C0, 0xF08030};

// The eight card faces.
constexpr Motif CardMotifs[8] = {Motif::Sun,  Motif::Moon, Motif::Star,  Motif::Heart,
                                 Motif::Tree, Motif::Fish, Motif::House, Motif::Flower};
// Shares its index with CardMotifs and CardColours. PaintCard reads all three at face - 1, so face
// 4 is the heart, labelled HEART, in red.
constexpr const char* CardNames[8] = {"SUN",  "MOON", "STAR",  "HEART",
                                      "TREE", "FISH", "HOUSE", "FLOWER"};
// PaintFlashSmall borrows these colours too, and recognises the second one by its exact value in
// order to replace it. Changing that entry here silently switches the replacement off.
constexpr Colour CardColours[8] = {0xF8B020, 0xD8D8B0, 0xF0D040, 0xE03048,
                                   0x38A040, 0x3890E0, 0xE8C890, 0xE060B0};

// Pads with one zero below ten and leaves longer numbers alone: 7 gives "07" and 12 gives "12". It
// expects a number that is not negative.
std::string TwoDigits(int n) {
  std::string s = std::to_string(n);
  return n < 10 ? "0" + s : s;
}

// A label readable on any background.
void Title(Canvas& c, int cx, int y, std::string_view text, int scale, Colour colour) {
  // The outline is fixed to Ink, which keeps light lettering legible on the busy scenes. Callers
  // that want another outline colour call TextCentredOutlined or TextOutlined themselves.
  c.TextCentredOutlined(cx, y, text, scale, colour, Ink);
}

// The small name plate in the bottom-right corner of a full picture: which file it is.
void Tag(Canvas& c, std::string_view text) {
  // The plate grows with the text, with five pixels of padding on either side, and is anchored to
  // the canvas's own size. On a picture 480 pixels high it covers rows 463 to 475. Call it last,
  // since anything painted later in that corner would cover it.
  const int w = Canvas::TextWidth(text, 1) + 10;
  const int x = c.width() - w - 6, y = c.height() - 17;
  c.RoundRect(x, y, w, 13, 3, 0x202838);
  c.Text(x + 5, y + 3, text, 1, 0xE8E8D8);
}

// ---------------------------------------------------------------------------------------------
// Scenery
// ---------------------------------------------------------------------------------------------

struct Mood {
  // The first four colours paint the backdrop, and water serves the sea, the lake and the pond.
  // The light colour is shared by the sun or moon, the lighthouse lamp and the castle windows, so
  // they change together.
  Colour skyTop, skyBottom, ground, groundFar, water, light;
};

// The order is fixed by Scene, which tests for index 2 as night and treats any other index above
// zero as sunset. PaintGalleryPicture computes the index as a number from 0 to 2.
constexpr Mood Moods[3] = {
    {0x3A78D0, 0xA8D8F8, 0x4C9A3C, 0x6AB050, 0x2A70C0, 0xF8D848},  // day
    {0x503078, 0xF8A060, 0x5A7A30, 0x8A8A40, 0x80508A, 0xF88838},  // sunset
    {0x0C1030, 0x303878, 0x1C3A28, 0x284838, 0x142850, 0xE8E8C0},  // night
};

// A landscape filling the canvas: one of ten scenes in one of three moods.
void Scene(Canvas& c, int theme, int mood) {
  // Everything is placed as a fraction of the canvas, so the same scene works at 640 by 480 and at
  // the 624 by 300 of the flash photos. The order is back to front: sky, sun or moon, clouds,
  // ground or sea, then the objects of the theme. The mood must be 0 to 2 because it indexes Moods
  // directly, while a theme outside 0 to 9 just leaves the bare landscape.
  const int w = c.width(), h = c.height();
  const Mood& m = Moods[mood];
  // Fractions are cut down to whole pixels, so two neighbouring fractions can leave a one-pixel
  // gap or overlap.
  auto X = [w](double f) { return int(f * w); };
  auto Y = [h](double f) { return int(f * h); };
  // Motif sizes follow the shorter side, which keeps them from growing out of scale on a wide, low
  // canvas.
  const int s = std::min(w, h);
  // On a canvas 480 high this is row 297, the number that PaintTitleBackground repeats when it
  // rebuilds the sky.
  const int horizon = Y(0.62);
  c.VBands(0, 0, w, horizon, m.skyTop, m.skyBottom, 12);
  if (mood == 2) {
    // A fixed seed makes the stars fall in the same places on each run, and adding the theme gives
    // each scene its own pattern. The arithmetic is unsigned, so overflow wraps in a defined way.
    unsigned seed = 17u + theme;
    for (int i = 0; i < 60; ++i) {
      seed = seed * 1103515245u + 12345u;
      // The lowest bits of such a generator repeat after a few steps, so they are shifted out
      // before the remainder is taken.
      const int sx = int((seed >> 8) % unsigned(w));
      seed = seed * 1103515245u + 12345u;
      // Stars stay at least ten rows above the horizon. The lower limit of 1 prevents a remainder
      // by zero on a very low canvas.
      const int sy = int((seed >> 8) % unsigned(std::max(1, horizon - 10)));
      // Two stars in three are cream and every third is bluish.
      c.Rect(sx, sy, 2, 2, (i % 3) ? 0xF0F0D0 : 0xA0B0F0);
    }
    c.DrawMotif(Motif::Moon, X(0.8), Y(0.16), s / 6, m.light);
  } else {
    // By day the sun stands high on the right. At sunset it moves to the middle with its centre
    // just above the horizon, 30 pixels on a canvas 480 high. The ground or sea is painted
    // afterwards and hides the part of it that hangs too low.
    c.DrawMotif(Motif::Sun, X(mood ? 0.5 : 0.82), mood ? horizon - s / 16 : Y(0.16), s / 4,
                m.light);
    c.DrawMotif(Motif::Cloud, X(0.22), Y(0.14), s / 5, mood ? 0xF0C0B0 : 0xF8F8F8);
    c.DrawMotif(Motif::Cloud, X(0.55), Y(0.22), s / 7, mood ? 0xE8B0A8 : 0xF0F4F8);
  }
  // Only the lighthouse and the regatta stand on open water. The pond covers its background
  // itself, and the mountain lake is an ellipse laid on land.
  const bool sea = theme == 0 || theme == 7;
  if (sea) {
    c.VBands(0, horizon, w, h - horizon, m.water, Shade(m.water, -0.4), 6);
    for (int i = 0; i < 14; ++i) {
      // Ripples step to the right by 0.07 of the width while cycling through four rows, so i = 0,
      // 4, 8 and 12 share the top row. The last one ends at the right edge, because 0.05 + 0.07 *
      // 13 + 0.04 is 1.
      c.Rect(X(0.05 + 0.07 * i), horizon + Y(0.05) + (i % 4) * Y(0.07), X(0.04), 2,
             Shade(m.water, 0.3));
    }
  } else {
    // The far hills go down first. The flat ground then covers their lower halves, so only their
    // rounded tops show above it. Swapping the order would leave whole ellipses lying on the
    // field.
    c.Ellipse(X(0.25), horizon + Y(0.05), X(0.45), Y(0.12), m.groundFar);
    c.Ellipse(X(0.8), horizon + Y(0.06), X(0.4), Y(0.1), m.groundFar);
    // The rectangle is as high as the space under the horizon but starts a little lower, so it
    // runs past the bottom edge and relies on Rect to clip.
    c.Rect(0, horizon + Y(0.04), w, h - horizon, m.ground);
  }
  switch (theme) {
    case 0:  // lighthouse on a rock
      c.Ellipse(X(0.22), horizon + Y(0.06), X(0.16), Y(0.08), 0x6A6258);
      for (int i = 0; i < 5; ++i) {
        // Stripes are stacked upwards from the horizon: red for i = 0, 2 and 4, white between
        // them. The tower therefore begins and ends in red, with the dark lantern room above.
        c.Rect(X(0.19), horizon - Y(0.08) * (i + 1), X(0.06), Y(0.08), i % 2 ? 0xF0F0F0 : 0xD03030);
      }
      c.Rect(X(0.18), horizon - Y(0.46), X(0.08), Y(0.06), 0x404040);
      c.Disc(X(0.22), horizon - Y(0.43), std::max(2, s / 40), m.light);
      // The beam belongs to the night only. It fans out from the lamp's own centre, so moving the
      // lamp means moving the triangle's first point too.
      if (mood == 2) {
        c.Triangle(X(0.22), horizon - Y(0.43), X(0.62), horizon - Y(0.52), X(0.62),
                   horizon - Y(0.36), Mix(m.skyBottom, m.light, 0.35));
      }
      c.DrawMotif(Motif::Boat, X(0.7), horizon + Y(0.12), s / 6, 0xF0F0E8);
      break;
    case 1:  // mountains over a lake
      c.DrawMotif(Motif::Mountain, X(0.3), horizon - Y(0.15), s / 2, 0x7880A0);
      c.DrawMotif(Motif::Mountain, X(0.62), horizon - Y(0.2), s * 6 / 10, 0x687090);
      // The lake is painted after the mountains so that it covers their feet, and the highlight
      // line just above its centre must follow it.
      c.Ellipse(X(0.5), horizon + Y(0.17), X(0.38), Y(0.1), m.water);
      c.Rect(X(0.3), horizon + Y(0.16), X(0.4), 2, Shade(m.water, 0.4));
      c.DrawMotif(Motif::Tree, X(0.1), horizon + Y(0.06), s / 6, 0x2E7A34);
      break;
    case 2:  // a village
      for (int i = 0; i < 4; ++i) {
        c.DrawMotif(Motif::House, X(0.14 + 0.24 * i), horizon + Y(0.12) - (i % 2) * Y(0.05), s / 4,
                    i % 2 ? 0xE8D0A0 : 0xF0E8D0);
      }
      c.DrawMotif(Motif::Tree, X(0.03), horizon + Y(0.1), s / 6, 0x2E7A34);
      c.Rect(0, horizon + Y(0.26), w, Y(0.05), 0xB89868);
      break;
    case 3:  // a forest
      for (int i = 0; i < 9; ++i) {
        c.DrawMotif(Motif::Tree, X(0.06 + 0.11 * i), horizon + Y(0.06) + (i % 3) * Y(0.07),
                    s / 4 + (i % 2) * s / 12, i % 2 ? 0x2A7030 : 0x3C8A38);
      }
      break;
    case 4:  // balloons over fields
      for (int i = 0; i < 6; ++i) {
        // The extra pixel of width closes rounding gaps. At a width of 640 the strips start at 0,
        // 106, 213 and so on, yet each is only 106 wide, so without it column 212 would keep the
        // colour painted before.
        c.Rect(X(i / 6.0), horizon + Y(0.05), X(1 / 6.0) + 1, h,
               i % 2 ? m.ground : Shade(m.ground, 0.15));
      }
      c.DrawMotif(Motif::Balloon, X(0.25), Y(0.3), s / 4, 0xE04040);
      c.DrawMotif(Motif::Balloon, X(0.55), Y(0.2), s / 5, 0x40A0E0);
      c.DrawMotif(Motif::Balloon, X(0.78), Y(0.38), s / 6, 0xF0C030);
      break;
    case 5:  // hills under a big sky, birds
      c.Ellipse(X(0.3), horizon + Y(0.2), X(0.5), Y(0.2), Shade(m.ground, 0.1));
      c.Ellipse(X(0.85), horizon + Y(0.25), X(0.4), Y(0.2), Shade(m.ground, -0.1));
      for (int i = 0; i < 4; ++i) {
        c.DrawMotif(Motif::Bird, X(0.3 + 0.08 * i), Y(0.3 + 0.03 * (i % 2)), s / 20, Ink);
      }
      break;
    case 6:  // a flower meadow
      for (int i = 0; i < 16; ++i) {
        const Colour petals[] = {0xE04060, 0xF0D040, 0xF0F0F0, 0xA060E0};
        c.DrawMotif(Motif::Flower, X(0.05 + 0.06 * i), horizon + Y(0.12) + (i % 3) * Y(0.08),
                    s / 10, petals[i % 4]);
      }
      break;
    case 7:  // a regatta
      c.DrawMotif(Motif::Boat, X(0.2), horizon + Y(0.08), s / 5, 0xF0F0E8);
      c.DrawMotif(Motif::Boat, X(0.5), horizon + Y(0.16), s / 4, 0xE04848);
      c.DrawMotif(Motif::Boat, X(0.8), horizon + Y(0.1), s / 6, 0xF0C040);
      break;
    case 8:  // under the water of a pond
      // The water covers the whole canvas, including the sky, sun or moon and ground painted
      // above. The mood reaches this scene only through the water colour.
      c.VBands(0, 0, w, h, Shade(m.water, 0.3), Shade(m.water, -0.5), 10);
      for (int i = 0; i < 5; ++i) {
        c.DrawMotif(Motif::Fish, X(0.15 + 0.18 * i), Y(0.3 + 0.12 * (i % 3)), s / 6,
                    i % 2 ? 0xF08030 : 0xF0D040);
      }
      for (int i = 0; i < 8; ++i)
        c.Ring(X(0.1 + 0.11 * i), Y(0.12 + 0.05 * (i % 2)), s / 40, s / 60, 0xC0E0F8);
      c.Rect(0, Y(0.9), w, h - Y(0.9), 0xB8A070);
      for (int i = 0; i < 7; ++i)
        c.Line(X(0.07 + 0.14 * i), Y(0.9), X(0.09 + 0.14 * i), Y(0.7), 3, 0x3A9040);
      break;
    case 9:  // a castle on a hill
      c.Ellipse(X(0.5), horizon + Y(0.08), X(0.35), Y(0.14), Shade(m.ground, 0.1));
      // The wall, the three towers and the gate all end 0.04 of the height below the horizon,
      // inside the hill, so no gap opens under the castle. Changing a top offset means changing
      // the matching height.
      c.Rect(X(0.36), horizon - Y(0.2), X(0.28), Y(0.24), 0xA8A8B0);
      for (int i = 0; i < 3; ++i) {
        // Each tower is centred on 0.36 + 0.14 * i of the width. The roof, from 0.32 to 0.40, and
        // the window, starting at 0.345 and 0.03 wide, use the same centre, so the three must be
        // shifted together.
        c.Rect(X(0.33 + 0.14 * i), horizon - Y(0.32), X(0.06), Y(0.36), 0x9898A8);
        c.Triangle(X(0.32 + 0.14 * i), horizon - Y(0.32), X(0.40 + 0.14 * i), horizon - Y(0.32),
                   X(0.36 + 0.14 * i), horizon - Y(0.42), 0x4858A8);
      }
      c.RoundRect(X(0.47), horizon - Y(0.1), X(0.06), Y(0.14), X(0.03), 0x5A3A20);
      if (mood == 2) {
        for (int i = 0; i < 3; ++i)
          c.Rect(X(0.345 + 0.14 * i), horizon - Y(0.26), X(0.03), Y(0.04), m.light);
      }
      break;
    default:
      break;
  }
}

// The emblem that stands for a minigame, drawn centred in a square of side size.
void GameEmblem(Canvas& c, int game, int cx, int cy, int size) {
  // The table is read before the switch, so the game number must be 1 to 8 even though the switch
  // has a default.
  const GameInfo& g = Games[game - 1];
  // Offsets are tenths of this half side. They multiply first and divide last, because integers
  // would otherwise lose the fraction: with h = 45, h * 6 / 10 is 27, while h / 10 * 6 would give
  // 24.
  const int h = size / 2;
  switch (game) {
    case 1:  // two cards, one face up
      c.RoundRect(cx - h * 9 / 10, cy - h * 6 / 10, h * 8 / 10, h * 12 / 10, h / 10, 0x2850A0);
      c.Border(cx - h * 8 / 10, cy - h / 2, h * 6 / 10, h, 2, 0xA0C0F0);
      // A darker card two pixels larger on all sides goes underneath, so what sticks out becomes
      // the rim.
      c.RoundRect(cx + h / 10 - 2, cy - h * 6 / 10 - 2, h * 8 / 10 + 4, h * 12 / 10 + 4, h / 10,
                  0x806040);
      c.RoundRect(cx + h / 10, cy - h * 6 / 10, h * 8 / 10, h * 12 / 10, h / 10, 0xF8F4E8);
      c.DrawMotif(Motif::Heart, cx + h / 2, cy, h / 2, 0xE03048);
      break;
    case 2:  // a picture behind fading veils
      c.Rect(cx - h * 8 / 10, cy - h * 8 / 10, h * 16 / 10, h * 16 / 10, 0xF8E8C0);
      c.DrawMotif(Motif::Heart, cx, cy, h, 0xE04060);
      // The two veils leave a strip open from 0.2 h above the centre to 0.3 h below it, and that
      // strip is where the heart shows. With h = 45 the upper veil ends at cy - 9 and the lower
      // one starts at cy + 13.
      c.Rect(cx - h * 8 / 10, cy - h * 8 / 10, h * 16 / 10, h * 6 / 10,
             Mix(g.colour, 0xF8E8C0, 0.3));
      c.Rect(cx - h * 8 / 10, cy + h * 3 / 10, h * 16 / 10, h / 2, Mix(g.colour, 0xF8E8C0, 0.6));
      break;
    case 3:  // the gauge and a sweeping broom
      c.Rect(cx - h, cy - h * 7 / 10, h * 2, h * 3 / 10, 0x203048);
      c.HBands(cx - h + 3, cy - h * 7 / 10 + 3, h, h * 3 / 10 - 6, 0x40C040, 0xF0D040, 4);
      c.Line(cx - h / 2, cy + h * 8 / 10, cx + h / 2, cy - h / 6, std::max(3, h / 10), 0x9A6A3A);
      c.Triangle(cx - h / 2 - h / 4, cy + h * 6 / 10, cx - h / 2 + h / 6, cy + h, cx - h, cy + h,
                 0xE0B050);
      for (int i = 0; i < 3; ++i)
        c.Line(cx + h / 4 + i * h / 6, cy + h / 3, cx + h / 2 + i * h / 6, cy + h / 2, 2, 0xF8F8F8);
      break;
    case 4:  // a camera
      c.RoundRect(cx - h * 8 / 10, cy - h * 4 / 10, h * 16 / 10, h, h / 8, 0x383838);
      c.Rect(cx - h * 3 / 10, cy - h * 6 / 10, h * 6 / 10, h / 4, 0x383838);
      c.Disc(cx, cy + h / 10, h * 4 / 10, 0x181818);
      c.Disc(cx, cy + h / 10, h * 3 / 10, 0x5080C0);
      c.Disc(cx - h / 10, cy, h / 10, 0xD0E0F8);
      c.Rect(cx + h * 5 / 10, cy - h * 3 / 10, h / 5, h / 8, g.colour);
      break;
    case 5:  // a lift in its shaft
      c.Rect(cx - h / 2, cy - h, h, h * 2, 0x505868);
      c.Line(cx, cy - h, cx, cy - h / 4, 2, 0xC0C0C0);
      c.Rect(cx - h * 4 / 10, cy - h / 4, h * 8 / 10, h * 7 / 10, g.colour);
      c.Rect(cx - h / 4, cy - h / 8, h / 2, h / 4, 0xD0E8F8);
      c.Triangle(cx + h * 7 / 10, cy - h / 3, cx + h, cy, cx + h * 4 / 10, cy, 0xF0D040);
      break;
    case 6:  // a tower with a counter
      c.Rect(cx - h / 4, cy - h * 6 / 10, h / 2, h * 16 / 10, 0xA8A8B8);
      c.Triangle(cx - h * 4 / 10, cy - h * 6 / 10, cx + h * 4 / 10, cy - h * 6 / 10, cx, cy - h,
                 g.colour);
      c.RoundRect(cx + h * 4 / 10, cy - h / 5, h / 2, h * 4 / 10, 4, 0x203048);
      // The digit grows with the emblem: h = 45 on the thumbnail gives scale 2, and h = 85 on the
      // intro page gives 4. The minimum of 1 keeps it drawable in a small emblem.
      c.TextCentred(cx + h * 65 / 100, cy - h / 10, "3", std::max(1, h / 20), 0xF0F070);
      break;
    case 7:  // four corners and a key
      for (int i = 0; i < 4; ++i) {
        // The remainder of i picks the column and the quotient picks the row. Squares of 0.8 h
        // placed 1.2 h apart leave a cross-shaped gap of 0.4 h, over which the disc with the key
        // is laid.
        c.Rect(cx - h + (i % 2) * h * 12 / 10, cy - h + (i / 2) * h * 12 / 10, h * 8 / 10,
               h * 8 / 10, MatchColours[i]);
      }
      c.Disc(cx, cy, h * 4 / 10, 0xF8F0D8);
      c.DrawMotif(Motif::Key, cx, cy, h * 6 / 10, 0xB08020);
      break;
    case 8:  // footsteps left and right
      c.Triangle(cx - h, cy, cx - h / 3, cy - h / 2, cx - h / 3, cy + h / 2, 0xF0D040);
      c.Triangle(cx + h, cy, cx + h / 3, cy - h / 2, cx + h / 3, cy + h / 2, 0x40C0E0);
      c.Ellipse(cx - h / 8, cy - h / 4, h / 8, h / 5, 0xF8F8F8);
      c.Ellipse(cx + h / 8, cy + h / 4, h / 8, h / 5, 0xF8F8F8);
      break;
    default:
      c.DrawMotif(g.motif, cx, cy, size, g.colour);
      break;
  }
}

// A button face: plain, or lit (brighter, gold rim, pointers at both sides).
void ButtonFace(Canvas& c, int x, int y, int w, int h, Colour colour, std::string_view text,
                int scale, bool lit) {
  // The unlit and lit faces share the same outer size, so the callers can stack them as two frames
  // of one button and only the look changes. The lit rim is one pixel thicker.
  const Colour face = lit ? Shade(colour, 0.35) : colour;
  const Colour rim = lit ? 0xF8D040 : Shade(colour, -0.55);
  c.RoundRect(x, y, w, h, h / 3, rim);
  c.RoundRect(x + (lit ? 3 : 2), y + (lit ? 3 : 2), w - (lit ? 6 : 4), h - (lit ? 6 : 4), h / 3 - 2,
              face);
  c.RoundRect(x + 5, y + 4, w - 10, h / 5, h / 8, Shade(face, 0.3));
  // Letters are seven rows high before scaling. A button 39 high with text at scale 3 has 18 rows
  // to spare, which puts the text at y + 10.
  const int ty = y + (h - 7 * scale) / 2 + 1;
  c.TextCentredOutlined(x + w / 2, ty, text, scale, lit ? 0xFFF8A0 : 0xF8F8F0, Shade(colour, -0.7));
  // The pointers lie between 6 and 12 pixels from the edge. Asking for 36 spare pixels leaves 18
  // on each side of the centred text, hence a gap of at least six. Where the text is too wide, the
  // pointers are left out rather than drawn over it.
  if (lit && Canvas::TextWidth(text, scale) + 36 <= w) {
    const int my = y + h / 2;
    c.Triangle(x + 6, my - 5, x + 6, my + 5, x + 12, my, 0xFFF8A0);
    c.Triangle(x + w - 6, my - 5, x + w - 6, my + 5, x + w - 12, my, 0xFFF8A0);
  }
}

// A plate with rows of labels for the results panels.
void ResultRow(Canvas& c, int x, int y, int w, std::string_view label, Motif icon, Colour tint) {
  // The plate covers rows y + 2 to y + 31. Callers place rows 38 apart, at 3, 41 and 79, which
  // leaves eight pixels between the plates.
  c.RoundRect(x + 4, y + 2, w - 8, 30, 6, 0x1A2850);
  c.DrawMotif(icon, x + 20, y + 17, 22, tint);
  c.Text(x + 36, y + 10, label, 2, 0xF0F0E0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Title, story and menus
// ---------------------------------------------------------------------------------------------

void PaintTitleBackground(Canvas& c, int) {
  // The meadow is reused, but its sun and clouds sit where the title goes. They are painted over
  // with clean sky, and a new sun is set lower on the left.
  Scene(c, 6, 0);
  // The height equals the horizon row that Scene computes for 480 rows, so these twelve colour
  // bands line up with the sky that stays visible under the patch.
  Canvas sky(640, 297);
  sky.VBands(0, 0, 640, 297, Moods[0].skyTop, Moods[0].skyBottom, 12);
  // Only the top 150 rows are copied. They cover the old sun and clouds, while a full copy would
  // also erase the far hills, whose tops reach up to about row 264.
  c.Blit(sky.Crop(0, 0, 640, 150), 0, 0);
  c.DrawMotif(Motif::Sun, 90, 200, 110, Moods[0].light);
  // The castle of Tessivane on the right, clear of the menu on the left.
  c.Ellipse(500, 330, 170, 50, 0x5AAA48);
  c.Rect(410, 200, 180, 130, 0xA8A8B0);
  for (int i = 0; i < 3; ++i) {
    // Towers are 50 wide and 80 apart. Each roof has its tip at 420 + i * 80, the middle of its
    // tower, and the gate is centred on the middle one at 500.
    c.Rect(395 + i * 80, 170, 50, 160, 0x9898A8);
    c.Triangle(388 + i * 80, 170, 452 + i * 80, 170, 420 + i * 80, 120, 0x4858A8);
    c.Rect(412 + i * 80, 200, 16, 24, 0x404858);
  }
  c.RoundRect(480, 270, 40, 60, 20, 0x5A3A20);
  c.Rect(418, 112, 3, 14, 0x604020);
  c.Triangle(421, 112, 421, 122, 438, 117, 0xE04040);
  Title(c, 320, 24, "TESSIVANE", 9, 0xF8C830);
  c.TextCentredOutlined(320, 96, "TRIAL VERSION", 3, 0xF8F8F0, 0x203060);
  c.RoundRect(300, 448, 200, 22, 6, 0x203050);
  c.TextCentred(400, 455, "right click: quit", 1, 0xF0F0E0);
  Tag(c, "1-01 TITLE SCREEN");
}

// Draws three menus side by side, each 240 wide with rows 40 high. They differ only in how many
// entries are open: one, three or all four, counted from the top.
void PaintMenu(Canvas& c, int) {
  static const char* items[4] = {"START GAME", "MINIGAMES", "GALLERY", "PICTURES"};
  for (int variant = 0; variant < 3; ++variant) {
    const int enabled = variant == 0 ? 1 : (variant == 1 ? 3 : 4);
    for (int k = 0; k < 4; ++k) {
      // The plate's inset of 4 and 3 pixels, its size and the text offset are repeated in
      // PaintMenuHighlight. Change both together, or a highlighted entry will jump against the
      // menu under it.
      const int x = variant * 240 + 4, y = k * 40 + 3;
      const bool on = k < enabled;
      const Colour face = on ? 0x2C58A8 : 0x585E6C;
      c.Plate(x, y, 232, 34, 10, face, on ? 0x142850 : 0x30343C);
      c.Text(x + 40, y + 10, items[k], 2, on ? 0xF8F8F0 : 0xA0A4AC);
      if (on) {
        c.Disc(x + 20, y + 17, 8, 0xF8D040);
        c.Text(x + 18, y + 14, std::to_string(k + 1), 1, 0x402008);
      } else {
        c.Rect(x + 14, y + 16, 13, 10, 0xB0B4BC);  // padlock
        c.Ring(x + 20, y + 16, 6, 3, 0xB0B4BC);
      }
    }
  }
}

void PaintMenuHighlight(Canvas& c, int item) {
  static const char* items[4] = {"START GAME", "MINIGAMES", "GALLERY", "PICTURES"};
  // One cell of PaintMenu in its lit form, with the glow filling the margin around the plate. The
  // item is counted from 1, and the list of names must match the one in PaintMenu.
  c.RoundRect(0, 0, 240, 40, 12, 0xF8E8A0);
  c.Plate(4, 3, 232, 34, 10, 0xF8C838, 0xA06010);
  // This darker copy lies one pixel lower and further right than the next line's text and acts as
  // its shadow.
  c.Text(44, 13, items[item - 1], 2, 0x402008);
  c.Text(43, 12, items[item - 1], 2, 0x603010);
  c.Triangle(14, 10, 14, 30, 30, 20, 0xB02818);
}

void PaintDigits(Canvas& c, int) {
  for (int d = 0; d < 10; ++d) {
    const std::string digit(1, char('0' + d));
    // A digit is 15 by 28 pixels here. With the outline of two pixels it takes columns 1 to 19 of
    // its 21-pixel cell, so neighbouring digits never touch.
    const int x = d * 21 + 3, y = 2;
    // The outline is made of 25 copies of the digit in Ink, shifted by up to two pixels each way.
    // The pale digit must come after them, or the copies would bury it.
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) c.TextStretched(x + dx, y + dy, digit, 3, 4, Ink);
    }
    c.TextStretched(x, y, digit, 3, 4, 0xF8F8F0);
    for (int row = 16; row < 28; ++row) {
      for (int col = 0; col < 15; ++col) {
        // Tints the lower part of the digit. Only pixels that still have the exact fill colour
        // change, so the outline stays dark. The compared value must stay equal to the fill colour
        // used above.
        if (c.At(x + col, y + row) == 0xF8F8F0) c.Set(x + col, y + row, 0xF8E088);
      }
    }
  }
}

void PaintResultsPanel(Canvas& c, int) {
  static const char* results[4] = {"PAIRS", "CLEARED", "SECONDS", "HITS"};
  static const Motif icons[4] = {Motif::Heart, Motif::Cloud, Motif::Bell, Motif::Star};
  for (int f = 0; f < 4; ++f) {
    // Four frames of 153 by 117 lie side by side. The top and bottom rows are the same in each,
    // and only the middle row names a different result.
    const int x = f * 153;
    c.RoundRect(x, 0, 153, 117, 10, 0x101830);
    c.RoundRect(x + 2, 2, 149, 113, 8, 0x2C4488);
    ResultRow(c, x, 3, 153, "BEST", Motif::Cup, 0xF8C830);
    ResultRow(c, x, 41, 153, results[f], icons[f], 0xF0F0F0);
    ResultRow(c, x, 79, 153, "SCORE", Motif::Star, 0xF8D040);
  }
}

void PaintCommonBackdrop(Canvas& c, int) {
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      // The sums and differences of x and y cut the picture into diamonds, and the parity of both
      // chooses the tone. Adding 480 keeps the difference positive: integer division rounds
      // towards zero, so the cells on either side of zero would otherwise merge into a
      // double-width stripe.
      const int u = (x + y) / 40, v = (x - y + 480) / 40;
      c.Set(x, y, ((u + v) % 2) ? 0x2E5A8A : 0x366898);
    }
  }
  c.Border(0, 0, 640, 480, 8, 0x1C3A60);
  c.Border(8, 8, 624, 464, 2, 0x80A8D0);
  for (int i = 0; i < 4; ++i) {
    // The remainder of i selects left or right and the quotient top or bottom, giving one star per
    // corner.
    c.DrawMotif(Motif::Star, i % 2 ? 610 : 30, i / 2 ? 450 : 30, 24, 0xF0D060);
  }
  c.TextCentred(320, 26, "T E S S I V A N E", 3, 0x5C88B8);
  c.TextCentred(320, 446, "COMMON BACKDROP", 2, 0x5C88B8);
  Tag(c, "1-09");
}

void PaintClock(Canvas& c, int) {
  c.Disc(16, 16, 15, 0xA02020);
  c.Disc(16, 16, 12, 0xF8F4E0);
  for (int i = 0; i < 12; ++i) {
    const double a = i * Pi / 6;
    // Rounding, not cutting, places the marks evenly: at 30 degrees the offset 8.66 becomes 9,
    // where a plain conversion would give 8 and pull the mark inwards.
    c.Set(16 + int(std::lround(std::cos(a) * 10)), 16 + int(std::lround(std::sin(a) * 10)),
          0x404040);
  }
  c.Line(16, 16, 16, 7, 2, Ink);
  c.Line(16, 16, 22, 16, 2, Ink);
  c.Disc(16, 16, 2, 0xC02020);
  c.Rect(13, 0, 6, 2, 0xC0C0C0);
}

void PaintSidePicture(Canvas& c, int) {
  c.VBands(0, 0, 58, 96, 0x3858A0, 0x1C2C58, 6);
  c.Border(0, 0, 58, 96, 2, 0xE0C060);
  c.DrawMotif(Motif::Cup, 29, 38, 46, 0xE8B830);
  c.TextCentred(29, 68, "WELL", 1, 0xF8F0D0);
  c.TextCentred(29, 78, "DONE!", 1, 0xF8F0D0);
}

void PaintNewRecord(Canvas& c, int) {
  c.Rect(0, 0, 133, 19, 0xC82828);
  c.Rect(0, 2, 133, 2, 0xE85050);
  // Both ends of the ribbon are notched by painting Clear over the red. PaintFeatheredAlpha gives
  // pixels of that value an alpha of zero, so no visible colour may be set to it.
  c.Triangle(0, 0, 0, 18, 6, 9, Clear);
  c.Triangle(132, 0, 132, 18, 126, 9, Clear);
  c.Rect(0, 17, 133, 2, 0x801818);
  c.TextShadow(8, 3, "NEW RECORD", 2, 0xF8E040, 0x601010);
}

void PaintQuitOverlay(Canvas& c, int) {
  // The whole picture is built from these two tones; details such as the door knob are drawn by
  // putting the dark one back on top of the light.
  const Colour dark = 0x581820, light = 0xF0E0C0;
  c.Fill(dark);
  c.Border(20, 20, 600, 440, 4, light);
  c.Border(30, 30, 580, 420, 1, light);
  c.TextCentred(320, 90, "QUIT TESSIVANE?", 5, light);
  // A door standing open.
  c.Border(270, 170, 100, 150, 4, light);
  // Corner points as x and y pairs. The hinge side runs from 174 to 316 and the free side only
  // from 190 to 304, and that difference makes the door look open.
  const int door[] = {274, 174, 330, 190, 330, 304, 274, 316};
  c.Polygon(door, 4, light);
  c.Disc(320, 250, 4, dark);
  c.TextCentred(320, 350, "LEFT CLICK: QUIT", 3, light);
  c.TextCentred(320, 392, "RIGHT CLICK: BACK TO THE TITLE", 2, light);
  c.Text(480, 435, "1-13 QUIT OVERLAY", 1, light);
}

void PaintMessages(Canvas& c, int) {
  static const char* headings[6] = {"STORY 1/3",    "STORY 2/3",    "STORY 3/3",
                                    "EPILOGUE 1/3", "EPILOGUE 2/3", "EPILOGUE 3/3"};
  static const char* pages[6] = {
      "Long ago the valley of Tessivane kept all its pictures in one great painted book.",
      "One stormy night a wild wind blew through the valley and swept every page away.",
      "Sweep the gauge, win the games and bring the lost pictures home again!",
      "The wind is calm at last. Page after page drifts back into the great book.",
      "The valley glows with colour once more, and all the painters cheer.",
      "Thank you for playing the trial of Tessivane. See you again soon!",
  };
  static const Motif icons[6] = {Motif::Bell, Motif::Cloud, Motif::Star,
                                 Motif::Sun,  Motif::Heart, Motif::Flower};
  for (int p = 0; p < 6; ++p) {
    // Six pages are stacked in one column, 143 rows apart. The headings, texts and icons share the
    // index p, with the story in 0 to 2 and the epilogue in 3 to 5.
    const int y = p * 143;
    const bool epilogue = p >= 3;
    c.Rect(0, y, 266, 143, epilogue ? 0xF4E8C8 : 0xF0E2B8);
    c.Border(0, y, 266, 143, 2, 0xB08850);
    c.Border(4, y + 4, 258, 135, 1, 0xD8C090);
    c.Text(10, y + 10, headings[p], 2, epilogue ? 0x284888 : 0x603818);
    c.DrawMotif(icons[p], 240, y + 18, 24, epilogue ? 0x4878C0 : 0xD07830);
    c.Rect(10, y + 28, 246, 1, 0xC8A870);
    // A wrap width of 246 leaves ten pixels of margin on either side of a page 266 wide.
    c.Paragraph(10, y + 36, 246, pages[p], 2, 2, 0x302010);
    const char* footer = p == 5 ? "THE END" : "click: next page";
    // Right-aligned by subtracting the measured width, so both footers end at column 258 whatever
    // their length.
    c.Text(258 - Canvas::TextWidth(footer, 1), y + 130, footer, 1, 0x907050);
  }
}

void PaintStoryBackground(Canvas& c, int) {
  Scene(c, 5, 2);
  // An open book on the hill.
  const int bx = 400, by = 250;
  c.RoundRect(bx - 6, by - 6, 212, 152, 8, 0x6A3A18);
  c.Rect(bx, by, 98, 140, 0xF4ECD0);
  c.Rect(bx + 102, by, 98, 140, 0xF0E6C8);
  c.Rect(bx + 98, by, 4, 140, 0x8A5A30);
  for (int i = 0; i < 8; ++i) {
    c.Rect(bx + 10, by + 16 + i * 15, 78, 2, 0xB8A888);
    // The last line on the right page is 38 pixels long instead of 78, like the end of a
    // paragraph.
    c.Rect(bx + 112, by + 16 + i * 15, 78 - (i == 7 ? 40 : 0), 2, 0xB8A888);
  }
  c.DrawMotif(Motif::Star, bx + 150, by + 70, 40, 0xF0C040);
  Title(c, 320, 420, "THE STORY OF TESSIVANE", 3, 0xF0E0A0);
  Tag(c, "2-01 STORY");
}

void PaintStoryPanel(Canvas& c, int) {
  c.RoundRect(0, 0, 310, 160, 12, 0x3A2010);
  c.RoundRect(2, 2, 306, 156, 10, 0x7A4A22);
  c.Rect(5, 6, 272, 149, 0x2A1808);
  for (int i = 0; i < 4; ++i) c.Disc(i % 2 ? 292 : 292, i < 2 ? 14 : 146, 4, 0xD8B050);
  c.Rect(284, 26, 16, 100, 0xC03030);
  // The ribbon's forked end is a triangle in the panel's own brown painted over the red. If the
  // panel colour changes, this one has to change with it.
  c.Triangle(284, 126, 300, 126, 292, 116, 0x7A4A22);
  c.Disc(292, 138, 6, 0xE0C060);
}

void PaintCurtain(Canvas& c, int right) {
  static const Colour folds[6] = {0x701018, 0x8A1820, 0xA02028, 0xB82830, 0xC83038, 0xD84048};
  for (int x = 0; x < 320; ++x) {
    // The folds repeat every 40 pixels. The right half is shifted by 20, half a period, so at x =
    // 0 the left curtain has its brightest fold and the right one its darkest.
    const double wave = 0.5 + 0.5 * std::cos(2 * Pi * (x + (right ? 20 : 0)) / 40.0);
    // The wave runs from 0 to 1, and a value of exactly 1 would give index 6. That happens at x =
    // 0 on the left half, so the limit of 5 is needed to stay inside the table.
    const Colour colour = folds[std::min(5, int(wave * 6))];
    for (int y = 0; y < 480; ++y) c.Set(x, y, colour);
  }
  c.Rect(0, 0, 320, 44, 0x601018);
  // Discs of radius 10 placed 20 apart form the scalloped lower edge of the valance. The gold line
  // comes later so that it stays visible across them.
  for (int x = 0; x < 320; x += 20) c.Disc(x + 10, 44, 10, 0x601018);
  c.Rect(0, 40, 320, 3, 0xE0B040);
  c.Rect(0, 452, 320, 28, 0xD8A838);
  for (int x = 4; x < 320; x += 12) c.Rect(x, 466, 4, 14, 0xB08020);
  const char* word = right ? "VANE" : "TESSI";
  const int width = Canvas::TextWidth(word, 3);
  // The left word ends at column 316 and the right word starts at column 4, so the two halves
  // placed next to each other spell the full name with a small gap in the middle.
  c.TextOutlined(right ? 4 : 316 - width, 12, word, 3, 0xF8D860, 0x401008);
  // The tie-back cord near the middle edge.
  const int edge = right ? 12 : 308;
  c.Disc(edge, 260, 10, 0xE0B040);
  c.Line(edge, 270, edge + (right ? 6 : -6), 300, 4, 0xE0B040);
}

void PaintCountdown(Canvas& c, int) {
  static const Colour colours[3] = {0xE04838, 0xF09830, 0x48B848};
  for (int k = 0; k < 3; ++k) {
    // Each frame is 191 wide, with its centre 95 pixels in. The frames count down from left to
    // right: 3, 2, 1.
    const int cx = k * 191 + 95, cy = 133;
    c.Disc(cx, cy, 92, Ink);
    c.Disc(cx, cy, 88, Shade(colours[k], -0.3));
    c.Disc(cx, cy, 80, colours[k]);
    c.Ellipse(cx - 20, cy - 48, 36, 16, Shade(colours[k], 0.35));
    const std::string digit(1, char('3' - k));
    // A digit stretched 16 by 20 times measures 80 by 140 pixels, so half of each is subtracted to
    // centre it on the disc.
    const int x = cx - 40, y = cy - 70;
    // Steps of four pixels are enough for the outline, giving nine copies instead of 81: the
    // strokes are at least 16 pixels thick, so copies four pixels apart leave no holes.
    for (int dy = -4; dy <= 4; dy += 4) {
      for (int dx = -4; dx <= 4; dx += 4) c.TextStretched(x + dx, y + dy, digit, 16, 20, Ink);
    }
    c.TextStretched(x, y, digit, 16, 20, 0xF8F8F0);
  }
}

void PaintIntroButton(Canvas& c, int start) {
  // Any value other than zero gives the green START button, and zero gives the blue RULES button.
  // Both are written as two frames, plain on top and lit 39 rows below.
  const Colour colour = start ? 0x30A040 : 0x3058B0;
  const char* text = start ? "START" : "RULES";
  ButtonFace(c, 0, 0, 153, 39, colour, text, 3, false);
  ButtonFace(c, 0, 39, 153, 39, colour, text, 3, true);
}

void PaintTitleStrip(Canvas& c, int) {
  for (int row = 0; row < 9; ++row) {
    const int y = row * 58;
    // Row 8 is the total and has no entry in Games, so its colour is given here and the later test
    // on the row keeps the table from being read past its end.
    const Colour colour = row < 8 ? Games[row].colour : 0xD0A030;
    c.RoundRect(0, y + 1, 267, 56, 14, Shade(colour, -0.6));
    c.RoundRect(2, y + 3, 263, 52, 12, colour);
    c.RoundRect(8, y + 6, 251, 8, 4, Shade(colour, 0.3));
    c.Disc(30, y + 29, 21, Shade(colour, -0.6));
    c.Disc(30, y + 29, 18, 0xF8F0D0);
    if (row < 8) {
      c.TextCentred(31, y + 19, std::to_string(row + 1), 3, Shade(colour, -0.5));
      c.TextOutlined(60, y + 15, Games[row].title, 2, 0xF8F8F0, Shade(colour, -0.7));
      c.Text(60, y + 37, "MINIGAME " + std::to_string(row + 1), 1, 0xF8F0C0);
    } else {
      c.DrawMotif(Motif::Cup, 30, y + 30, 30, 0xE0A020);
      c.TextOutlined(62, y + 15, "TOTAL RESULTS", 2, 0xF8F8F0, Shade(colour, -0.7));
      c.Text(62, y + 37, "ALL EIGHT MINIGAMES", 1, 0xF8F0C0);
    }
  }
}

void PaintButtonStrip(Canvas& c, int) {
  static const char* texts[3] = {"FINISH", "NEXT", "BACK"};
  static const Colour colours[3] = {0xD05028, 0x3068C0, 0x7050A0};
  for (int k = 0; k < 3; ++k) {
    // Buttons run across in steps of 77 and states run down in steps of 39, so a button and its
    // lit form share the same columns.
    ButtonFace(c, k * 77, 0, 77, 39, colours[k], texts[k], 2, false);
    ButtonFace(c, k * 77, 39, 77, 39, colours[k], texts[k], 2, true);
  }
}

void PaintTotalPanel(Canvas& c, int) {
  c.RoundRect(0, 0, 153, 77, 10, 0x302008);
  c.RoundRect(2, 2, 149, 73, 8, 0x886018);
  // The row offsets 3 and 41 are those of the first two rows in PaintResultsPanel, so both panels
  // share one layout.
  ResultRow(c, 0, 3, 153, "BEST", Motif::Cup, 0xF8C830);
  ResultRow(c, 0, 41, 153, "TOTAL", Motif::Star, 0xF8D040);
}

void PaintPageArrow(Canvas& c, int) {
  for (int f = 0; f < 2; ++f) {
    const int x = f * 18;
    c.RoundRect(x, 0, 18, 30, 5, 0x203050);
    c.RoundRect(x + 1, 1, 16, 28, 4, 0x4070C0);
    if (f == 0) {
      // The second frame mirrors this arrow about the middle of its 18 columns: 4 becomes 14 and
      // 13 becomes 5. The first arrow points left and the second right.
      c.Triangle(x + 4, 15, x + 13, 6, x + 13, 24, 0xF8E060);
    } else {
      c.Triangle(x + 14, 15, x + 5, 6, x + 5, 24, 0xF8E060);
    }
  }
}

void PaintLockedThumbnail(Canvas& c, int picture) {
  for (int frame = 0; frame < 2; ++frame) {
    // The normal frame is on top and the highlighted one below it, 90 rows further down.
    // PaintUnlockedThumbnail uses the same layout, so a picture's two thumbnails are
    // interchangeable.
    const int y = frame * 90;
    c.Checker(0, y, 120, 90, 10, 0x4C5058, 0x565A62);
    c.Border(0, y, 120, 90, frame ? 4 : 2, frame ? 0xF8D040 : 0x30343A);
    c.RoundRect(47, y + 30, 26, 22, 4, 0xB0A890);
    c.Ring(60, y + 30, 10, 6, 0xB0A890);
    c.Disc(60, y + 39, 3, 0x3A3A3A);
    c.Rect(59, y + 40, 3, 7, 0x3A3A3A);
    c.TextCentred(60, y + 10, "LOCKED", 1, 0xC8C8C8);
    c.TextCentredOutlined(60, y + 62, "No." + TwoDigits(picture), 2, 0xE0E0E0, 0x202428);
    // The brightened area stops four pixels from the edge, exactly the width of the gold border,
    // so the border keeps its colour.
    if (frame) c.Brighten(4, y + 4, 112, 82, 0.2);
  }
}

void PaintUnlockedThumbnail(Canvas& c, int picture) {
  Canvas full(640, 480);
  // The thumbnail is the real gallery picture scaled down, so a change to PaintGalleryPicture
  // shows up here without further work. The price is painting a full 640 by 480 canvas for each
  // thumbnail.
  PaintGalleryPicture(full, picture);
  const Canvas small = full.Scaled(116, 86);
  for (int frame = 0; frame < 2; ++frame) {
    const int y = frame * 90;
    c.Rect(0, y, 120, 90, frame ? 0xF8D040 : 0xE0D0A0);
    // The 116 by 86 copy leaves a rim of two pixels in the 120 by 90 frame. In the highlighted
    // frame the border of four pixels also covers the outermost two pixels of the copy.
    c.Blit(small, 2, y + 2);
    if (frame) {
      c.Border(0, y, 120, 90, 4, 0xF8D040);
      c.Brighten(4, y + 4, 112, 82, 0.2);
    }
    // The number plate comes after the brightening, so it looks the same in both frames.
    c.RoundRect(4, y + 4, 22, 13, 3, 0x202838);
    c.Text(8, y + 7, TwoDigits(picture), 1, 0xF8F0C0);
  }
}

void PaintGalleryPicture(Canvas& c, int picture) {
  // Pictures count from 1. The remainder by 10 gives the scene and the quotient the mood: picture
  // 23 has index 22, hence scene 2 at night, the village titled SLEEPING TOWN. GalleryTitles must
  // keep this order. Numbers above 30 wrap around, but 0 would give a negative index.
  const int index = (picture - 1) % 30;
  Scene(c, index % 10, index / 10);
  c.RoundRect(150, 418, 340, 50, 10, 0x202838);
  c.RoundRect(152, 420, 336, 46, 8, 0xF0E8D0);
  c.TextCentred(320, 426, GalleryTitles[index], 2, 0x302010);
  c.TextCentred(320, 448, "GALLERY PICTURE " + std::to_string(picture) + " OF 30", 1, 0x705030);
  Tag(c, "7-" + TwoDigits(picture));
}

void PaintEndPicture(Canvas& c, int) {
  c.Rect(0, 0, 232, 66, 0xC89830);
  c.Rect(3, 3, 226, 60, 0x203060);
  c.Border(6, 6, 220, 54, 1, 0xC89830);
  c.TextCentredOutlined(116, 12, "THE END", 4, 0xF8D860, 0x101830);
  c.TextCentred(116, 48, "thank you for playing", 1, 0xE0E8F8);
  c.DrawMotif(Motif::Star, 22, 33, 22, 0xF8D860);
  c.DrawMotif(Motif::Star, 210, 33, 22, 0xF8D860);
}

void PaintBackButton(Canvas& c, int) {
  for (int frame = 0; frame < 2; ++frame) {
    // Two frames of 148 columns each, with the button centred at 74. The second has a gold rim and
    // a brighter face, while the lettering stays in place.
    const int cx = frame * 148 + 74, cy = 67;
    c.Disc(cx, cy, 64, frame ? 0xF8D040 : 0x601818);
    c.Disc(cx, cy, 58, frame ? 0xE85050 : 0xC03838);
    c.Ellipse(cx, cy - 34, 40, 14, frame ? 0xF08888 : 0xD86060);
    c.Triangle(cx - 52, cy - 2, cx - 32, cy - 18, cx - 32, cy + 14, 0xF8F0D0);
    c.TextOutlined(cx - 24, cy - 12, "BACK", 3, 0xF8F8F0, 0x501010);
    c.TextCentred(cx, cy + 20, "TO THE TITLE", 1, 0xF8E8D0);
  }
}

void PaintGameThumbnail(Canvas& c, int minigame) {
  const GameInfo& g = Games[minigame - 1];
  // The art is painted once on a canvas of its own and copied into both frames, so the two differ
  // only in border and brightness.
  Canvas art(200, 150);
  art.VBands(0, 0, 200, 150, Shade(g.colour, 0.35), Shade(g.colour, -0.35), 8);
  art.Checker(0, 110, 200, 40, 10, Shade(g.colour, -0.3), Shade(g.colour, -0.4));
  GameEmblem(art, minigame, 100, 62, 90);
  art.Disc(18, 18, 13, 0xF8F0D0);
  art.TextCentred(19, 12, std::to_string(minigame), 2, Shade(g.colour, -0.5));
  art.Rect(0, 120, 200, 30, 0x202838);
  // Falls back to the smaller letters if the title would not leave five pixels free on each side
  // of the 200-pixel picture.
  art.TextCentred(100, 128, g.title, Canvas::TextWidth(g.title, 2) <= 190 ? 2 : 1, 0xF8F8F0);
  for (int frame = 0; frame < 2; ++frame) {
    c.Blit(art, frame * 200, 0);
    c.Border(frame * 200, 0, 200, 150, frame ? 5 : 2, frame ? 0xF8D040 : Shade(g.colour, -0.6));
    // Only the second frame is brightened, so its offset is written out: 200 for the frame plus 5
    // for the border.
    if (frame) c.Brighten(205, 5, 190, 140, 0.18);
  }
}

void PaintIntro(Canvas& c, int minigame) {
  const GameInfo& g = Games[minigame - 1];
  c.VBands(0, 0, 640, 480, Shade(g.colour, 0.3), Shade(g.colour, -0.5), 14);
  c.Rect(0, 0, 640, 88, Shade(g.colour, -0.6));
  Title(c, 320, 16, g.title, 4, 0xF8F8F0);
  c.TextCentred(320, 58, "MINIGAME " + std::to_string(minigame) + " - HOW TO PLAY", 2, 0xF8E8A0);
  c.Disc(170, 250, 120, Shade(g.colour, 0.5));
  c.Disc(170, 250, 112, 0xF8F4E8);
  // The same emblem as on the thumbnail, at 170 instead of 90. It works at both sizes because its
  // offsets are fractions of the size.
  GameEmblem(c, minigame, 170, 250, 170);
  c.RoundRect(320, 120, 300, 280, 14, Shade(g.colour, -0.7));
  c.RoundRect(324, 124, 292, 272, 12, 0xF8F0DC);
  c.Text(340, 138, "RULES", 3, Shade(g.colour, -0.4));
  c.Rect(340, 164, 260, 2, Shade(g.colour, 0.2));
  c.Paragraph(340, 178, 264, g.rules, 2, 4, 0x302418);
  c.Text(24, 440, "Click START to play.", 2, 0xF8F8F0);
  Tag(c, "ma" + std::to_string(minigame));
}

// ---------------------------------------------------------------------------------------------
// Minigame 1: memory pairs
// ---------------------------------------------------------------------------------------------

void PaintCardTable(Canvas& c, int) {
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) c.Set(x, y, ((x / 16 + y / 16) % 2) ? 0x1E6A3A : 0x237240);
  }
  c.RoundRect(200, 216, 280, 46, 10, 0x144A28);
  c.TextCentred(322, 466, "MEMORY PAIRS - FIND THE FOUR PAIRS", 1, 0xC8E8C8);
  Tag(c, "G0-00");
}

void PaintCard(Canvas& c, int face) {
  // The back, common to every card.
  c.RoundRect(0, 0, 155, 192, 12, 0x182850);
  // The sheet holds two cards side by side: the back in columns 0 to 154 and the face from column
  // 155. The back does not depend on the face number, so a card lying face down gives nothing
  // away.
  c.RoundRect(4, 4, 147, 184, 10, 0x2C58A8);
  for (int i = 0; i < 6; ++i) {
    c.DrawMotif(Motif::Star, 40 + (i % 2) * 75, 40 + (i / 2) * 56, 26, 0x5080C8);
  }
  c.Border(12, 12, 131, 168, 2, 0xA0C0F0);
  c.TextCentredOutlined(78, 90, "TESSIVANE", 2, 0xF8E080, 0x182850);
  // The face.
  const int x = 155;
  // The face number must be 1 to 8, since face - 1 indexes the three card tables without a check.
  c.RoundRect(x, 0, 155, 192, 12, 0x806040);
  c.RoundRect(x + 3, 3, 149, 186, 10, 0xF8F4E8);
  c.DrawMotif(CardMotifs[face - 1], x + 78, 86, 100, CardColours[face - 1]);
  c.TextCentred(x + 78, 156, CardNames[face - 1], 2, 0x403020);
  c.Text(x + 10, 10, std::to_string(face), 2, 0x806040);
  c.Text(x + 135, 168, std::to_string(face), 2, 0x806040);
}

// ---------------------------------------------------------------------------------------------
// Minigame 3: sweep the gauge
// ---------------------------------------------------------------------------------------------

void PaintSweepBand(Canvas& c, int file) {
  const int band = 5 - file;  // G1-01 shows band 4, G1-04 band 1
  Scene(c, 6, 0);
  for (int b = 1; b <= 4; ++b) {
    const int x = (b - 1) * 160;
    if (b != band) {
      for (int y = 80; y < 480; ++y) {
        // Darkens the three other bands in place, one pixel after another. Each pixel is read and
        // written once, so none is shaded twice. The top 80 rows are left alone in every band.
        for (int col = x; col < x + 160; ++col) c.Set(col, y, Shade(c.At(col, y), -0.45));
      }
    }
    for (int y = 80; y < 480; y += 12) c.Rect(x, y, 2, 6, 0xF8F8F0);
  }
  // Middle of the lit band, and the reference for the broom and its label. File 1 shows band 4, so
  // the centre is 3 * 160 + 80 = 560.
  const int cx = (band - 1) * 160 + 80;
  // The broom sweeping the lit band, with leaves flying.
  c.Line(cx + 34, 170, cx - 6, 330, 8, 0x9A6A3A);
  const int head[] = {cx - 40, 326, cx + 24, 326, cx + 34, 384, cx - 54, 384};
  c.Polygon(head, 4, 0xE0B050);
  c.Rect(cx - 42, 322, 68, 10, 0xB04030);
  for (int i = 0; i < 7; ++i) c.Line(cx - 44 + i * 12, 336, cx - 48 + i * 13, 382, 1, 0xB08030);
  c.RoundRect(cx - 56, 100, 112, 34, 8, 0x202838);
  c.TextCentred(cx, 110, "BAND " + std::to_string(band), 2, 0xF8E060);
  Title(c, 300, 440, "SWEEP FROM BAND TO BAND!", 2, 0xF8F8F0);
  Tag(c, "G1-" + TwoDigits(file));
}

void PaintSweepSuccess(Canvas& c, int) {
  // Two frames of full size are painted apart and then stacked, because Scene and Tag lay
  // themselves out by the size of the canvas they get. Painting straight onto the tall canvas
  // would stretch one scene over both.
  Canvas top(640, 480), bottom(640, 480);
  Scene(top, 6, 0);
  for (int i = 0; i < 10; ++i)
    top.DrawMotif(Motif::Star, 40 + i * 62, 120 + (i % 2) * 30, 30, 0xF8E060);
  Title(top, 320, 180, "SUCCESS!", 7, 0xF8D040);
  top.TextCentredOutlined(320, 250, "the gauge is down", 2, 0xF8F8F0, Ink);
  Tag(top, "G1-05 FRAME 1");
  Scene(bottom, 6, 1);
  bottom.DrawMotif(Motif::Cup, 320, 200, 160, 0xF0C030);
  Title(bottom, 320, 70, "WELL SWEPT!", 6, 0xF8F070);
  bottom.TextCentredOutlined(320, 300, "the valley is clean again", 2, 0xF8F8F0, Ink);
  Tag(bottom, "G1-05 FRAME 2");
  c.Blit(top, 0, 0);
  c.Blit(bottom, 0, 480);
}

void PaintGaugeFrame(Canvas& c, int) {
  c.RoundRect(0, 0, 320, 70, 10, 0x101828);
  c.RoundRect(2, 2, 316, 66, 8, 0x34486C);
  // This trough is 316 by 7 pixels, exactly the size of the bar from PaintGaugeBar, and starts at
  // column 2. The goal tip at column 56 therefore marks 54 pixels of bar.
  c.Rect(2, 36, 316, 7, 0x101010);  // the empty gauge behind the bar
  c.Text(208, 10, "GAUGE", 2, 0xF0F0E0);
  // The goal: the gauge must fall below 54 before the finishing click.
  c.Triangle(52, 26, 60, 26, 56, 34, 0xF8D040);
  c.Text(34, 14, "GOAL", 1, 0xF8D040);
  c.Rect(56, 44, 1, 8, 0xF8D040);
  // Scale marks every 50 pixels of bar length, from 0 to 300, counted from the trough's left end
  // at column 2.
  for (int x = 2; x <= 318; x += 50) c.Rect(x, 46, 1, 5, 0xA0B0C8);
  c.Text(10, 56, "sweep across the bands", 1, 0xC0C8D8);
}

void PaintGaugeBar(Canvas& c, int) {
  c.HBands(0, 0, 316, 7, 0x40C040, 0xE03030, 10);
  for (int x = 0; x < 316; ++x) {
    // The light and dark rows take their colour from row 4, which this loop never writes, so the
    // shading starts from the untouched colour in all three cases.
    c.Set(x, 1, Shade(c.At(x, 4), 0.5));
    c.Set(x, 2, Shade(c.At(x, 4), 0.3));
    c.Set(x, 6, Shade(c.At(x, 4), -0.3));
  }
}

void PaintSuccessStrip(Canvas& c, int) {
  for (int k = 0; k < 18; ++k) {
    const int y = k * 89, cx = 124, cy = y + 44;
    // The burst grows frame by frame and then holds: the rays stop at 40 from frame 12 and the
    // star at 66 from frame 14. With a centre 44 rows down in a frame of 89, rays of 40 stay
    // inside their own frame.
    const int length = std::min(40, 16 + k * 2);
    for (int r = 0; r < 8; ++r) {
      // Eight rays an eighth of a turn apart. The small amount added per frame makes the whole
      // burst rotate as the strip plays.
      const double a = r * Pi / 4 + k * 0.12;
      c.Line(cx + int(std::cos(a) * 12), cy + int(std::sin(a) * 12), cx + int(std::cos(a) * length),
             cy + int(std::sin(a) * length), 3, 0xF8F0A0);
    }
    c.DrawMotif(Motif::Star, cx, cy, std::min(24 + k * 3, 66), k % 2 ? 0xF8D040 : 0xF8B020);
    // The word is spelled out letter by letter: nothing up to frame 5, "G" in frame 6 and the full
    // "GREAT!" from frame 11. The lower limit of 0 matters, because a negative count would turn
    // into a huge length and show the whole word at once.
    const std::string word = std::string("GREAT!").substr(0, std::min(6, std::max(0, k - 5)));
    if (!word.empty()) c.TextOutlined(4, y + 36, word, 2, 0xF8F8F0, 0x804010);
    c.Text(4, y + 78, std::to_string(k), 1, 0xF8E0A0);
  }
}

void PaintFailureStrip(Canvas& c, int) {
  // A drop falls from a grey cloud (frames 0 to 16), then splashes into a growing puddle.
  for (int k = 0; k < 23; ++k) {
    const int x = k * 50;
    c.DrawMotif(Motif::Cloud, x + 25, 20, 40, 0x8890A0);
    if (k <= 16) {
      // The drop sinks eight rows per frame, from 40 to 168. In frame 16 its round end is centred
      // on row 176 and touches the puddle at 182.
      const int dropY = 40 + k * 8;
      c.Disc(x + 25, dropY + 8, 7, 0x4080E0);
      c.Triangle(x + 18, dropY + 6, x + 32, dropY + 6, x + 25, dropY - 8, 0x4080E0);
      c.Disc(x + 22, dropY + 6, 2, 0xC0E0F8);
    } else {
      const int t = k - 16;  // 1 to 6
      for (int side = -1; side <= 1; side += 2) {
        // Two droplets fly apart along a curve, three columns further out per frame. The height is
        // 169 at t = 1, highest at 153 for t = 5, and falling again to 154 at t = 6.
        const int sx = x + 25 + side * t * 3, sy = 178 - t * 10 + t * t;
        c.Disc(sx, sy, 3, 0x60A0F0);
      }
      c.TextCentred(x + 25, 150 - t * 4, "oh!", 1, 0xF8F8F0);
    }
    // The puddle keeps a radius of 5 while the drop falls, then widens by 3 per frame to 23 in the
    // last one. The limit of 24 in the next line keeps it inside the 50-column frame.
    const int puddle = k <= 16 ? 5 : 5 + (k - 16) * 3;
    c.Ellipse(x + 25, 182, std::min(24, puddle), 5, 0x3060B0);
  }
}

// ---------------------------------------------------------------------------------------------
// Minigame 4: photo flash
// ---------------------------------------------------------------------------------------------

void PaintFlashBackground(Canvas& c, int) {
  c.VBands(0, 0, 640, 480, 0x402838, 0x180C18, 10);
  for (int i = 0; i < 6; ++i) c.Rect(30 + i * 100, 0, 4, 115, 0x6A4050);
  c.Rect(0, 110, 640, 5, 0x8A6070);
  GameEmblem(c, 4, 120, 58, 80);
  Title(c, 340, 24, "PHOTO FLASH", 4, 0xF8E0F0);
  c.TextCentred(340, 70, "photos appear below", 2, 0xD8B8C8);
  Tag(c, "G2-01");
}

void PaintFlashPhoto(Canvas& c, int file) {
  // The scene gets its own canvas because Scene scales to the canvas it is given. At 624 by 300,
  // placed 8 pixels in, it leaves a white print border with room for the caption below.
  Canvas scene(624, 300);
  // Multiplying by 3 before taking the remainder spreads the files over different scenes: files 2
  // to 7 give 6, 9, 2, 5, 8 and 1. Files divisible by 3 are shown at sunset.
  Scene(scene, (file * 3) % 10, (file % 3 == 0) ? 1 : 0);
  c.Fill(0xF0ECE0);
  c.Blit(scene, 8, 8);
  c.Border(8, 8, 624, 300, 1, 0x807060);
  // The photos start at file 2, so the caption counts one lower than the file number.
  c.Text(16, 322, "PHOTO " + std::to_string(file - 1) + " OF 6", 3, 0x403828);
  c.Text(420, 330, "G2-" + TwoDigits(file), 2, 0x807060);
}

void PaintUprightGaugeFrame(Canvas& c, int) {
  c.RoundRect(0, 0, 33, 210, 6, 0x101828);
  c.RoundRect(2, 2, 29, 206, 5, 0x3C5078);
  // The dark trough is 23 by 200 pixels, the same size as the bar from PaintUprightGaugeBar.
  // Resize the two together.
  c.Rect(5, 5, 23, 200, 0x101010);
  for (int y = 25; y < 205; y += 20) c.Rect(2, y, 3, 1, 0xA0B0C8);
}

void PaintUprightGaugeBar(Canvas& c, int) {
  // Stripes eight rows high alternate between yellow and orange, starting with yellow at the top.
  for (int y = 0; y < 200; ++y) c.Rect(0, y, 23, 1, (y / 8) % 2 ? 0xF09020 : 0xF8D040);
}

void PaintFlashSmall(Canvas& c, int file) {
  static const Motif motifs[10] = {Motif::Sun,  Motif::Moon,   Motif::Star, Motif::Heart,
                                   Motif::Tree, Motif::Fish,   Motif::Bell, Motif::Flower,
                                   Motif::Boat, Motif::Balloon};
  // Files start at 10, so file 10 is motif 0. There are ten motifs but only eight entries in Games
  // and CardColours, so those two are read with a remainder and the last two pictures reuse the
  // first two colours.
  const int k = file - 10;
  const Colour back = Mix(0xF8F0D8, Games[k % 8].colour, 0.35);
  c.Fill(back);
  c.Border(0, 0, 160, 120, 3, Shade(back, -0.5));
  // The pale moon colour would hardly stand out from the cream background, so it is exchanged for
  // a stronger yellow. This affects k = 1 and k = 9, which both read the second card colour.
  c.DrawMotif(motifs[k], 80, 54, 76,
              CardColours[k % 8] == 0xD8D8B0 ? 0xE8E0A0 : CardColours[k % 8]);
  c.TextCentred(80, 100, "SMALL " + std::to_string(k + 1), 1, 0x302010);
}

// ---------------------------------------------------------------------------------------------
// Minigame 2: fade away
// ---------------------------------------------------------------------------------------------

void PaintFadeBackground(Canvas& c, int) {
  Scene(c, 6, 1);
  c.Disc(320, 240, 150, 0xF8E8C0);
  c.DrawMotif(Motif::Heart, 320, 230, 220, 0xE03050);
  Title(c, 320, 410, "FADE AWAY", 4, 0xF8F0F8);
  c.TextCentredOutlined(320, 450, "the hidden heart!", 2, 0xF8E0E8, Ink);
  Tag(c, "G3-01");
}

void PaintFadePicture(Canvas& c, int file) {
  // File 2 is the violet first veil; any other number gives the blue second one.
  const bool first = file == 2;
  const Colour a = first ? 0x8868C0 : 0x58A0C8, b = first ? 0xA888D8 : 0x78C0E0;
  c.Checker(0, 0, 250, 250, 25, a, b);
  c.Border(0, 0, 250, 250, 4, Shade(a, -0.5));
  c.DrawMotif(Motif::Cloud, 125, 110, 170, 0xF0F0F8);
  Title(c, 125, 180, first ? "VEIL 1" : "VEIL 2", 3, 0xF8F8F0);
  c.TextCentred(125, 214, "click to fade", 1, 0xF8F8F0);
}

// ---------------------------------------------------------------------------------------------
// Minigame 6: tower count
// ---------------------------------------------------------------------------------------------

void PaintTowerBackground(Canvas& c, int) {
  Scene(c, 5, 1);
  c.Rect(280, 120, 80, 330, 0xA8A8B8);
  c.Triangle(266, 120, 374, 120, 320, 50, 0x4858A8);
  for (int y = 150; y < 430; y += 50) c.Rect(310, y, 20, 26, 0x404858);
  Title(c, 320, 14, "TOWER COUNT", 3, 0xF0F0F8);
  Tag(c, "G4-01");
}

void PaintTowerSquare(Canvas& c, int file) {
  static const Colour colours[3] = {0xE0A040, 0x50A0D0, 0xB060C0};
  // Files start at 2, and k indexes the colour table without a check, so only files 2 to 4 are
  // valid.
  const int k = file - 2;
  c.Checker(0, 0, 480, 480, 60, colours[k], Shade(colours[k], 0.2));
  c.Border(0, 0, 480, 480, 8, Shade(colours[k], -0.6));
  c.Disc(240, 220, 150, 0xF8F4E8);
  c.DrawMotif(k == 0 ? Motif::Bell : (k == 1 ? Motif::Bird : Motif::Key), 240, 220, 200,
              Shade(colours[k], -0.2));
  Title(c, 240, 400, "SQUARE " + std::to_string(k + 1), 4, 0xF8F8F0);
}

void PaintTowerLadder(Canvas& c, int) {
  c.Rect(2, 0, 4, 139, 0x9A6A3A);
  c.Rect(20, 0, 4, 139, 0x9A6A3A);
  for (int y = 6; y < 139; y += 14) c.Rect(2, y, 22, 3, 0xC08A50);
}

void PaintTowerBell(Canvas& c, int) {
  c.DrawMotif(Motif::Bell, 22, 28, 40, 0xE8C040);
  c.TextCentred(23, 52, "DING", 1, 0xF8F0C0);
}

// ---------------------------------------------------------------------------------------------
// Minigame 5: rising lift
// ---------------------------------------------------------------------------------------------

void PaintLiftBackground(Canvas& c, int) {
  c.VBands(0, 0, 640, 480, 0x88B8E0, 0xD8E8F0, 8);
  c.Rect(150, 40, 340, 440, 0xC8B8A0);
  c.Rect(260, 40, 120, 440, 0x585E6C);
  for (int floor = 0; floor < 6; ++floor) {
    // Floors are counted from the bottom, 70 rows apart: floor 0 lies at row 460 and floor 5 at
    // row 110. The label and the window hang above their floor's line.
    const int y = 460 - floor * 70;
    c.Rect(150, y, 340, 4, 0x807060);
    c.Text(170, y - 24, "FLOOR " + std::to_string(floor), 1, 0x403020);
    c.Rect(400, y - 50, 60, 34, 0x90C0E0);
  }
  Title(c, 320, 8, "RISING LIFT", 3, 0xF8F8F0);
  Tag(c, "G5-01");
}

void PaintLiftPanel(Canvas& c, int) {
  c.Rect(0, 0, 100, 150, 0x404858);
  c.Border(0, 0, 100, 150, 3, 0xB0B8C8);
  c.Rect(10, 10, 80, 30, 0x102010);
  c.TextCentred(50, 18, "UP 5", 2, 0x60F060);
  for (int i = 0; i < 6; ++i) {
    // Six buttons in two columns and three rows. Button 5 is lit to agree with the "UP 5" on the
    // display, so the two must be changed together.
    c.Disc(30 + (i % 2) * 40, 62 + (i / 2) * 28, 10, i == 5 ? 0xF8D040 : 0xC8C8D0);
    c.TextCentred(31 + (i % 2) * 40, 59 + (i / 2) * 28, std::to_string(i), 1, 0x202020);
  }
}

void PaintLiftCabin(Canvas& c, int) {
  // The first 40 rows hold only the cable and the cabin starts beneath them, so an offset measured
  // from the top of this picture is not the top of the cabin.
  c.Rect(35, 0, 3, 40, 0xC0C0C0);
  c.RoundRect(0, 40, 73, 131, 6, 0x305040);
  c.Rect(4, 44, 65, 123, 0x48A070);
  c.Rect(10, 54, 53, 50, 0xD0E8F8);
  c.Disc(36, 72, 10, 0xF0C8A0);
  c.Rect(28, 84, 16, 20, 0xE04040);
  c.Rect(36, 110, 1, 56, 0x305040);
  c.Text(12, 140, "LIFT", 2, 0xF8F8F0);
}

// ---------------------------------------------------------------------------------------------
// Minigame 7: picture match
// ---------------------------------------------------------------------------------------------

void PaintMatchBackground(Canvas& c, int) {
  c.VBands(0, 0, 640, 480, 0x6A4A30, 0x3A2818, 8);
  // Each frame is 263 by 152 with a border of 6, which leaves 251 by 140 inside: exactly one
  // picture from PaintMatchCorners.
  c.Border(14, 29, 263, 152, 6, 0xD0A860);
  c.Border(363, 29, 263, 152, 6, 0xD0A860);
  c.Border(14, 299, 263, 152, 6, 0xD0A860);
  c.Border(363, 299, 263, 152, 6, 0xD0A860);
  // The ring leaves an inner circle of radius 124 around the centre, enough for the discs of
  // radius 118 in PaintMatchTargets.
  c.Disc(320, 240, 130, 0xD0A860);
  c.Disc(320, 240, 124, 0x4A3220);
  Title(c, 320, 6, "PICTURE MATCH", 2, 0xF8E8C0);
  c.TextCentred(320, 462, "which corner matches the centre?", 1, 0xF0D8B0);
  Tag(c, "G6-01");
}

void PaintMatchCorners(Canvas& c, int) {
  for (int p = 0; p < 5; ++p) {
    // The five corner pictures are stacked 140 rows apart in the order of the match tables.
    // PaintMatchTargets and PaintMatchFull use the same order, so one index means the same picture
    // in all three.
    const int y = p * 140;
    c.VBands(0, y, 251, 140, Mix(MatchColours[p], 0xF8F8F0, 0.7),
             Mix(MatchColours[p], 0xF8F8F0, 0.4), 6);
    c.Border(0, y, 251, 140, 3, Shade(MatchColours[p], -0.5));
    c.DrawMotif(MatchMotifs[p], 80, y + 70, 110, MatchColours[p]);
    c.Text(150, y + 62, MatchNames[p], 2, 0x302010);
  }
}

void PaintMatchTargets(Canvas& c, int) {
  for (int p = 0; p < 5; ++p) {
    // Frames are 242 rows high, with the disc centred in each. The motif sits ten rows above the
    // centre to leave room for the name.
    const int cy = p * 242 + 121;
    c.Disc(121, cy, 118, Shade(MatchColours[p], -0.5));
    c.Disc(121, cy, 112, 0xF8F4E8);
    c.DrawMotif(MatchMotifs[p], 121, cy - 10, 150, MatchColours[p]);
    c.TextCentred(121, cy + 78, MatchNames[p], 2, 0x302010);
  }
}

void PaintMatchCovers(Canvas& c, int) {
  static const Colour colours[4] = {0x506090, 0x905068, 0x508860, 0x907840};
  for (int k = 0; k < 4; ++k) {
    const int y = k * 239;
    c.Checker(0, y, 319, 239, 20, colours[k], Shade(colours[k], 0.12));
    c.Border(0, y, 319, 239, 4, Shade(colours[k], -0.6));
    Title(c, 110, y + 60, "?", 12, 0xF8E060);
    Title(c, 230, y + 90, std::to_string(k + 1), 8, 0xF8F8F0);
    c.TextCentred(160, y + 206, "COVER " + std::to_string(k + 1), 2, 0xE0E8F8);
  }
}

void PaintMatchFull(Canvas& c, int file) {
  const int p = file - 5;
  // Gives each motif a fitting scene: the sun gets the meadow, the boat the regatta, the tree the
  // forest, the balloon the balloon fields and the fish the pond. Files run from 5 to 9, and p
  // indexes this table unchecked.
  static const int themes[5] = {6, 7, 3, 4, 8};
  Scene(c, themes[p], 0);
  c.Disc(320, 220, 140, 0xF8F4E8);
  c.DrawMotif(MatchMotifs[p], 320, 210, 220, MatchColours[p]);
  Title(c, 320, 390, std::string("IT IS THE ") + MatchNames[p] + "!", 4, 0xF8F070);
  Tag(c, "G6-" + TwoDigits(file));
}

// ---------------------------------------------------------------------------------------------
// Minigame 8: left and right
// ---------------------------------------------------------------------------------------------

void PaintWalk(Canvas& c, int file) {
  // Files 1 to 8 become steps 0 to 7. The step alone controls the walker's position, the stride,
  // the dashes on the path, the arrow and the light, with sunset for the last two pictures.
  const int step = file - 1;
  Scene(c, 3, step >= 6 ? 1 : 0);
  c.Rect(0, 380, 640, 40, 0xC8A878);
  // The dashes light up to and including the current step, so file 3 shows three bright and five
  // dull ones.
  for (int i = 0; i < 8; ++i) c.Rect(20 + i * 72, 396, 36, 6, i <= step ? 0xF8E8B8 : 0xA88858);
  const int x = 50 + step * 66, y = 300;
  // Reversing the sign on each step swaps the legs and the arm, so successive pictures read as
  // walking.
  const int swing = step % 2 ? 14 : -14;
  c.Line(x, y + 40, x + swing, y + 84, 7, 0x304080);
  c.Line(x, y + 40, x - swing, y + 84, 7, 0x304080);
  c.RoundRect(x - 14, y, 28, 46, 8, 0xE04040);
  c.Line(x, y + 10, x + swing, y + 36, 6, 0xF0C8A0);
  c.Disc(x, y - 12, 13, 0xF0C8A0);
  c.Rect(x - 13, y - 26, 26, 8, 0x604020);
  Title(c, 300, 440, "STEP " + std::to_string(file) + " OF 8", 3, 0xF8F8F0);
  // Even steps ask for the left button, so file 1 starts with LEFT and the prompts alternate from
  // there. The lit arrow and the word both follow this flag.
  const bool left = step % 2 == 0;
  c.Triangle(24, 50, 60, 26, 60, 74, left ? 0xF8E040 : 0x807860);
  c.Triangle(120, 50, 84, 26, 84, 74, left ? 0x807860 : 0x40D0F0);
  c.Text(18, 84, left ? "LEFT!" : "RIGHT!", 2, 0xF8F8F0);
  Tag(c, "G7-" + TwoDigits(file));
}

// ---------------------------------------------------------------------------------------------
// Alpha companions
// ---------------------------------------------------------------------------------------------

void PaintFeatheredAlpha(const Canvas& picture, Canvas& alpha, int radius) {
  const int w = picture.width(), h = picture.height();
  // The result replaces whatever alpha held before. The two canvases must be different objects,
  // because the picture is still read afterwards.
  alpha = Canvas(w, h);
  // Chamfer distance to the nearest pure black pixel.
  std::vector<int> distance(std::size_t(w) * h, 1 << 20);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (picture.At(x, y) == Clear) distance[std::size_t(y) * w + x] = 0;
    }
  }
  auto at = [&](int x, int y) -> int& { return distance[std::size_t(y) * w + x]; };
  // The first pass carries distances right and down, the second left and up, and each must walk in
  // that direction because it builds on neighbours already updated. Together they give the number
  // of horizontal and vertical steps to the nearest Clear pixel, so a diagonal neighbour counts as
  // 2.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (x > 0) at(x, y) = std::min(at(x, y), at(x - 1, y) + 1);
      if (y > 0) at(x, y) = std::min(at(x, y), at(x, y - 1) + 1);
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    for (int x = w - 1; x >= 0; --x) {
      if (x + 1 < w) at(x, y) = std::min(at(x, y), at(x + 1, y) + 1);
      if (y + 1 < h) at(x, y) = std::min(at(x, y), at(x, y + 1) + 1);
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int d = at(x, y);
      // Opacity rises in equal steps with distance. With a radius of 3 the distances 1 to 4 give
      // 63, 127, 191 and 255. A radius of 0 gives a hard edge, and a negative one is not allowed,
      // since -1 would divide by zero. The picture's outer edge does not count as Clear, so shapes
      // touching it are not faded there.
      const int a = d == 0 ? 0 : std::min(255, d * 255 / (radius + 1));
      alpha.Set(x, y, Colour(a << 16 | a << 8 | a));
    }
  }
}

void PaintVignetteAlpha(const Canvas& picture, Canvas& alpha) {
  // Only the size of the picture matters here; its pixels are not read.
  const int w = picture.width(), h = picture.height();
  alpha = Canvas(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Both axes are scaled so that the edges lie at a distance of 1 from the centre, which turns
      // the fade into an ellipse that follows the picture's proportions.
      const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
      const double r = std::sqrt(dx * dx + dy * dy);
      // Fully opaque up to a distance of 0.85, then falling evenly to zero at 1.35. The middle of
      // an edge, at distance 1, gets 178. The corners, at about 1.41, would come out negative, and
      // the clamp holds them at zero.
      const int a = int(std::clamp(255.0 * (1.35 - r) / 0.5, 0.0, 255.0));
      alpha.Set(x, y, Colour(a << 16 | a << 8 | a));
    }
  }
}
