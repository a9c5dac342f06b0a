// LoadGdImage on real files: the signature is put back for the load and blanked afterwards,
// whatever the file held and whatever the load gave; nothing else is written or created.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Game.h"
#include "Headless.h"
#include "ScratchData.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes WithStart(Bytes bytes, char a, char b) {
  bytes[0] = static_cast<std::uint8_t>(a);
  bytes[1] = static_cast<std::uint8_t>(b);
  return bytes;
}

Bytes TextBytes(const char* text) {
  return Bytes(text, text + std::char_traits<char>::length(text));
}

class LoadGdImageTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetHeadless(); }
  ScratchFolder folder;
};

// What the file held before the call, whether it loads, and what it holds afterwards.
struct StartCase {
  const char* what;
  Bytes before;
  bool loads;
  Bytes after;
};

TEST_F(LoadGdImageTest, LoadsAndLeavesTheFileBlanked) {
  const std::uint32_t colour = 0x3366CC;
  const Bytes plain = BitmapBytes(colour);
  const Bytes blanked = WithStart(plain, ' ', ' ');
  const StartCase cases[] = {
      {"header-blanked bitmap", blanked, true, blanked},
      {"plain bitmap beginning with BM", plain, true, blanked},
      {"bitmap left with BM by a call cut off mid-load", plain, true, blanked},
      {"blanked file that is no picture", TextBytes("  no picture in here"), false,
       TextBytes("  no picture in here")},
      {"BM file that is no bitmap", TextBytes("BM not a bitmap either"), false,
       TextBytes("   not a bitmap either")},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes("GDF/pic.GD", c.before);
    const ImageHandle handle = LoadGdImage(".\\GDF\\pic.GD");
    if (c.loads) {
      EXPECT_NE(handle, -1) << "handle";
      EXPECT_EQ(HandleColour(handle), colour) << "pixels of the loaded picture";
    } else {
      EXPECT_EQ(handle, -1) << "handle of unloadable content";
    }
    EXPECT_EQ(ReadFileBytes("GDF/pic.GD"), c.after) << "file after the call";
  }
}

TEST_F(LoadGdImageTest, RepeatedLoadsGiveAPictureEachWithItsOwnHandle) {
  WritePicture(".\\GDF\\1-07.GD", true);
  const Bytes before = ReadFileBytes("GDF/1-07.GD");
  ImageHandle handles[6];
  for (ImageHandle& handle : handles) handle = LoadGdImage(".\\GDF\\1-07.GD");
  for (int i = 0; i < 6; ++i) {
    EXPECT_NE(handles[i], -1) << "load " << i;
    EXPECT_NE(FindPicture(handles[i]), nullptr) << "picture of load " << i;
    for (int j = 0; j < i; ++j) EXPECT_NE(handles[i], handles[j]) << "loads " << j << " and " << i;
  }
  EXPECT_EQ(ReadFileBytes("GDF/1-07.GD"), before) << "file after six loads";
}

TEST_F(LoadGdImageTest, MissingFileGivesMinusOneAndCreatesNothing) {
  EXPECT_EQ(LoadGdImage(".\\GDF\\none.GD"), -1) << "handle";
  EXPECT_TRUE(std::filesystem::is_empty("GDF")) << "the folder stays empty";
}

// Opening and loading resolve the name to the same file, whatever its case on disk.
TEST_F(LoadGdImageTest, WritesTheFileThatTheLoadReads) {
  const Bytes blanked = WithStart(BitmapBytes(0x10A0F0), ' ', ' ');
  WriteFileBytes("GDF/mixed.gd", blanked);
  EXPECT_NE(LoadGdImage(".\\gdf\\MIXED.GD"), -1) << "handle";
  EXPECT_EQ(ReadFileBytes("GDF/mixed.gd"), blanked) << "the file found is blanked again";
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator("GDF")) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1) << "no file of another case is created";
}

TEST_F(LoadGdImageTest, AlphaCompanionIsReadButNeverWritten) {
  WritePicture(".\\GDF\\pic.GD", true);
  const Bytes companion = BitmapBytes(0x808080);
  WriteFileBytes("GDF/pic_a.GD", companion);
  const ImageHandle handle = LoadGdImage(".\\GDF\\pic.GD");
  ASSERT_NE(FindPicture(handle), nullptr) << "picture";
  EXPECT_TRUE(FindPicture(handle)->hasAlpha) << "the companion supplied the alpha";
  EXPECT_EQ(ReadFileBytes("GDF/pic_a.GD"), companion) << "companion after the call";
}

// A file that cannot be opened for update reaches the load as it is on disk.
TEST_F(LoadGdImageTest, ReadOnlyFileIsHandedOverUnchanged) {
  const Bytes plain = BitmapBytes(0x204060);
  const Bytes blanked = WithStart(plain, ' ', ' ');
  WriteFileBytes("GDF/blank.GD", blanked);
  WriteFileBytes("GDF/plain.GD", plain);
  chmod("GDF/blank.GD", 0444);
  chmod("GDF/plain.GD", 0444);
  chmod(folder.Root().c_str(), 0755);

  // Permissions do not hold for root: test as an unprivileged user where we run as root.
  const bool wasRoot = geteuid() == 0;
  if (wasRoot && seteuid(65534) != 0) GTEST_SKIP() << "cannot drop privileges to test this";
  const ImageHandle blankHandle = LoadGdImage(".\\GDF\\blank.GD");
  const ImageHandle plainHandle = LoadGdImage(".\\GDF\\plain.GD");
  if (wasRoot && seteuid(0) != 0) std::abort();

  EXPECT_EQ(blankHandle, -1) << "a blanked file that cannot be patched is no bitmap";
  EXPECT_NE(plainHandle, -1) << "a plain bitmap that cannot be patched still loads";
  EXPECT_EQ(ReadFileBytes("GDF/blank.GD"), blanked) << "read-only blanked file unchanged";
  EXPECT_EQ(ReadFileBytes("GDF/plain.GD"), plain) << "read-only plain file unchanged";
}

}  // namespace
