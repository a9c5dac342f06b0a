// LoadImageFile: the game's names, recognition by content, the "_a" alpha companion, handles,
// and that no file stays open.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ImageFixtures.h"
#include "Kit.h"

namespace fs = std::filesystem;

namespace {

// A 24-bit bitmap whose pixels are given from the top as 0x00RRGGBB.
Bytes Bitmap(int width, const std::vector<std::uint32_t>& pixels) {
  std::vector<std::vector<std::uint32_t>> rows;
  for (std::size_t i = 0; i < pixels.size(); i += std::size_t(width)) {
    rows.emplace_back(pixels.begin() + std::ptrdiff_t(i),
                      pixels.begin() + std::ptrdiff_t(i) + width);
  }
  BmpSpec s;
  s.width = width;
  s.height = static_cast<std::int32_t>(rows.size());
  s.pixels = PackBmpRows(rows, 24, false);
  return WriteBmp(s);
}

// A picture of each format, otherwise whole, whose header gives one side as `side` pixels: a
// bitmap, a PNG (its height), a JPEG, a run-length coded TGA, a DXT1 DDS and a BGRA file, all
// opaque black. The other side is as short as the format allows.
std::vector<std::pair<std::string, Bytes>> LongSideFiles(int side) {
  const auto length = static_cast<std::size_t>(side);
  BmpSpec bmp;
  bmp.width = side;
  bmp.height = 1;
  bmp.pixels = Bytes((length * 3 + 3) & ~std::size_t{3}, 0);
  PngSpec png;
  png.width = 1;
  png.height = static_cast<std::uint32_t>(side);
  png.samples.assign(length * 3, 0);
  TgaSpec tga;
  tga.imageType = 10;
  tga.width = static_cast<std::uint16_t>(side);
  tga.height = 2;
  for (std::size_t left = 2 * length; left > 0; left -= std::min<std::size_t>(left, 128)) {
    const auto run = static_cast<std::uint8_t>(std::min<std::size_t>(left, 128) - 1);
    tga.pixels.insert(tga.pixels.end(), {std::uint8_t(0x80 | run), 0, 0, 0});
  }
  DdsSpec dds;
  dds.width = static_cast<std::uint32_t>(side);
  dds.height = 4;
  dds.formatFlags = 0x4;
  dds.fourCc = "DXT1";
  dds.data.assign((length + 3) / 4 * 8, 0);
  return {
      {"long.bmp", WriteBmp(bmp)},
      {"long.png", WritePng(png)},
      {"long.jpg", WriteJpeg(side, 8, std::vector<std::uint32_t>(length * 8), false, false)},
      {"long.tga", WriteTga(tga)},
      {"long.dds", WriteDds(dds)},
      {"long.bgra", WriteBgra(dds.width, 1, std::vector<std::uint32_t>(length, 0xFF000000u))},
  };
}

int OpenFileCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST(LoadImageFile, ResolvesTheGameNameAndRecognisesContentNotName) {
  ScratchFolder folder;
  fs::create_directory("GDF");
  // A PNG named like a bitmap, in a folder and file spelled in another case.
  PngSpec png;
  png.width = 2;
  png.height = 1;
  png.samples = {255, 0, 0, 0, 0, 255};
  WriteFile("GDF/Title.bmp", WritePng(png));
  const ImageHandle h = LoadImageFile(".\\gdf\\TITLE.BMP");
  ASSERT_GT(h, 0) << "loaded through the case-insensitive resolver";
  const Picture* p = FindPicture(h);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->width, 2) << "decoded as PNG";
  EXPECT_EQ(p->pixels, (std::vector<std::uint32_t>{0xFFFF0000, 0xFF0000FF})) << "decoded as PNG";
}

