// The stand-in data set: every file the game loads is there, of the kind the game loads it as,
// decodes through the kit, is large enough for what the game draws from it, has the frames the
// game expects, and every sound decodes to a short audible clip.

#include <SDL.h>
#include <gtest/gtest.h>
#include <mpg123.h>
#include <stdlib.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DemoData.h"
#include "Kit.h"
#include "sdl/audio/SoundFormat.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
// Short names for the tables and tests below. A blanked bitmap has two spaces where "BM" should
// be; DecodeAsTheGame puts the letters back.
constexpr PictureKind Blanked = PictureKind::BlankedBitmap;
constexpr PictureKind Plain = PictureKind::Plain;

// What the game loads: a name or a numbered pattern, the loader, and the least size of the whole
// file that its slots draw from (every frame of a strip).
struct Expected {
  // Goes straight to snprintf along with a number, which a fixed name without a conversion simply
  // ignores.
  const char* pattern;  // printf pattern with one number, or a fixed name
  // Both ends are included, so 0, 0 still runs the loop in ExpectedFiles once.
  int first, last;      // the numbers; 0, 0 for a fixed name
  PictureKind kind;
  int width, height;
};

// Each name should come from one row: the map in TableListsExactlyTheNamesTheGameLoads keeps the
// first of two equal names, and the sizes of the second would go unchecked there.
constexpr Expected GameFiles[] = {
    {"1-01.GD", 0, 0, Blanked, 640, 480},    {"1-02.GD", 0, 0, Blanked, 720, 160},
    {"1-%02d.GD", 3, 6, Blanked, 240, 40},   {"1-07.GD", 0, 0, Blanked, 210, 33},
    {"1-08.GD", 0, 0, Blanked, 612, 117},    {"1-09.GD", 0, 0, Plain, 640, 480},
    {"1-10.GD", 0, 0, Blanked, 32, 32},      {"1-11.GD", 0, 0, Blanked, 58, 96},
    {"1-12.GD", 0, 0, Blanked, 133, 19},     {"1-13.GD", 0, 0, Plain, 640, 480},
    {"1-m.GD", 0, 0, Blanked, 266, 858},     {"2-01.GD", 0, 0, Blanked, 640, 480},
    {"2-02.GD", 0, 0, Blanked, 310, 160},    {"3-06.GD", 0, 0, Blanked, 320, 480},
    {"3-07.GD", 0, 0, Blanked, 320, 480},    {"3-08.GD", 0, 0, Blanked, 573, 267},
    {"3-09.GD", 0, 0, Blanked, 153, 78},     {"3-10.GD", 0, 0, Blanked, 153, 78},
    {"3-11.GD", 0, 0, Blanked, 267, 522},    {"3-12.GD", 0, 0, Blanked, 231, 78},
    {"4-01.GD", 0, 0, Blanked, 153, 77},     {"5-00.GD", 0, 0, Blanked, 36, 30},
    {"5-%02d.GD", 1, 30, Blanked, 120, 180}, {"6-%02d.GD", 1, 30, Blanked, 120, 180},
    {"7-%02d.GD", 1, 30, Blanked, 640, 480}, {"200.GD", 0, 0, Blanked, 232, 66},
    {"ma%d.GD", 1, 8, Plain, 640, 480},      {"sam0.GD", 0, 0, Blanked, 296, 135},
    {"sam%d.GD", 1, 8, Blanked, 400, 150},   {"G0-00.GD", 0, 0, Plain, 640, 480},
    {"G0-%02d.GD", 1, 8, Plain, 310, 192},   {"G1-%02d.GD", 1, 4, Blanked, 640, 480},
    {"G1-05.GD", 0, 0, Blanked, 640, 960},   {"G1-06.GD", 0, 0, Blanked, 320, 70},
    {"G1-07.GD", 0, 0, Blanked, 316, 7},     {"G1-10.GD", 0, 0, Blanked, 177, 1602},
    {"G1-11.GD", 0, 0, Blanked, 1150, 190},  {"G2-01.GD", 0, 0, Plain, 640, 480},
    {"G2-%02d.GD", 2, 7, Plain, 640, 365},   {"G2-08.GD", 0, 0, Blanked, 33, 210},
    {"G2-09.GD", 0, 0, Blanked, 23, 200},    {"G2-%02d.GD", 10, 19, Plain, 160, 120},
    {"G3-01.GD", 0, 0, Blanked, 640, 480},   {"G3-%02d.GD", 2, 3, Blanked, 250, 250},
    {"G4-01.GD", 0, 0, Blanked, 640, 480},   {"G4-%02d.GD", 2, 4, Blanked, 480, 480},
    {"G4-05.GD", 0, 0, Blanked, 26, 139},    {"G4-06.GD", 0, 0, Blanked, 45, 61},
    {"G5-01.GD", 0, 0, Blanked, 640, 480},   {"G5-02.GD", 0, 0, Blanked, 100, 150},
    {"G5-03.GD", 0, 0, Blanked, 73, 171},    {"G6-01.GD", 0, 0, Blanked, 640, 480},
    {"G6-02.GD", 0, 0, Blanked, 251, 700},   {"G6-03.GD", 0, 0, Blanked, 242, 1210},
    {"G6-04.GD", 0, 0, Blanked, 319, 956},   {"G6-%02d.GD", 5, 9, Blanked, 640, 480},
    {"G7-%02d.GD", 1, 8, Blanked, 640, 480},
};

