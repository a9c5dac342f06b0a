// The table of stand-in files: for every name the game loads, its kind, size, encoding and
// drawing; and the writer that puts the whole set into a folder.

#include "DemoData.h"

#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include "Canvas.h"
#include "Paintings.h"
#include "PictureFiles.h"
#include "Sounds.h"

namespace {

using PF = PictureFormat;
constexpr PictureKind Blanked = PictureKind::BlankedBitmap;
constexpr PictureKind Plain = PictureKind::Plain;

// How the alpha picture beside a row's main file is drawn: not at all, by PaintFeatheredAlpha with
// the row's radius, or by PaintVignetteAlpha, which takes no radius.
enum class Companion { None, Feather, Vignette };

// One file to produce: paint draws it on a canvas of width x height, format encodes it, and kind
// decides whether its first two bytes are blanked afterwards. The last three fields matter only
// when a companion is wanted, so most rows leave them at their defaults.
struct PictureRow {
  std::string name;
  PictureKind kind;
  int width;
  int height;
  PF format;
  Painter paint;
  // Handed to the painter unchanged, so that one painter can serve several files; it need not
  // equal the number in the file name.
  int number;
  Companion companion = Companion::None;
  int featherRadius = 0;
  PF companionFormat = PF::PngGray;
};

// Forms prefix + n + ".GD". With twoDigits, "5-" and 3 give "5-03.GD" while 30 gives "5-30.GD";
// without it, "ma" and 3 give "ma3.GD".
std::string Numbered(const char* prefix, int n, bool twoDigits) {
  std::string digits = std::to_string(n);
  if (twoDigits && n < 10) digits = "0" + digits;
  return prefix + digits + ".GD";
}

// Builds the table in the order that DemoPictures later reports. A Blanked row must use one of the
// bitmap formats: nothing checks this here, and a wrong pairing only shows up when WritePicture
// refuses the row. Plain rows may use any format, bitmaps included.
std::vector<PictureRow> BuildRows() {
  std::vector<PictureRow> rows;
  // The returned pointer refers into the growing vector, so it is good only until the next add,
  // which may move every row. Use it at once, as feather(add(...), ...) does.
  auto add = [&rows](std::string name, PictureKind kind, int w, int h, PF format, Painter paint,
                     int number = 0) {
    rows.push_back({std::move(name), kind, w, h, format, paint, number});
    return &rows.back();
  };
  auto feather = [](PictureRow* row, int radius, PF format) {
    row->companion = Companion::Feather;
    row->featherRadius = radius;
    row->companionFormat = format;
  };

  // Title, story, intro and results.
  add("1-01.GD", Blanked, 640, 480, PF::Bmp24, PaintTitleBackground);
  add("1-02.GD", Blanked, 720, 160, PF::BmpRle8, PaintMenu);
  const PF highlightFormats[4] = {PF::Bmp32, PF::Bmp16, PF::Bmp8, PF::Bmp4};
  // The painter counts from 1 while the file names start at 3: k = 1 writes "1-03.GD" and k = 4
  // writes "1-06.GD".
  for (int k = 1; k <= 4; ++k) {
    add(Numbered("1-0", k + 2, false), Blanked, 240, 40, highlightFormats[k - 1],
        PaintMenuHighlight, k);
  }
  add("1-07.GD", Blanked, 210, 33, PF::Bmp24TopDown, PaintDigits);
  add("1-08.GD", Blanked, 612, 117, PF::BmpRle8, PaintResultsPanel);
  add("1-09.GD", Plain, 640, 480, PF::PngPalette, PaintCommonBackdrop);
  feather(add("1-10.GD", Blanked, 32, 32, PF::Bmp32, PaintClock), 2, PF::PngGray);
  add("1-11.GD", Blanked, 58, 96, PF::Bmp16Masks, PaintSidePicture);
  feather(add("1-12.GD", Blanked, 133, 19, PF::Bmp8TopDown, PaintNewRecord), 1, PF::TgaRle24);
  add("1-13.GD", Plain, 640, 480, PF::Bmp1, PaintQuitOverlay);
  add("1-m.GD", Blanked, 266, 858, PF::BmpRle8, PaintMessages);
  add("2-01.GD", Blanked, 640, 480, PF::BmpRle8, PaintStoryBackground);
  add("2-02.GD", Blanked, 310, 160, PF::Bmp24, PaintStoryPanel);
  // The same painter draws both curtain files, told apart by the number 0 or 1; the intro buttons
  // below work the same way.
  add("3-06.GD", Blanked, 320, 480, PF::BmpRle8, PaintCurtain, 0);
  add("3-07.GD", Blanked, 320, 480, PF::BmpRle4, PaintCurtain, 1);
  feather(add("3-08.GD", Blanked, 573, 267, PF::BmpRle8, PaintCountdown), 3, PF::Bmp8);
  add("3-09.GD", Blanked, 153, 78, PF::Bmp4, PaintIntroButton, 0);
  add("3-10.GD", Blanked, 153, 78, PF::BmpRle4, PaintIntroButton, 1);
  add("3-11.GD", Blanked, 267, 522, PF::Bmp8, PaintTitleStrip);
  add("3-12.GD", Blanked, 231, 78, PF::Bmp24, PaintButtonStrip);
  add("4-01.GD", Blanked, 153, 77, PF::Bmp16, PaintTotalPanel);
  add("200.GD", Blanked, 232, 66, PF::Bmp32Masks, PaintEndPicture);
  const PF introFormats[8] = {PF::JpegBaseline, PF::JpegProgressive, PF::PngRgb,   PF::TgaRle24,
                              PF::DdsDxt1,      PF::Bmp24,           PF::TgaRle32, PF::BmpRle8};
  for (int k = 1; k <= 8; ++k)
    add(Numbered("ma", k, false), Plain, 640, 480, introFormats[k - 1], PaintIntro, k);

  // Gallery and menus.
  add("5-00.GD", Blanked, 36, 30, PF::Bmp4, PaintPageArrow);
  for (int k = 1; k <= 30; ++k) {
    add(Numbered("5-", k, true), Blanked, 120, 180, k % 2 ? PF::Bmp4 : PF::BmpRle4,
        PaintLockedThumbnail, k);
  }
  for (int k = 1; k <= 30; ++k) {
    // The test for 3 comes first. After it, 2, 5, 8 and so on up to 29 become Bmp8, and the
    // remaining numbers BmpRle8.
    const PF format = k == 3 ? PF::Bmp24TopDown : (k % 3 == 2 ? PF::Bmp8 : PF::BmpRle8);
    add(Numbered("6-", k, true), Blanked, 120, 180, format, PaintUnlockedThumbnail, k);
  }
  for (int k = 1; k <= 30; ++k) {
    // Multiples of 5 become Bmp4, 7 alone is stored top-down, and the others are BmpRle8.
    const PF format = k % 5 == 0 ? PF::Bmp4 : (k == 7 ? PF::Bmp8TopDown : PF::BmpRle8);
    add(Numbered("7-", k, true), Blanked, 640, 480, format, PaintGalleryPicture, k);
  }
  add("sam0.GD", Blanked, 296, 135, PF::BmpRle8, PaintBackButton);
  const PF thumbnailFormats[8] = {PF::Bmp8,        PF::BmpRle8, PF::Bmp24,        PF::Bmp16Masks,
                                  PF::Bmp8TopDown, PF::BmpRle8, PF::Bmp32TopDown, PF::Bmp4};
  for (int k = 1; k <= 8; ++k) {
    add(Numbered("sam", k, false), Blanked, 400, 150, thumbnailFormats[k - 1], PaintGameThumbnail,
        k);
  }

  // Minigame 1: memory pairs.
  PictureRow* table = add("G0-00.GD", Plain, 640, 480, PF::BmpRle8, PaintCardTable);
  // Set directly because a vignette has no radius to pass through feather. This has to happen
  // before the next add, while table still points at the row.
  table->companion = Companion::Vignette;
  table->companionFormat = PF::JpegBaseline;
  const PF cardFormats[8] = {PF::PngPalette, PF::JpegBaseline, PF::JpegProgressive, PF::TgaRaw24,
                             PF::TgaRle32,   PF::DdsDxt5,      PF::DdsArgb,         PF::Bgra};
  for (int k = 1; k <= 8; ++k)
    add(Numbered("G0-", k, true), Plain, 310, 192, cardFormats[k - 1], PaintCard, k);

  // Minigame 3: sweep the gauge.
  for (int k = 1; k <= 4; ++k)
    add(Numbered("G1-", k, true), Blanked, 640, 480, PF::BmpRle8, PaintSweepBand, k);
  add("G1-05.GD", Blanked, 640, 960, PF::BmpRle8, PaintSweepSuccess);
  add("G1-06.GD", Blanked, 320, 70, PF::Bmp32, PaintGaugeFrame);
  add("G1-07.GD", Blanked, 316, 7, PF::Bmp24, PaintGaugeBar);
  // The products give the size of the whole strip: 18 * 89 makes this file 1602 pixels high, and
  // 23 * 50 makes the next one 1150 wide.
  add("G1-10.GD", Blanked, 177, 18 * 89, PF::BmpRle8, PaintSuccessStrip);
  add("G1-11.GD", Blanked, 23 * 50, 190, PF::BmpRle8, PaintFailureStrip);

  // Minigame 4: photo flash (and the upright gauge that minigame 8 shares).
  add("G2-01.GD", Plain, 640, 480, PF::PngInterlaced, PaintFlashBackground);
  const PF photoFormats[6] = {PF::JpegProgressive, PF::JpegBaseline, PF::DdsDxt1,
                              PF::DdsDxt3,         PF::TgaRle24,     PF::PngPalette};
  // File numbers start at 2 here, so the format index is k - 2: "G2-02.GD" takes entry 0 and
  // "G2-07.GD" entry 5. Changing the range means changing the array with it.
  for (int k = 2; k <= 7; ++k)
    add(Numbered("G2-", k, true), Plain, 640, 365, photoFormats[k - 2], PaintFlashPhoto, k);
  add("G2-08.GD", Blanked, 33, 210, PF::Bmp8, PaintUprightGaugeFrame);
  add("G2-09.GD", Blanked, 23, 200, PF::Bmp1, PaintUprightGaugeBar);
  const PF smallFormats[10] = {PF::PngRgba,     PF::Bmp16Masks, PF::BmpRle4, PF::Bmp8,
                               PF::TgaRaw32,    PF::DdsXrgb,    PF::Bgra,    PF::JpegBaseline,
                               PF::PngPalette4, PF::Bmp16};
  for (int k = 10; k <= 19; ++k)
    add(Numbered("G2-", k, true), Plain, 160, 120, smallFormats[k - 10], PaintFlashSmall, k);

  // Minigame 2: fade away.
  add("G3-01.GD", Blanked, 640, 480, PF::Bmp16, PaintFadeBackground);
  add("G3-02.GD", Blanked, 250, 250, PF::Bmp24, PaintFadePicture, 2);
  add("G3-03.GD", Blanked, 250, 250, PF::Bmp16Masks, PaintFadePicture, 3);

  // Minigame 6: tower count.
  add("G4-01.GD", Blanked, 640, 480, PF::BmpRle8, PaintTowerBackground);
  const PF squareFormats[3] = {PF::BmpRle8, PF::Bmp8, PF::Bmp4};
  for (int k = 2; k <= 4; ++k)
    add(Numbered("G4-", k, true), Blanked, 480, 480, squareFormats[k - 2], PaintTowerSquare, k);
  add("G4-05.GD", Blanked, 26, 139, PF::Bmp32TopDown, PaintTowerLadder);
  add("G4-06.GD", Blanked, 45, 61, PF::Bmp24, PaintTowerBell);

  // Minigame 5: rising lift.
  add("G5-01.GD", Blanked, 640, 480, PF::Bmp8TopDown, PaintLiftBackground);
  add("G5-02.GD", Blanked, 100, 150, PF::Bmp16, PaintLiftPanel);
  add("G5-03.GD", Blanked, 73, 171, PF::BmpRle8, PaintLiftCabin);

  // Minigame 7: picture match.
  add("G6-01.GD", Blanked, 640, 480, PF::BmpRle8, PaintMatchBackground);
  add("G6-02.GD", Blanked, 251, 5 * 140, PF::BmpRle8, PaintMatchCorners);
  add("G6-03.GD", Blanked, 242, 5 * 242, PF::BmpRle8, PaintMatchTargets);
  add("G6-04.GD", Blanked, 319, 4 * 239, PF::BmpRle4, PaintMatchCovers);
  for (int k = 5; k <= 9; ++k) {
    add(Numbered("G6-", k, true), Blanked, 640, 480, k == 7 ? PF::Bmp4 : PF::BmpRle8,
        PaintMatchFull, k);
  }

  // Minigame 8: left and right.
  for (int k = 1; k <= 8; ++k) {
    const PF format = k == 4 ? PF::Bmp16Masks : (k == 8 ? PF::Bmp8 : PF::BmpRle8);
    add(Numbered("G7-", k, true), Blanked, 640, 480, format, PaintWalk, k);
  }
  return rows;
}

// Built on the first call and never changed afterwards, so references to rows and pointers to
// their names stay good for the rest of the run, and threads may read the table without a lock.
const std::vector<PictureRow>& Rows() {
  static const std::vector<PictureRow> rows = BuildRows();
  return rows;
}

// Puts "_a" before the last dot: "G0-00.GD" becomes "G0-00_a.GD". The name must contain a dot,
// since otherwise substr throws; every row name ends in ".GD".
std::string CompanionName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return name.substr(0, dot) + "_a" + name.substr(dot);
}