// Each failure gives -1, stores nothing, and leaves its reason for the message the game prints.
TEST(LoadImageFile, FailuresGiveMinusOneStoreNothingAndSayWhy) {
  ScratchFolder folder;
  fs::create_directory("GDF");
  WriteFile("GDF/empty.gd", {});
  WriteFile("GDF/text.gd", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
  const Bytes bitmap = Bitmap(2, {0x102030, 0x405060, 0x708090, 0xA0B0C0});
  WriteFile("GDF/cut.gd", Bytes(bitmap.begin(), bitmap.end() - 5));
  fs::create_directory("GDF/folder.gd");
  // A side over the largest the kit accepts, in a file of each format.
  for (const auto& [name, bytes] : LongSideFiles(MaxPictureSide + 1)) {
    WriteFile("GDF/" + name, bytes);
  }
  // libjpeg itself refuses a side over 65500 as it reads the header: a frame that says 65535.
  Bytes widest = WriteJpeg(8, 8, std::vector<std::uint32_t>(64), false, false);
  for (std::size_t i = 2; i + 9 <= widest.size(); ++i) {
    if (widest[i] == 0xFF && widest[i + 1] == 0xC0) {  // the frame, with its width at 7 and 8
      widest[i + 7] = widest[i + 8] = 0xFF;
      break;
    }
  }
  WriteFile("GDF/widest.jpg", widest);
  // Damaged PNGs with large numbers in bytes 16 to 24, where IHDR has the sides: a text chunk
  // before IHDR, and a large IHDR whose checksum does not match.
  PngSpec small;
  small.width = 2;
  small.height = 1;
  small.samples = {255, 0, 0, 0, 0, 255};
  Bytes textFirst = WritePng(small);
  const Bytes text = PngChunk("tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'});
  textFirst.insert(textFirst.begin() + 8, text.begin(), text.end());
  WriteFile("GDF/text-first.png", textFirst);
  Bytes badChecksum = ReadFile("GDF/long.png");
  badChecksum[29] ^= 1;
  WriteFile("GDF/bad-checksum.png", badChecksum);
  // Larger than any picture file the kit reads; sparse, so it costs no disk.
  { std::ofstream(fs::path("GDF/huge.gd")).put('B'); }
  fs::resize_file("GDF/huge.gd", std::uintmax_t{300} << 20);

  constexpr const char* NotAPicture =
      "not a picture the kit reads (damaged, cut short or of an unknown format)";
  constexpr const char* TooLarge = "larger than the kit accepts (a side over 16384 pixels)";
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {".\\GDF\\missing.gd", "no such file in GDF/ (looked for missing.gd in any case)"},
      {".\\missing.gd", "no such file in ./ (looked for missing.gd in any case)"},
      {".\\WAV\\missing.gd", "no such folder WAV/ (looked for WAV in any case)"},
      {".\\GDF\\empty.gd", NotAPicture},
      {".\\GDF\\text.gd", NotAPicture},
      {".\\GDF\\cut.gd", NotAPicture},
      {".\\GDF\\folder.gd", "is a folder, not a file"},
      {".\\GDF\\long.bmp", TooLarge},
      {".\\GDF\\long.png", TooLarge},
      {".\\GDF\\long.jpg", TooLarge},
      {".\\GDF\\widest.jpg", TooLarge},
      {".\\GDF\\long.tga", TooLarge},
      {".\\GDF\\long.dds", TooLarge},
      {".\\GDF\\long.bgra", TooLarge},
      {".\\GDF\\text-first.png", NotAPicture},
      {".\\GDF\\bad-checksum.png", NotAPicture},
      {".\\GDF\\huge.gd", "larger than the kit accepts (314572800 bytes, at most 268435456)"},
      {"..\\x.gd", "the name leaves the game's folder"},
      {"", "the name leaves the game's folder"},
  };
  for (const auto& c : cases) {
    NoteLoadError("");
    EXPECT_EQ(LoadImageFile(c.name), -1) << c.name;
    EXPECT_STREQ(LastLoadError(), c.reason) << c.name;
  }
  EXPECT_EQ(LoadImageFile(nullptr), -1) << "null";
  EXPECT_EQ(LivePictureCount(), 0) << "nothing stored";
  EXPECT_FALSE(fs::exists("GDF/missing.gd")) << "a failed load creates nothing";

  // A load that succeeds, a missing companion included, leaves the last reason as it was.
  WriteFile("GDF/good.gd", bitmap);
  ASSERT_GT(LoadImageFile(".\\GDF\\good.gd"), 0);
  EXPECT_STREQ(LastLoadError(), "the name leaves the game's folder") << "after a good load";
}

// The same files with the longest side the kit accepts load, so that it is the side alone that
// makes those of one pixel more too large.
TEST(LoadImageFile, EveryFormatTakesTheLongestSideTheKitAccepts) {
  ScratchFolder folder;
  for (const auto& [name, bytes] : LongSideFiles(MaxPictureSide)) {
    WriteFile(name, bytes);
    const Picture* p = FindPicture(LoadImageFile(name.c_str()));
    ASSERT_NE(p, nullptr) << name << ": " << LastLoadError();
    EXPECT_EQ(std::max(p->width, p->height), MaxPictureSide) << name;
    EXPECT_EQ(p->pixels, std::vector<std::uint32_t>(p->pixels.size(), 0xFF000000u)) << name;
  }
}

TEST(LoadImageFile, AlphaCompanionSuppliesAlphaFromItsBrightness) {
  ScratchFolder folder;
  fs::create_directory("GDF");
  WriteFile("GDF/1-09.GD", Bitmap(4, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456}));
  // White, black, mid grey, and a colour: 77 R + 150 G + 29 B over 256.
  const Bytes companion = Bitmap(4, {0xFFFFFF, 0x000000, 0x808080, 0x0000FF});
  WriteFile("GDF/1-09_A.gd", companion);  // found whatever its case
  fs::permissions("GDF/1-09_A.gd", fs::perms::owner_read | fs::perms::group_read);
  const auto before = fs::last_write_time("GDF/1-09_A.gd");

  const ImageHandle h = LoadImageFile(".\\GDF\\1-09.GD");
  ASSERT_GT(h, 0) << "loads with a read-only companion";
  const Picture* p = FindPicture(h);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->hasAlpha) << "the companion gives alpha";
  EXPECT_EQ(p->pixels, (std::vector<std::uint32_t>{0xFFFF0000, 0x0000FF00, 0x800000FF, 0x1C123456}))
      << "colour from the picture, alpha from the companion's brightness";
  EXPECT_EQ(ReadFile("GDF/1-09_A.gd"), companion) << "the companion is only read";
  EXPECT_EQ(fs::last_write_time("GDF/1-09_A.gd"), before) << "the companion is only read";
}