struct ExpectedFile {
  std::string name;
  PictureKind kind;
  int width, height;
};

// Turns each row into one entry per number: "1-%02d.GD" with 3 to 6 gives 1-03.GD, 1-04.GD,
// 1-05.GD and 1-06.GD, all with the row's kind and size.
std::vector<ExpectedFile> ExpectedFiles() {
  std::vector<ExpectedFile> files;
  for (const Expected& e : GameFiles) {
    for (int n = e.first; n <= e.last; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, e.pattern, n);
      files.push_back({name, e.kind, e.width, e.height});
    }
  }
  return files;
}

constexpr const char* GameSounds[] = {
    "00.wav", "01.wav",    "02.wav",    "03.wav",    "04.wav",    "09.wav",   "11.wav",
    "12.wav", "G1-01.wav", "G2-01.wav", "G2-02.wav", "G2-03.wav", "G2-04.wav"};

// A file that cannot be opened reads as empty, so callers check the size or the decoding instead
// of an error.
Bytes ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

// Puts "_a" before the extension: 1-01.GD becomes 1-01_a.GD. The name must contain a dot, since
// substr throws when rfind finds none.
std::string CompanionName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return name.substr(0, dot) + "_a" + name.substr(dot);
}

// Decodes a picture file as the game loads it: a blanked bitmap with "BM" put back.
bool DecodeAsTheGame(Bytes bytes, PictureKind kind, Picture& picture) {
  // bytes is the function's own copy, so the caller's buffer stays blanked. Anything shorter than
  // two bytes goes to the decoder unchanged.
  if (kind == Blanked && bytes.size() >= 2) {
    bytes[0] = 'B';
    bytes[1] = 'M';
  }
  return DecodePicture(bytes, picture);
}

// Drops the alpha byte, so that comparisons look at colour alone.
std::uint32_t Rgb(std::uint32_t argb) {
  return argb & 0xFFFFFF;
}
// Weights red, green and blue by 3, 6 and 1 tenths in whole numbers. White gives 255 and pure red
// 76, so the result stays in 0..255.
int Luma(std::uint32_t c) {
  return (((c >> 16) & 255) * 3 + ((c >> 8) & 255) * 6 + (c & 255)) / 10;
}

// Mean brightness of a region of a decoded picture.
double MeanLuma(const Picture& p, int x, int y, int w, int h) {
  // The region must lie inside the picture and not be empty, as neither the index nor the division
  // is checked here.
  double sum = 0;
  for (int row = y; row < y + h; ++row) {
    for (int col = x; col < x + w; ++col) sum += Luma(p.pixels[std::size_t(row) * p.width + col]);
  }
  return sum / (double(w) * h);
}

// Share of pixels that differ between two same-sized regions.
double Difference(const Picture& p, int x0, int y0, int x1, int y1, int w, int h) {
  // Counts a pixel as different however small the change in colour. For two 21 x 33 frames, 693
  // pixels, a share above 0.01 takes at least 7 of them.
  int differing = 0;
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      if (Rgb(p.pixels[std::size_t(y0 + row) * p.width + x0 + col]) !=
          Rgb(p.pixels[std::size_t(y1 + row) * p.width + x1 + col])) {
        ++differing;
      }
    }
  }
  return double(differing) / (double(w) * h);
}

// The set, written once per test program into a temporary folder.
class DemoDataTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the tests share one written set and must not
  // change it. mkdtemp replaces the X's in pattern with the real name, which is why the path is
  // made after it.
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "tessivane-demodata-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "temporary folder";
    folder_ = new fs::path(pattern);
    std::string error;
    ASSERT_TRUE(WriteDemoData(*folder_, error)) << error;
  }
  // folder_ is still null if no temporary folder could be made. The error code keeps a failed
  // removal from throwing.
  static void TearDownTestSuite() {
    std::error_code code;
    if (folder_) fs::remove_all(*folder_, code);
    delete folder_;
    folder_ = nullptr;
  }

  // EXPECT is used because ASSERT cannot return from a function with a result. After a failure the
  // test goes on with the picture as the decoder left it, so tests that index its pixels by
  // another size check the size first.
  static Picture Load(const std::string& name, PictureKind kind) {
    Picture picture;
    EXPECT_TRUE(DecodeAsTheGame(ReadFile(*folder_ / "GDF" / name), kind, picture))
        << name << " does not decode";
    return picture;
  }

  // Allocated in SetUpTestSuite and deleted in TearDownTestSuite; valid for the tests in between.
  static fs::path* folder_;
};
fs::path* DemoDataTest::folder_ = nullptr;

