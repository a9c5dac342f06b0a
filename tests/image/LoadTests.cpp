// LoadImageFile: the game's names, recognition by content, the "_a" alpha companion, handles,
// and that no file stays open.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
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

TEST(LoadImageFile, FailuresGiveMinusOneAndStoreNothing) {
  ScratchFolder folder;
  WriteFile("empty.gd", {});
  WriteFile("text.gd", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
  fs::create_directory("folder.gd");
  // Larger than any picture file the kit reads; sparse, so it costs no disk.
  { std::ofstream(fs::path("huge.gd")).put('B'); }
  fs::resize_file("huge.gd", std::uintmax_t{300} << 20);
  const char* names[] = {".\\missing.gd", ".\\empty.gd", ".\\text.gd", ".\\folder.gd",
                         ".\\huge.gd",    "..\\x.gd",    "",           nullptr};
  for (const char* name : names) {
    EXPECT_EQ(LoadImageFile(name), -1) << (name ? name : "null");
  }
  EXPECT_EQ(LivePictureCount(), 0) << "nothing stored";
  EXPECT_FALSE(fs::exists("missing.gd")) << "a failed load creates nothing";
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