TEST(LoadImageFile, UnusableCompanionIsIgnored) {
  ScratchFolder folder;
  const Bytes picture = Bitmap(2, {0x000000, 0xFFFFFF});
  WriteFile("a.gd", picture);
  WriteFile("a_a.gd", Bitmap(3, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));  // another size
  WriteFile("b.gd", picture);
  WriteFile("b_a.gd", {'j', 'u', 'n', 'k'});  // not a picture
  WriteFile("c", picture);
  WriteFile("c_a", Bitmap(2, {0x000000, 0x000000}));  // no extension: "_a" at the end
  for (const char* name : {"a.gd", "b.gd"}) {
    const Picture* p = FindPicture(LoadImageFile(name));
    ASSERT_NE(p, nullptr) << name << " loads without its companion";
    EXPECT_FALSE(p->hasAlpha) << name;
    EXPECT_EQ(p->pixels, (std::vector<std::uint32_t>{0xFF000000, 0xFFFFFFFF})) << name;
  }
  const Picture* c = FindPicture(LoadImageFile("c"));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->hasAlpha) << "companion of a name without a dot";
  EXPECT_EQ(c->pixels, (std::vector<std::uint32_t>{0x00000000, 0x00FFFFFF}));
}

// The companion is looked up through the resolver's folder listings, which are kept between
// loads: a companion or a picture added, removed or renamed to another case between two loads
// is seen by the second, whether the listing was read just now or long after the folder last
// changed, and as without kept listings.
TEST(LoadImageFile, SeesFilesAddedOrRemovedBetweenTwoLoads) {
  // A black companion gives alpha 0.
  struct Step {
    const char* change;
    void (*apply)();
    bool loads;
    bool companion;
  };
  const Step steps[] = {
      {"no companion", [] {}, true, false},
      {"companion added, spelled in another case",
       [] {
         WriteFile("GDF/1-09_A.gd", Bitmap(2, {0x000000, 0x000000}));
       },
       true, true},
      {"companion renamed to another case", [] { fs::rename("GDF/1-09_A.gd", "GDF/1-09_a.GD"); },
       true, true},
      {"picture renamed to another case", [] { fs::rename("GDF/1-09.gd", "GDF/1-09.Gd"); }, true,
       true},
      {"companion removed", [] { fs::remove("GDF/1-09_a.GD"); }, true, false},
      {"picture removed", [] { fs::remove("GDF/1-09.Gd"); }, false, false},
      {"picture added again, spelled in another case",
       [] {
         WriteFile("GDF/1-09.gD", Bitmap(2, {0x102030, 0x405060}));
       },
       true, false},
  };
  struct Run {
    bool keepListings;
    bool settled;  // the listing before the change read long after the folder last changed
  };
  for (const Run run : {Run{true, false}, Run{true, true}, Run{false, false}}) {
    SCOPED_TRACE(testing::Message()
                 << (run.keepListings ? "kept listings, " : "no kept listings, ")
                 << (run.settled ? "read long after the last change" : "read at once"));
    ScratchFolder folder;
    SetFolderListingCache(run.keepListings);
    fs::create_directory("GDF");
    WriteFile("GDF/1-09.gd", Bitmap(2, {0x102030, 0x405060}));
    for (const Step& step : steps) {
      if (run.settled) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      LoadImageFile(".\\GDF\\1-09.GD");  // reads the listing before the change
      step.apply();
      const Picture* p = FindPicture(LoadImageFile(".\\GDF\\1-09.GD"));
      ASSERT_EQ(p != nullptr, step.loads) << step.change;
      if (p == nullptr) continue;
      EXPECT_EQ(p->hasAlpha, step.companion) << step.change;
      EXPECT_EQ(p->pixels[0], step.companion ? 0x00102030u : 0xFF102030u) << step.change;
    }
    DeleteAllImages(0);
  }
  SetFolderListingCache(true);
}