// ---------------------------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------------------------

TEST_F(DemoDataTest, EveryPictureTheGameLoadsIsThereOfItsKindAndLargeEnough) {
  for (const ExpectedFile& file : ExpectedFiles()) {
    SCOPED_TRACE(file.name);
    const fs::path path = *folder_ / "GDF" / file.name;
    // ASSERT leaves the test at the first missing file, so later ones are not reported in that
    // run.
    ASSERT_TRUE(fs::is_regular_file(path)) << "missing, named exactly as the game forms it";
    Bytes bytes = ReadFile(path);
    ASSERT_GE(bytes.size(), 16u) << "too short to be a picture";
    Picture picture;
    if (file.kind == Blanked) {
      EXPECT_EQ(bytes[0], 0x20) << "a header-blanked bitmap starts with two blanks";
      EXPECT_EQ(bytes[1], 0x20) << "a header-blanked bitmap starts with two blanks";
      // Tried on the stored bytes before the header is restored: success here would mean the
      // blanking does not hide the bitmap from the decoder.
      EXPECT_FALSE(DecodePicture(bytes, picture)) << "blanked, it must not decode as stored";
    }
    ASSERT_TRUE(DecodeAsTheGame(bytes, file.kind, picture)) << "does not decode through the kit";
    // A larger picture is fine, since the table gives the least size the slots need.
    EXPECT_GE(picture.width, file.width) << "narrower than the game draws from it";
    EXPECT_GE(picture.height, file.height) << "lower than the game draws from it";
  }
}

TEST_F(DemoDataTest, TableListsExactlyTheNamesTheGameLoads) {
  std::map<std::string, ExpectedFile> expected;
  for (const ExpectedFile& file : ExpectedFiles()) expected.emplace(file.name, file);
  std::set<std::string> listed;
  for (const DemoPicture& picture : DemoPictures()) {
    SCOPED_TRACE(picture.name);
    // insert reports false in second when the name is already in the set.
    EXPECT_TRUE(listed.insert(picture.name).second) << "listed twice";
    const auto found = expected.find(picture.name);
    ASSERT_NE(found, expected.end()) << "a picture the game never loads";
    EXPECT_EQ(picture.kind, found->second.kind) << "kind";
    EXPECT_GE(picture.width, found->second.width) << "width";
    EXPECT_GE(picture.height, found->second.height) << "height";
  }
  // Every listed name is unique and was found in expected, so equal counts mean that the two sets
  // are the same.
  EXPECT_EQ(listed.size(), expected.size()) << "pictures the game loads that the table lacks";
  // Nothing else in GDF/ but the pictures and their companions.
  for (const auto& entry : fs::directory_iterator(*folder_ / "GDF")) {
    const std::string name = entry.path().filename().string();
    // A companion counts as known only when its picture is marked as having one; a stray _a file
    // fails.
    bool known = listed.count(name) != 0;
    for (const DemoPicture& picture : DemoPictures()) {
      known = known || (picture.hasAlphaCompanion && name == CompanionName(picture.name));
    }
    EXPECT_TRUE(known) << name << " is written but not listed";
  }
}

TEST_F(DemoDataTest, DecodedPicturesMatchTheirDrawings) {
  // Catches encoder faults a decode alone does not: swapped channels, flipped rows, shifted
  // palettes. Lossless formats match exactly; lossy ones (JPEG, DXT, 16 bits, 16-colour
  // palettes) stay within a small mean error.
  for (const DemoPicture& entry : DemoPictures()) {
    SCOPED_TRACE(entry.name);
    const Picture picture = Load(entry.name, entry.kind);
    int width = 0, height = 0;
    std::vector<std::uint32_t> drawn;
    // Draws the picture afresh, without a file or an encoder, as the reference for the decoded
    // one.
    ASSERT_TRUE(DrawDemoPicture(entry.name, width, height, drawn));
    // Both sizes must agree before the loop, which uses one index for both pixel arrays.
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);
    double error = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      // Visits blue, green and red; alpha is left out.
      for (int shift : {0, 8, 16}) {
        error += std::abs(int((picture.pixels[i] >> shift) & 255) - int((drawn[i] >> shift) & 255));
      }
    }
    // Three channel values per pixel. A 32 x 32 picture has 3072 of them, so the limit of 0.01
    // allows a total difference of about 30 levels, while swapped channels or flipped rows in a
    // coloured picture go far beyond that.
    error /= 3.0 * drawn.size();
    const std::string format = DemoPictureFormat(entry.name);
    // rfind with position 0 tests whether the format starts with the text, so variants with a
    // suffix count as lossy too.
    const bool lossy = format.rfind("jpeg", 0) == 0 || format.rfind("dds-dxt", 0) == 0 ||
                       format.rfind("bmp-16", 0) == 0 || format == "bmp-4" ||
                       format == "bmp-rle4" || format == "png-palette-4";
    EXPECT_LT(error, lossy ? 6.0 : 0.01) << "mean error per channel, format " << format;
  }
}