// The painter starts on a canvas filled with Clear, so whatever it leaves untouched stays pure
// black.
Canvas Paint(const PictureRow& row) {
  Canvas canvas(row.width, row.height);
  row.paint(canvas, row.number);
  return canvas;
}

// Derives the alpha from the finished, unencoded drawing. Anything other than Feather is treated
// as a vignette, so callers must rule out Companion::None first.
Canvas PaintCompanion(const PictureRow& row, const Canvas& picture) {
  Canvas alpha;
  if (row.companion == Companion::Feather) {
    PaintFeatheredAlpha(picture, alpha, row.featherRadius);
  } else {
    PaintVignetteAlpha(picture, alpha);
  }
  return alpha;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
               std::string& error) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  file.close();
  // A failed open, write or final flush in close each leave the stream in a failed state, so this
  // one test after closing covers them all.
  if (!file) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

// Paints, encodes and writes one picture (and its companion).
bool WritePicture(const PictureRow& row, const std::filesystem::path& gdf, std::string& error) {
  const Canvas picture = Paint(row);
  std::vector<std::uint8_t> bytes;
  if (!EncodePicture(picture, row.format, bytes, error)) {
    error = row.name + ": " + error;
    return false;
  }
  // Blanking comes after encoding, since the encoder produces an ordinary bitmap. The format and
  // length are checked first so that the two bytes overwritten are really a bitmap's signature.
  if (row.kind == Blanked) {
    if (!IsBitmapFormat(row.format) || bytes.size() < 2) {
      error = row.name + ": a header-blanked file must be a bitmap";
      return false;
    }
    bytes[0] = bytes[1] = 0x20;
  }
  // The picture has to reach the disk before bytes is used again for the companion.
  if (!WriteFile(gdf / row.name, bytes, error)) return false;
  if (row.companion == Companion::None) return true;
  // The companion is written just as encoded, even beside a blanked picture: "3-08_a.GD" is a Bmp8
  // file that keeps its "BM".
  if (!EncodePicture(PaintCompanion(row, picture), row.companionFormat, bytes, error)) {
    error = CompanionName(row.name) + ": " + error;
    return false;
  }
  return WriteFile(gdf / CompanionName(row.name), bytes, error);
}