TEST(LoadImageFile, HandlesArePositiveIncreaseAndOutliveNoDeleteAll) {
  ScratchFolder folder;
  WriteFile("p.gd", Bitmap(1, {0x010203}));
  const ImageHandle first = LoadImageFile("p.gd");
  const ImageHandle second = LoadImageFile("p.gd");
  EXPECT_GT(first, 0) << "handles are positive";
  EXPECT_GT(second, first) << "handles increase";
  EXPECT_EQ(LivePictureCount(), 2);

  EXPECT_EQ(DeleteAllImages(0), 0);
  EXPECT_EQ(FindPicture(first), nullptr) << "deleted";
  const ImageHandle third = LoadImageFile("p.gd");
  const ImageHandle fourth = LoadImageFile("p.gd");
  EXPECT_GT(third, second) << "handles are never reused";
  EXPECT_NE(FindPicture(fourth), nullptr);
  EXPECT_EQ(FindPicture(first), nullptr) << "still invalid after later loads";
  EXPECT_EQ(FindPicture(second), nullptr) << "still invalid after later loads";
  EXPECT_EQ(LivePictureCount(), 2);
}

TEST(LoadImageFile, LeavesNoFileOpen) {
  ScratchFolder folder;
  WriteFile("x.gd", Bitmap(2, {0x000000, 0xFFFFFF}));
  WriteFile("x_a.gd", Bitmap(2, {0x000000, 0xFFFFFF}));
  WriteFile("bad.gd", {'B', 'M', 0, 0});
  const int before = OpenFileCount();
  EXPECT_GT(LoadImageFile("x.gd"), 0);
  EXPECT_EQ(LoadImageFile("bad.gd"), -1);
  EXPECT_EQ(LoadImageFile("missing.gd"), -1);
  EXPECT_EQ(OpenFileCount(), before) << "every file is closed when the call returns";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Recycled pixel buffers
// ---------------------------------------------------------------------------------------------

// Large enough for the store to keep its buffer when it is freed.
constexpr int RecycledWidth = 80;
constexpr int RecycledHeight = 60;
constexpr std::size_t RecycledPixels = std::size_t{RecycledWidth} * RecycledHeight;

std::uint32_t Pattern(std::size_t i) {
  return static_cast<std::uint32_t>((i * 2654435761u) >> 8) & 0xFFFFFF;
}

// One file of each kind of decode, all RecycledWidth x RecycledHeight; the bitmaps run-length
// coded with an early end and with a delta leave most pixels to be opaque black.
std::vector<std::pair<const char*, Bytes>> RecycledSizeFiles() {
  std::vector<std::pair<const char*, Bytes>> files;
  std::vector<std::uint32_t> colours(RecycledPixels);
  for (std::size_t i = 0; i < RecycledPixels; ++i) colours[i] = Pattern(i);

  files.emplace_back("bmp 24", Bitmap(RecycledWidth, colours));
  std::vector<std::vector<std::uint32_t>> rows(RecycledHeight), indices(RecycledHeight);
  for (int y = 0; y < RecycledHeight; ++y) {
    for (int x = 0; x < RecycledWidth; ++x) {
      rows[y].push_back(colours[std::size_t(y) * RecycledWidth + x] | 0xFF000000u);
      indices[y].push_back(std::uint32_t(x + y) % 3);
    }
  }
  for (const std::uint32_t bits : {16u, 32u}) {
    BmpSpec s;
    s.width = RecycledWidth;
    s.height = -RecycledHeight;
    s.bitsPerPixel = bits;
    s.pixels = PackBmpRows(rows, static_cast<int>(bits), true);
    files.emplace_back(bits == 16 ? "bmp 16" : "bmp 32", WriteBmp(s));
  }
  BmpSpec indexed;
  indexed.width = RecycledWidth;
  indexed.height = RecycledHeight;
  indexed.bitsPerPixel = 8;
  indexed.palette = {0xFF0000, 0x00FF00, 0x0000FF};
  indexed.pixels = PackBmpRows(indices, 8, false);
  files.emplace_back("bmp 8", WriteBmp(indexed));

  BmpSpec rle = indexed;
  rle.compression = 1;
  rle.pixels = {10, 1, 0, 0, 0, 0, 0, 1};  // ten pixels, two line ends, the end
  files.emplace_back("bmp rle8, early end", WriteBmp(rle));
  rle.pixels = {4, 2, 0, 2, 30, 20, 3, 1, 0, 0, 0, 1};  // a run, a delta, a run, a line end
  files.emplace_back("bmp rle8, delta", WriteBmp(rle));

  PngSpec png;
  png.width = RecycledWidth;
  png.height = RecycledHeight;
  for (std::uint32_t c : colours) {
    png.samples.insert(png.samples.end(), {std::uint16_t(c >> 16), std::uint16_t(c >> 8 & 0xFF),
                                           std::uint16_t(c & 0xFF)});
  }
  files.emplace_back("png rgb", WritePng(png));
  PngSpec interlaced;
  interlaced.width = RecycledWidth;
  interlaced.height = RecycledHeight;
  interlaced.colourType = 3;
  interlaced.interlaced = true;
  interlaced.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  for (std::size_t i = 0; i < RecycledPixels; ++i) interlaced.samples.push_back(i % 3);
  files.emplace_back("png palette, interlaced", WritePng(interlaced));

  files.emplace_back("jpeg", WriteJpeg(RecycledWidth, RecycledHeight, colours, false, false));

  TgaSpec tga;
  tga.imageType = 10;
  tga.width = RecycledWidth;
  tga.height = RecycledHeight;
  for (std::size_t done = 0; done < RecycledPixels; done += 100) {
    tga.pixels.insert(tga.pixels.end(), {0x80 | 99, std::uint8_t(done), 0x40, 0x80});
  }
  files.emplace_back("tga rle", WriteTga(tga));

  DdsSpec dds;
  dds.width = RecycledWidth;
  dds.height = RecycledHeight;
  dds.formatFlags = 0x4;
  dds.fourCc = "DXT1";
  for (std::size_t i = 0; i < RecycledPixels / 16; ++i) {
    dds.data.insert(dds.data.end(), {0x1F, std::uint8_t(i), 0xE0, 0x07, 0x1B, 0xE4, 0x1B, 0xE4});
  }
  files.emplace_back("dds dxt1", WriteDds(dds));

  std::vector<std::uint32_t> translucent(RecycledPixels);
  for (std::size_t i = 0; i < RecycledPixels; ++i) translucent[i] = Pattern(i) | 0x80000000u;
  files.emplace_back("bgra", WriteBgra(RecycledWidth, RecycledHeight, translucent));
  return files;
}

// The earlier picture is of the same size, or larger (a buffer up to twice the pixels is
// reused), so that its pixels lie under every pixel of the one decoded after it.
TEST(PictureStore, DecodesIntoRecycledBuffersAsIntoFreshMemory) {
  ReleasePictureBuffers();
  const std::pair<int, int> earlierSizes[] = {{RecycledWidth, RecycledHeight}, {100, 80}};
  for (const auto& [name, bytes] : RecycledSizeFiles()) {
    Picture fresh;
    ASSERT_TRUE(DecodePicture(bytes, fresh)) << name;
    ASSERT_EQ(fresh.pixels.size(), RecycledPixels) << name;

    for (const auto& [width, height] : earlierSizes) {
      SCOPED_TRACE(testing::Message() << name << " after a " << width << " x " << height);
      // A buffer full of another picture's pixels (translucent, so that a leftover shows).
      Picture earlier;
      ASSERT_TRUE(AllocatePicture(earlier, width, height));
      std::fill(earlier.pixels.begin(), earlier.pixels.end(), 0x5A123456u);
      RecyclePicture(earlier);
      ASSERT_EQ(KeptPictureBuffers(nullptr), 1) << "the freed buffer is kept";

      Picture reused;
      ASSERT_TRUE(DecodePicture(bytes, reused));
      EXPECT_EQ(KeptPictureBuffers(nullptr), 0) << "the kept buffer is the one decoded into";
      EXPECT_EQ(reused.pixels, fresh.pixels) << "no pixel of the earlier picture shows";
      EXPECT_EQ(reused.hasAlpha, fresh.hasAlpha);
    }
  }
  ReleasePictureBuffers();
}

// A picture that no spare fits frees spares until their pixels add up to its own: those too
// small for it first, the largest of them first, then those too large, the smallest first.
TEST(PictureStore, WhenNoSpareFitsTheLeastUsefulAreFreedFirst) {
  struct Case {
    const char* policy;
    std::vector<int> spares;  // pixels of each kept buffer (in hundreds of whole rows)
    int wanted;               // pixels of the next picture
    std::vector<int> kept;    // what is kept after it
  };
  const Case cases[] = {
      {"the smallest that fits is taken", {30000, 8000, 9000}, 7000, {30000, 9000}},
      {"too small ones go, the largest first", {4500, 6000, 9000, 30000}, 10000, {4500, 30000}},
      {"then too large ones, the smallest first", {50000, 30000}, 10000, {50000}},
      {"until their pixels add up to the picture's", {50000, 9000, 30000}, 12000, {50000}},
  };
  const auto sum = [](const std::vector<int>& sizes) {
    std::size_t bytes = 0;
    for (const int pixels : sizes) bytes += std::size_t(pixels) * 4;
    return bytes;
  };
  for (const Case& c : cases) {
    ReleasePictureBuffers();
    std::vector<Picture> spares(c.spares.size());
    for (std::size_t i = 0; i < spares.size(); ++i) {
      ASSERT_TRUE(AllocatePicture(spares[i], c.spares[i] / 100, 100));
    }
    for (Picture& spare : spares) RecyclePicture(spare);
    ASSERT_EQ(KeptPictureBuffers(nullptr), static_cast<int>(c.spares.size())) << c.policy;
    Picture next;
    ASSERT_TRUE(AllocatePicture(next, c.wanted / 100, 100));
    std::size_t bytes = 0;
    EXPECT_EQ(KeptPictureBuffers(&bytes), static_cast<int>(c.kept.size())) << c.policy;
    EXPECT_EQ(bytes, sum(c.kept)) << c.policy;
  }
  ReleasePictureBuffers();
}

// The benchmarks measure the store without reuse: switched off, it keeps nothing (and lets go
// of what it kept); switched on again, it keeps as before.
TEST(PictureStore, ReuseSwitchedOffKeepsNoBuffer) {
  ReleasePictureBuffers();
  const auto recycleOne = [] {
    Picture picture;
    ASSERT_TRUE(AllocatePicture(picture, RecycledWidth, RecycledHeight));
    RecyclePicture(picture);
  };
  recycleOne();
  ASSERT_EQ(KeptPictureBuffers(nullptr), 1);
  SetPictureBufferReuse(false);
  EXPECT_EQ(KeptPictureBuffers(nullptr), 0) << "the kept buffer is freed";
  recycleOne();
  Picture stored;
  ASSERT_TRUE(AllocatePicture(stored, RecycledWidth, RecycledHeight));
  StorePicture(std::move(stored));
  DeleteAllImages(0);
  EXPECT_EQ(KeptPictureBuffers(nullptr), 0) << "neither a recycled nor a deleted picture's";
  SetPictureBufferReuse(true);
  recycleOne();
  EXPECT_EQ(KeptPictureBuffers(nullptr), 1) << "kept again";
  ReleasePictureBuffers();
}

TEST(PictureStore, UnwrittenPixelsOfALoadAfterDeleteAllAreOpaqueBlack) {
  ScratchFolder folder;
  ReleasePictureBuffers();
  WriteFile("white.bmp",
            Bitmap(RecycledWidth, std::vector<std::uint32_t>(RecycledPixels, 0xFFFFFF)));
  BmpSpec rle;
  rle.width = RecycledWidth;
  rle.height = RecycledHeight;
  rle.bitsPerPixel = 8;
  rle.compression = 1;
  rle.palette = {0xFF0000};
  rle.pixels = {3, 0, 0, 0, 0, 0, 0, 1};  // three pixels, two line ends, the end
  WriteFile("sparse.bmp", WriteBmp(rle));

  const ImageHandle white = LoadImageFile("white.bmp");
  ASSERT_GT(white, 0);
  DeleteAllImages(0);
  EXPECT_EQ(FindPicture(white), nullptr) << "DeleteAllImages still ends every handle";
  ASSERT_EQ(KeptPictureBuffers(nullptr), 1) << "the white picture's buffer is kept";

  const ImageHandle sparse = LoadImageFile("sparse.bmp");
  ASSERT_GT(sparse, 0);
  EXPECT_NE(sparse, white) << "handles are not reused with their buffers";
  const Picture* p = FindPicture(sparse);
  ASSERT_NE(p, nullptr);
  // The file's first row is the picture's last.
  const std::size_t lastRow = RecycledPixels - RecycledWidth;
  for (std::size_t i = 0; i < p->pixels.size(); ++i) {
    const std::uint32_t expected = i >= lastRow && i < lastRow + 3 ? 0xFFFF0000u : 0xFF000000u;
    ASSERT_EQ(p->pixels[i], expected) << "pixel " << i;
  }

  Picture plain;
  ASSERT_TRUE(AllocatePicture(plain, RecycledWidth, RecycledHeight));
  plain.pixels.assign(plain.pixels.size(), 0x00FFFFFFu);
  RecyclePicture(plain);
  ASSERT_TRUE(AllocatePicture(plain, RecycledWidth, RecycledHeight)) << "from the kept buffer";
  EXPECT_EQ(plain.pixels, std::vector<std::uint32_t>(RecycledPixels, 0xFF000000u))
      << "AllocatePicture still gives opaque black";
  DeleteAllImages(0);
  ReleasePictureBuffers();
  EXPECT_EQ(KeptPictureBuffers(nullptr), 0) << "released";
}

// Scenes of differently sized pictures: the kept buffers never make the store hold more than
// its live pictures did at their fullest.
TEST(PictureStore, KeptBuffersNeverHoldMoreThanTheFullestScene) {
  ReleasePictureBuffers();
  const std::vector<std::vector<std::pair<int, int>>> scenes = {
      {{100, 100}, {100, 100}, {640, 480}, {64, 64}, {200, 50}},
      {{300, 300}, {640, 480}, {90, 90}},
      {{640, 480}, {640, 480}, {100, 100}, {120, 80}, {64, 64}, {64, 64}},
      {{1000, 1000}},
      {{100, 100}, {64, 64}},
  };
  std::size_t fullest = 0;
  for (std::size_t s = 0; s < scenes.size(); ++s) {
    std::vector<ImageHandle> handles;
    std::size_t live = 0;
    for (const auto& [w, h] : scenes[s]) {
      Picture picture;
      ASSERT_TRUE(AllocatePicture(picture, w, h));
      live += picture.pixels.capacity() * 4;
      handles.push_back(StorePicture(std::move(picture)));
      std::size_t kept = 0;
      KeptPictureBuffers(&kept);
      fullest = std::max(fullest, live);
      EXPECT_LE(live + kept, fullest) << "scene " << s << ", picture " << handles.size();
    }
    DeleteAllImages(0);
  }
  ReleasePictureBuffers();
}