TEST_F(DemoDataTest, AlphaCompanionsMatchTheirPicturesAndHideTheirBlack) {
  int companions = 0;
  for (const DemoPicture& entry : DemoPictures()) {
    if (!entry.hasAlphaCompanion) continue;
    ++companions;
    SCOPED_TRACE(entry.name);
    const Picture picture = Load(entry.name, entry.kind);
    // Companions are stored with their header intact, whatever the kind of the picture they belong
    // to.
    const Picture alpha = Load(CompanionName(entry.name), Plain);
    ASSERT_EQ(alpha.width, picture.width) << "a companion of another size is ignored";
    ASSERT_EQ(alpha.height, picture.height) << "a companion of another size is ignored";
    int opaque = 0;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
      // Where the picture is pure black, which the colour key would hide, the companion has to be
      // nearly black as well. The limit of 8 leaves room for small coding errors.
      if (Rgb(picture.pixels[i]) == 0) {
        ASSERT_LT(Luma(alpha.pixels[i]), 8) << "black that the key would hide shows at " << i;
      }
      opaque += Luma(alpha.pixels[i]) > 240;
    }
    // Without this, a companion that is black all over would pass the check above.
    EXPECT_GT(opaque, int(picture.pixels.size() / 4)) << "the picture itself must show";
  }
  // Entries without a companion are skipped, so a table with none would otherwise pass without
  // testing anything.
  EXPECT_GE(companions, 3) << "a few pictures carry an alpha companion";
}

// One strip: frames of w x h, count of them, side by side or one under the other.
struct Strip {
  // Frame k starts at x = k * w when across is set, otherwise at y = k * h; the other coordinate
  // is 0.
  const char* name;
  int w, h, count;
  bool across;
};

TEST_F(DemoDataTest, StripFramesDifferFromEachOther) {
  // Frame size times count gives the least size in GameFiles: 1-08.GD is 4 x 153 = 612 wide, and
  // G1-10.GD is 18 x 89 = 1602 high.
  constexpr Strip strips[] = {
      {"1-02.GD", 240, 160, 3, true},   {"1-07.GD", 21, 33, 10, true},
      {"1-08.GD", 153, 117, 4, true},   {"1-m.GD", 266, 143, 6, false},
      {"3-08.GD", 191, 267, 3, true},   {"3-11.GD", 267, 58, 9, false},
      {"G1-05.GD", 640, 480, 2, false}, {"G1-10.GD", 177, 89, 18, false},
      {"G1-11.GD", 50, 190, 23, true},  {"G6-02.GD", 251, 140, 5, false},
      {"G6-03.GD", 242, 242, 5, false}, {"G6-04.GD", 319, 239, 4, false},
      {"5-00.GD", 18, 30, 2, true},     {"G0-01.GD", 155, 192, 2, true},
  };
  for (const Strip& strip : strips) {
    SCOPED_TRACE(strip.name);
    // Strips come in both kinds, and Load needs the right one, so it is looked up by name.
    const DemoPicture* entry = nullptr;
    for (const DemoPicture& p : DemoPictures()) {
      if (std::string(p.name) == strip.name) entry = &p;
    }
    ASSERT_NE(entry, nullptr);
    const Picture picture = Load(strip.name, entry->kind);
    for (int a = 0; a < strip.count; ++a) {
      // Starting at a + 1 compares each pair once and never a frame with itself; 23 frames make
      // 253 pairs.
      for (int b = a + 1; b < strip.count; ++b) {
        const int ax = strip.across ? a * strip.w : 0, ay = strip.across ? 0 : a * strip.h;
        const int bx = strip.across ? b * strip.w : 0, by = strip.across ? 0 : b * strip.h;
        // More than one pixel in a hundred has to differ, so a stray pixel does not make two
        // frames distinct.
        EXPECT_GT(Difference(picture, ax, ay, bx, by, strip.w, strip.h), 0.01)
            << "frames " << a << " and " << b << " look the same";
      }
    }
  }
}

TEST_F(DemoDataTest, LitAndChosenFramesAreBrighter) {
  // {name, frame w, h, columns, lit frame to the right instead of below}
  struct Button {
    // columns counts buttons side by side. 3-12.GD holds three, each 77 wide, with the plain row
    // at y = 0 and the lit row at y = 39. With right set, the lit frame starts at x = w instead.
    const char* name;
    int w, h, columns;
    bool right;
  };
  constexpr Button buttons[] = {
      {"3-09.GD", 153, 39, 1, false}, {"3-10.GD", 153, 39, 1, false},
      {"3-12.GD", 77, 39, 3, false},  {"sam0.GD", 148, 135, 1, true},
      {"sam3.GD", 200, 150, 1, true}, {"sam8.GD", 200, 150, 1, true},
      {"5-01.GD", 120, 90, 1, false}, {"6-30.GD", 120, 90, 1, false},
  };
  for (const Button& button : buttons) {
    SCOPED_TRACE(button.name);
    // Every button picture listed here is a blanked bitmap in GameFiles, so the kind needs no
    // lookup.
    const Picture picture = Load(button.name, Blanked);
    for (int column = 0; column < button.columns; ++column) {
      const int x = column * button.w;
      const double plain = MeanLuma(picture, x, 0, button.w, button.h);
      const double lit = button.right ? MeanLuma(picture, x + button.w, 0, button.w, button.h)
                                      : MeanLuma(picture, x, button.h, button.w, button.h);
      // The margin is 8 of 255 levels, averaged over the whole frame, so a small highlight alone
      // may not be enough.
      EXPECT_GT(lit, plain + 8) << "column " << column << ": plain " << plain << ", lit " << lit;
    }
  }
}