bool WriteSound(const DemoSoundRecipe& recipe, const std::filesystem::path& wav,
                std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!EncodeSound(recipe.make(), recipe.encoding, recipe.name, bytes, error)) {
    error = std::string(recipe.name) + ": " + error;
    return false;
  }
  return WriteFile(wav / recipe.name, bytes, error);
}

}  // namespace

// Each name points into a string owned by Rows(), which outlives this list. Companions get no
// entry of their own, only the flag on their main picture.
std::span<const DemoPicture> DemoPictures() {
  static const std::vector<DemoPicture> pictures = [] {
    std::vector<DemoPicture> list;
    for (const PictureRow& row : Rows()) {
      list.push_back(
          {row.name.c_str(), row.kind, row.width, row.height, row.companion != Companion::None});
    }
    return list;
  }();
  return pictures;
}

std::span<const char* const> DemoSounds() {
  static const std::vector<const char*> names = [] {
    std::vector<const char*> list;
    for (const DemoSoundRecipe& recipe : DemoSoundRecipes()) list.push_back(recipe.name);
    return list;
  }();
  return names;
}

bool WriteDemoData(const std::filesystem::path& folder, std::string& error) {
  const std::filesystem::path gdf = folder / "GDF", wav = folder / "WAV";
  std::error_code code;
  std::filesystem::create_directories(gdf, code);
  // Runs only if the first call succeeded; otherwise a success here would wipe out the earlier
  // error code.
  if (!code) std::filesystem::create_directories(wav, code);
  if (code) {
    error = "cannot create " + folder.string() + ": " + code.message();
    return false;
  }
  // The files are independent: share them out over a few threads, each keeping its first error.
  const auto& rows = Rows();
  const auto& sounds = DemoSoundRecipes();
  // Jobs are numbered with the sounds first and the pictures after them: with 40 sounds, job 40
  // would be rows[0].
  const std::size_t jobs = rows.size() + sounds.size();
  // hardware_concurrency may return 0 when the count is unknown, and the outer max then still
  // gives one worker. Eight is the upper limit.
  const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  // One slot per worker, sized before any thread starts and not resized later, so each thread can
  // write its own string without a lock.
  std::vector<std::string> errors(workers);
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    // w is copied because the loop goes on changing it; the rest is captured by reference and must
    // stay alive until the joins below.
    threads.emplace_back([&, w] {
      // Each worker steps by the number of workers, so no job is done twice: with 8 of them,
      // worker 3 takes jobs 3, 11, 19 and so on. It stops at its own first error while the others
      // carry on, so a failed run can still leave many files written.
      for (std::size_t job = w; job < jobs && errors[w].empty(); job += workers) {
        if (job < sounds.size()) {
          WriteSound(sounds[job], wav, errors[w]);
        } else {
          WritePicture(rows[job - sounds.size()], gdf, errors[w]);
        }
      }
    });
  }
  // All threads must end before errors is read and before the locals they refer to go away.
  for (std::thread& thread : threads) thread.join();
  for (const std::string& message : errors) {
    if (!message.empty()) {
      // With several failures, the one reported is from the lowest-numbered worker, which need not
      // be the first that happened.
      error = message;
      return false;
    }
  }
  return true;
}