TEST_F(DemoDataTest, BlackOnlyWhereTheGameShouldSeeThrough) {
  // Drawn with transparency but meant to cover what lies beneath: no pure black at all.
  for (const char* name : {"1-09.GD", "3-06.GD", "3-07.GD", "G0-00.GD", "G6-01.GD", "1-11.GD"}) {
    SCOPED_TRACE(name);
    // This list mixes plain and blanked pictures, so each kind comes from the table.
    const DemoPicture* entry = nullptr;
    for (const DemoPicture& p : DemoPictures()) {
      if (std::string(p.name) == name) entry = &p;
    }
    ASSERT_NE(entry, nullptr);
    const Picture picture = Load(name, entry->kind);
    int black = 0;
    // Only an exact zero in all three channels counts; a very dark colour still passes.
    for (std::uint32_t p : picture.pixels) black += Rgb(p) == 0;
    EXPECT_EQ(black, 0) << "pure black pixels the game would skip";
  }
  // Shapes on a see-through ground: the corners of each frame are pure black.
  for (const Strip& s :
       {Strip{"1-07.GD", 21, 33, 10, true}, Strip{"3-08.GD", 191, 267, 3, true},
        Strip{"1-10.GD", 32, 32, 1, true}, Strip{"G1-10.GD", 177, 89, 18, false},
        Strip{"G1-11.GD", 50, 190, 23, true}, Strip{"1-02.GD", 240, 40, 3, true}}) {
    SCOPED_TRACE(s.name);
    const Picture picture = Load(s.name, Blanked);
    for (int k = 0; k < s.count; ++k) {
      const int x = s.across ? k * s.w : 0, y = s.across ? 0 : k * s.h;
      // Reads the top-left pixel of the frame. For 1-02.GD these are x = 0, 240 and 480 on row 0,
      // and the frame height plays no part.
      EXPECT_EQ(Rgb(picture.pixels[std::size_t(y) * picture.width + x]), 0u) << "frame " << k;
    }
  }
}

TEST_F(DemoDataTest, PicturesSpreadOverEveryFormatTheKitReads) {
  // Kept apart because a format found only among plain pictures says nothing about blanked
  // bitmaps. Formats are recognised from the stored bytes, without decoding.
  std::set<std::string> plain, blanked;
  for (const DemoPicture& entry : DemoPictures()) {
    const Bytes b = ReadFile(*folder_ / "GDF" / entry.name);
    // The bitmap branch reads as far as byte 30, so the size is checked before any field.
    ASSERT_GE(b.size(), 40u);
    std::string format;
    // Files are read as stored, so a blanked bitmap still shows its two spaces here.
    if ((b[0] == 'B' && b[1] == 'M') || (b[0] == ' ' && b[1] == ' ')) {
      // Bit depth is the 16-bit field at byte 28; the low byte of the compression field is enough
      // for the values 1 to 3 told apart below.
      const int bits = b[28] | b[29] << 8, compression = b[30];
      // The height is a signed number in bytes 22 to 25, and a negative one means rows stored from
      // the top. A 24-bit bitmap of that sort is named bmp24top.
      const bool topDown = b[25] & 0x80;
      format = "bmp" + std::to_string(bits) + (compression == 1 ? "rle8" : "") +
               (compression == 2 ? "rle4" : "") + (compression == 3 ? "fields" : "") +
               (topDown ? "top" : "");
    } else if (b[0] == 0x89 && b[1] == 'P') {
      format = "png";
    } else if (b[0] == 0xFF && b[1] == 0xD8) {
      const std::string bytes(b.begin(), b.end());
      // FF C2 is the marker that starts a progressive frame. Within coded image data an FF is
      // followed by 00 or a restart marker, so the pair does not turn up there by chance.
      format = bytes.find("\xFF\xC2") != std::string::npos ? "jpeg-progressive" : "jpeg-baseline";
    } else if (std::memcmp(b.data(), "DDS ", 4) == 0) {
      // Bit 2 of the pixel format flags says that a four-character code follows at byte 84, such
      // as DXT1; otherwise the pixels are uncompressed.
      format = (b[80] & 0x4) ? "dds-" + std::string(b.begin() + 84, b.begin() + 88) : "dds-rgb";
    } else if (std::memcmp(b.data(), "BGRA", 4) == 0) {
      format = "bgra";
    } else {
      // TGA has no signature at its start, so it is what remains. Image type 10 is run-length
      // coded true colour.
      format = b[2] == 10 ? "tga-rle" : "tga";
    }
    (entry.kind == Blanked ? blanked : plain).insert(format);
  }
  for (const char* f : {"png", "jpeg-baseline", "jpeg-progressive", "dds-DXT1", "dds-DXT5",
                        "dds-rgb", "bgra", "tga", "tga-rle", "bmp24", "bmp8rle8", "bmp1"}) {
    EXPECT_TRUE(plain.count(f)) << "no plain picture as " << f;
  }
  for (const char* f : {"bmp24", "bmp24top", "bmp8", "bmp8rle8", "bmp4", "bmp4rle4", "bmp1",
                        "bmp16", "bmp16fields", "bmp32", "bmp32fields", "bmp32top"}) {
    EXPECT_TRUE(blanked.count(f)) << "no header-blanked bitmap as " << f;
  }
}

// ---------------------------------------------------------------------------------------------
// Sounds
// ---------------------------------------------------------------------------------------------

// A decoded sound: its length and loudness.
struct Heard {
  // Stays false when decoding fails, which callers test before using the other fields.
  bool ok = false;
  double seconds = 0;
  double rms = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved
};

Heard Measure(const std::vector<float>& samples, int rate, int channels) {
  Heard heard;
  // Rejects what would divide by zero below, so a decoder that never learned the rate also ends up
  // as not ok.
  if (samples.empty() || rate <= 0 || channels <= 0) return heard;
  double sum = 0;
  for (float s : samples) sum += double(s) * s;
  heard.ok = true;
  // The samples are interleaved, so 44100 of them in stereo at 22050 Hz last one second.
  heard.seconds = double(samples.size()) / channels / rate;
  heard.rms = std::sqrt(sum / samples.size());
  heard.channels = channels;
  heard.samples = samples;
  return heard;
}

// Hands the decoder all the data at once and reads until it has no more to give.
Heard DecodeMpeg(const std::uint8_t* data, std::size_t size) {
  mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
  if (!decoder) return {};
  mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Starts from an empty list, so the decoder can deliver nothing but 16-bit samples at the two
  // rates added next. The short buffer relies on that.
  mpg123_format_none(decoder);
  for (long rate : {22050L, 44100L})
    mpg123_format(decoder, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  mpg123_open_feed(decoder);
  mpg123_feed(decoder, data, size);
  std::vector<float> samples;
  long rate = 0;
  int channels = 0, encoding = 0;
  std::vector<short> buffer(8192);
  for (;;) {
    std::size_t done = 0;
    const int result = mpg123_read(decoder, buffer.data(), buffer.size() * sizeof(short), &done);
    // done counts bytes. The samples are taken before the result is looked at, since a call may
    // return some along with a status other than OK.
    for (std::size_t i = 0; i < done / sizeof(short); ++i) samples.push_back(buffer[i] / 32768.0f);
    if (result == MPG123_NEW_FORMAT) {
      // Announced before the first samples. Without this call rate would stay 0 and Measure would
      // reject the sound.
      mpg123_getformat(decoder, &rate, &channels, &encoding);
    } else if (result != MPG123_OK) {
      // With everything fed in, a request for more data marks the normal end; an error stops the
      // loop too, and what was decoded by then is measured.
      break;
    }
  }
  mpg123_delete(decoder);
  return Measure(samples, int(rate), channels);
}

// A read position in bytes owned by the caller, which must outlive the decoder using it.
struct Memory {
  const Bytes* bytes;
  std::size_t at;
};
// Follows fread: it returns whole items, not bytes, and 0 at the end. The copy is cut to what is
// left, and the test of size avoids dividing by zero.
size_t MemoryRead(void* to, size_t size, size_t count, void* source) {
  auto* m = static_cast<Memory*>(source);
  const std::size_t n = std::min(size * count, m->bytes->size() - m->at);
  std::memcpy(to, m->bytes->data() + m->at, n);
  m->at += n;
  return size ? n / size : 0;
}

Heard DecodeVorbis(const Bytes& bytes) {
  Memory memory{&bytes, 0};
  OggVorbis_File file;
  // Without a seek function vorbisfile treats the source as a plain stream read from front to
  // back. There is nothing to close, as the bytes belong to the caller.
  const ov_callbacks callbacks = {MemoryRead, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) return {};
  const vorbis_info* info = ov_info(&file, -1);
  // Copied now, because ov_clear releases the info they come from.
  const int channels = info->channels, rate = int(info->rate);
  std::vector<float> samples;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    const long frames = ov_read_float(&file, &pcm, 1024, &section);
    // Zero is the end of the stream and a negative value an error; both stop the loop.
    if (frames <= 0) break;
    for (long i = 0; i < frames; ++i) {
      // Vorbis delivers one array per channel, while Measure expects interleaved samples.
      for (int c = 0; c < channels; ++c) samples.push_back(pcm[c][i]);
    }
  }
  ov_clear(&file);
  return Measure(samples, rate, channels);
}