// Repaints the picture on every call instead of reading a file. The outputs are left alone when
// the name is unknown.
bool DrawDemoPicture(std::string_view name, int& width, int& height,
                     std::vector<std::uint32_t>& pixels) {
  for (const PictureRow& row : Rows()) {
    const bool companion = row.companion != Companion::None && name == CompanionName(row.name);
    if (name != row.name && !companion) continue;
    Canvas picture = Paint(row);
    // The alpha is computed from the main picture, so that is painted first even when only the
    // companion was asked for.
    if (companion) picture = PaintCompanion(row, picture);
    width = picture.width();
    height = picture.height();
    pixels = picture.pixels();
    return true;
  }
  return false;
}

bool SynthesizeDemoSound(std::string_view name, int& rate, int& channels,
                         std::vector<float>& samples) {
  for (const DemoSoundRecipe& recipe : DemoSoundRecipes()) {
    if (name != recipe.name) continue;
    SoundClip clip = recipe.make();
    rate = clip.rate;
    channels = clip.channels;
    // The clip is a local made for this call, so its samples can be moved out instead of copied.
    samples = std::move(clip.samples);
    return true;
  }
  return false;
}

// Looks only at the table and paints nothing. A companion name gives the companion's own format:
// "1-12_a.GD" reports TgaRle24's name, not that of Bmp8TopDown.
const char* DemoPictureFormat(std::string_view name) {
  for (const PictureRow& row : Rows()) {
    if (name == row.name) return FormatName(row.format);
    if (row.companion != Companion::None && name == CompanionName(row.name)) {
      return FormatName(row.companionFormat);
    }
  }
  return nullptr;
}