// How closely the first channel of what was decoded follows what was made: the best normalised
// correlation over the encoder delays up to maxLag frames (MPEG audio starts late).
double Likeness(const Heard& heard, const std::vector<float>& made, int madeChannels, int maxLag) {
  // Limits the cost, since the whole sum is repeated for each lag, up to 2401 times for MPEG
  // audio.
  const std::size_t frames = std::min<std::size_t>(made.size() / madeChannels, 13000);
  double best = 0;
  for (int lag = 0; lag <= maxLag; ++lag) {
    double cross = 0, a2 = 0, b2 = 0;
    for (std::size_t i = 0; i < frames; ++i) {
      const std::size_t at = (i + lag) * heard.channels;
      // With a large lag the decoded sound may run out first; the correlation then covers the
      // frames that overlap.
      if (at >= heard.samples.size()) break;
      const double a = made[i * madeChannels], b = heard.samples[at];
      cross += a * b;
      a2 += a * a;
      b2 += b * b;
    }
    // Dividing by both energies makes the result independent of volume: the same sound at half the
    // level still scores 1. Silence is skipped to avoid dividing by zero, and an inverted sound
    // stays at 0.
    if (a2 > 0 && b2 > 0) best = std::max(best, cross / std::sqrt(a2 * b2));
  }
  return best;
}

// The "data" chunk of a RIFF WAVE, and the fields of its "fmt " chunk.
struct Wave {
  int tag = 0, channels = 0, rate = 0, bits = 0;
  // Points into the parsed bytes, so it is valid only as long as they are. It stays null when no
  // data chunk is found.
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

Wave ParseWave(const Bytes& b) {
  Wave wave;
  // Starts after "RIFF", the size and "WAVE", which take 12 bytes; each chunk then begins with an
  // 8-byte header.
  for (std::size_t at = 12; at + 8 <= b.size();) {
    // The top byte is widened before the shift, so that a length of 2 GB or more does not land in
    // the sign bit of an int.
    const std::size_t length =
        b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | std::size_t(b[at + 7]) << 24;
    // A chunk that claims more than the file holds ends the walk, keeping what was found before
    // it.
    if (at + 8 + length > b.size()) break;
    if (std::memcmp(&b[at], "fmt ", 4) == 0 && length >= 16) {
      wave.tag = b[at + 8] | b[at + 9] << 8;
      wave.channels = b[at + 10] | b[at + 11] << 8;
      wave.rate = b[at + 12] | b[at + 13] << 8 | b[at + 14] << 16;
      wave.bits = b[at + 22] | b[at + 23] << 8;
    } else if (std::memcmp(&b[at], "data", 4) == 0) {
      wave.data = &b[at + 8];
      wave.size = length;
    }
    // Chunks start on even offsets, so one of 5 bytes moves on by 8 + 5 + 1 = 14.
    at += 8 + length + (length & 1);
  }
  return wave;
}

Heard DecodeWave(const Bytes& bytes) {
  const Wave wave = ParseWave(bytes);
  if (!wave.data) return {};
  if (wave.tag == 0x55) return DecodeMpeg(wave.data, wave.size);
  std::vector<float> samples;
  if (wave.tag == 1 && wave.bits == 8) {
    // 8-bit PCM is unsigned with silence at 128: 0 becomes -1 and 255 just under 1.
    for (std::size_t i = 0; i < wave.size; ++i) samples.push_back((wave.data[i] - 128) / 128.0f);
    return Measure(samples, wave.rate, wave.channels);
  }
  if (wave.tag == 1 && wave.bits == 16) {
    for (std::size_t i = 0; i + 1 < wave.size; i += 2) {
      // The cast to 16 bits brings back the sign, so the bytes 00 80 give -32768 and thus -1.
      samples.push_back(std::int16_t(wave.data[i] | wave.data[i + 1] << 8) / 32768.0f);
    }
    return Measure(samples, wave.rate, wave.channels);
  }
  // ADPCM: SDL's own decoder, the one the kit plays these files with.
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // SDL gets the whole file, since it needs the format chunk to decode the blocks. The argument 1
  // makes it close the stream itself, also on failure.
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &spec, &buffer,
                      &length)) {
    return {};
  }
  // With another output format samples stays empty, and Measure reports the sound as not ok.
  if (spec.format == AUDIO_S16SYS) {
    for (Uint32 i = 0; i + 1 < length; i += 2) {
      std::int16_t s;
      std::memcpy(&s, buffer + i, 2);
      samples.push_back(s / 32768.0f);
    }
  }
  SDL_FreeWAV(buffer);
  return Measure(samples, spec.freq, spec.channels);
}

TEST_F(DemoDataTest, EverySoundIsAShortAudibleClipInTheFormatsTheKitPlays) {
  std::set<std::string> formats;
  // Together with the search for each name below, equal counts show that the table holds no sound
  // beyond these.
  ASSERT_EQ(DemoSounds().size(), std::size(GameSounds)) << "the table of sounds";
  for (const char* name : GameSounds) {
    SCOPED_TRACE(name);
    EXPECT_NE(std::find_if(DemoSounds().begin(), DemoSounds().end(),
                           [name](const char* s) { return std::string(s) == name; }),
              DemoSounds().end())
        << "not in the table";
    const Bytes bytes = ReadFile(*folder_ / "WAV" / name);
    // A plain PCM WAVE header alone is 44 bytes long.
    ASSERT_GT(bytes.size(), 44u) << "missing or empty";
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    const SoundFormat detected = DetectSoundFormat(rw);
    // The stream reads bytes in place without owning them, so they remain usable for decoding.
    SDL_RWclose(rw);
    Heard heard;
    switch (detected.kind) {
      case SoundKind::WaveStream:
      case SoundKind::WaveWhole:
      case SoundKind::WaveMpeg: {
        heard = DecodeWave(bytes);
        const Wave wave = ParseWave(bytes);
        // The numbers are decimal: 17 is the tag 0x11 of IMA ADPCM and 85 is 0x55, MPEG audio in
        // WAVE.
        formats.insert("wave-" + std::to_string(wave.tag) + "-" + std::to_string(wave.bits));
        break;
      }
      case SoundKind::OggVorbis:
        heard = DecodeVorbis(bytes);
        formats.insert("vorbis");
        break;
      case SoundKind::Mpeg:
        heard = DecodeMpeg(bytes.data() + detected.dataOffset, bytes.size() - detected.dataOffset);
        // Looks at the start of the file, because decoding began at dataOffset.
        formats.insert(std::memcmp(bytes.data(), "ID3", 3) == 0 ? "mpeg-id3" : "mpeg");
        break;
      // continue goes on with the next sound, so one unknown file does not hide the results of the
      // others.
      case SoundKind::Unknown: ADD_FAILURE() << "the kit does not recognise it"; continue;
    }
    ASSERT_TRUE(heard.ok) << "does not decode";
    int rate = 0, channels = 0;
    std::vector<float> made;
    ASSERT_TRUE(SynthesizeDemoSound(name, rate, channels, made));
    const bool mpeg = detected.kind == SoundKind::Mpeg || detected.kind == SoundKind::WaveMpeg;
    // Only MPEG audio may start late, by up to 2400 frames, about 109 ms at 22050 Hz. The other
    // formats have to line up from the first frame.
    EXPECT_GT(Likeness(heard, made, channels, mpeg ? 2400 : 0), 0.95)
        << "the decoded sound is not the one that was made";
    EXPECT_GE(heard.seconds, 0.09) << "length";
    EXPECT_LE(heard.seconds, 2.2) << "length";
    EXPECT_GT(heard.rms, 0.02) << "too quiet to hear";
    EXPECT_LT(heard.rms, 0.7) << "too loud";
  }
  // One sound in each format is enough; wave-85-0 has 0 bits because MPEG frames have no fixed
  // sample size.
  for (const char* f : {"wave-1-8", "wave-1-16", "wave-17-4", "wave-2-4", "wave-85-0", "vorbis",
                        "mpeg", "mpeg-id3"}) {
    EXPECT_TRUE(formats.count(f)) << "no sound stored as " << f;
  }
}

// ---------------------------------------------------------------------------------------------
// The writer
// ---------------------------------------------------------------------------------------------

TEST_F(DemoDataTest, WritingAgainGivesTheSameFiles) {
  std::string pattern = (fs::temp_directory_path() / "tessivane-again-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path again = pattern;
  std::string error;
  // Writes a second set with the same program; any random or time-dependent byte in the writer
  // would show up as a difference.
  ASSERT_TRUE(WriteDemoData(again, error)) << error;
  for (const char* sub : {"GDF", "WAV"}) {
    for (const auto& entry : fs::directory_iterator(*folder_ / sub)) {
      const fs::path other = again / sub / entry.path().filename();
      // Comparing inside EXPECT_TRUE keeps a failure to the path instead of printing both files. A
      // missing second file reads as empty and so differs from one with content.
      EXPECT_TRUE(ReadFile(entry.path()) == ReadFile(other)) << other << " differs between runs";
    }
  }
  fs::remove_all(again);
}

// Uses plain TEST, as it needs no written set.
TEST(DemoDataWriter, ReportsAFolderItCannotCreate) {
  std::string pattern = (fs::temp_directory_path() / "tessivane-blocked-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path blocker = fs::path(pattern) / "file";
  // The temporary stream closes at the end of the statement, so the file is in place before the
  // writer runs. A folder cannot be made below a plain file whatever the user's rights, so the
  // failure is certain.
  std::ofstream(blocker) << "not a folder";
  std::string error;
  EXPECT_FALSE(WriteDemoData(blocker / "data", error)) << "a folder below a plain file";
  EXPECT_FALSE(error.empty()) << "the reason";
  fs::remove_all(pattern);
}

}  // namespace
