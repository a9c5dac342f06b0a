// LoadGdImage on real files: the signature is put back for the load and blanked afterwards,
// whatever the file held and whatever the load gave; nothing else is written or created.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "DataPictures.h"
#include "DemoFolder.h"
#include "Game.h"
#include "Headless.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A small stand-in picture stored blanked, and one with an "_a" companion.
constexpr const char* Blanked = "3-12.GD";
constexpr const char* WithCompanion = "1-10.GD";

Bytes WithStart(Bytes bytes, char a, char b) {
  bytes[0] = static_cast<std::uint8_t>(a);
  bytes[1] = static_cast<std::uint8_t>(b);
  return bytes;
}

Bytes TextBytes(const char* text) {
  return Bytes(text, text + std::char_traits<char>::length(text));
}

Bytes FileBytes(const std::string& file) {
  Bytes bytes;
  EXPECT_TRUE(ReadDataFile(file, bytes)) << "read " << file;
  return bytes;
}

// The names in GDF/, to show that a call created nothing.
std::set<std::string> FolderNames() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("GDF")) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class LoadGdImageTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetHeadless(); }
  DemoFolder folder;
};

// What the file held before the call, whether it loads, and what it holds afterwards.
struct StartCase {
  const char* what;
  Bytes before;
  bool loads;
  Bytes after;
};

TEST_F(LoadGdImageTest, LoadsAndLeavesTheFileBlanked) {
  const Bytes blanked = FileBytes(Blanked);
  ASSERT_GE(blanked.size(), 2u) << Blanked;
  ASSERT_EQ(std::string(blanked.begin(), blanked.begin() + 2), "  ") << Blanked << " is blanked";
  const Bytes plain = WithStart(blanked, 'B', 'M');
  Picture picture;
  ASSERT_TRUE(DecodeDataPicture(Blanked, picture)) << "the stand-in file itself";
  const StartCase cases[] = {
      {"header-blanked bitmap", blanked, true, blanked},
      {"plain bitmap beginning with BM", plain, true, blanked},
      {"bitmap left with BM by a call cut off mid-load", plain, true, blanked},
      {"blanked file that is no picture", TextBytes("  no picture in here"), false,
       TextBytes("  no picture in here")},
      {"BM file that is no bitmap", TextBytes("BM not a bitmap either"), false,
       TextBytes("   not a bitmap either")},
  };
  const std::string name = std::string("GDF/") + Blanked;
  const std::string gameName = std::string(".\\GDF\\") + Blanked;
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.what);
    folder.Overwrite(name, c.before);
    const ImageHandle handle = LoadGdImage(gameName.c_str());
    if (c.loads) {
      EXPECT_NE(handle, -1) << "handle";
      EXPECT_TRUE(ShowsPicture(handle, picture, Blanked)) << "pixels of the loaded picture";
    } else {
      EXPECT_EQ(handle, -1) << "handle of unloadable content";
    }
    EXPECT_EQ(FileBytes(Blanked), c.after) << "file after the call";
  }
}

TEST_F(LoadGdImageTest, RepeatedLoadsGiveAPictureEachWithItsOwnHandle) {
  const Bytes before = FileBytes("1-07.GD");
  ImageHandle handles[6];
  for (ImageHandle& handle : handles) handle = LoadGdImage(".\\GDF\\1-07.GD");
  for (int i = 0; i < 6; ++i) {
    EXPECT_NE(handles[i], -1) << "load " << i;
    EXPECT_TRUE(ShowsDataPicture(handles[i], "1-07.GD")) << "picture of load " << i;
    for (int j = 0; j < i; ++j) EXPECT_NE(handles[i], handles[j]) << "loads " << j << " and " << i;
  }
  EXPECT_EQ(FileBytes("1-07.GD"), before) << "file after six loads";
}

TEST_F(LoadGdImageTest, MissingFileGivesMinusOneAndCreatesNothing) {
  folder.Remove("GDF/1-07.GD");
  const std::set<std::string> before = FolderNames();
  EXPECT_EQ(LoadGdImage(".\\GDF\\1-07.GD"), -1) << "handle of a removed file";
  EXPECT_EQ(LoadGdImage(".\\GDF\\none.GD"), -1) << "handle of a name the set never had";
  EXPECT_EQ(FolderNames(), before) << "the folder holds the same files";
}

// Opening and loading resolve the name to the same file, whatever its case on disk.
TEST_F(LoadGdImageTest, WritesTheFileThatTheLoadReads) {
  const Bytes blanked = FileBytes(Blanked);
  const std::set<std::string> before = FolderNames();
  EXPECT_TRUE(ShowsDataPicture(LoadGdImage(".\\gdf\\3-12.gd"), Blanked))
      << "the file is found in any case";
  EXPECT_EQ(FileBytes(Blanked), blanked) << "the file found is blanked again";
  EXPECT_EQ(FolderNames(), before) << "no file of another case is created";
}

TEST_F(LoadGdImageTest, AlphaCompanionIsReadButNeverWritten) {
  const std::string companionName = "1-10_a.GD";
  const Bytes picture = FileBytes(WithCompanion);
  const Bytes companion = FileBytes(companionName);
  const ImageHandle handle = LoadGdImage(".\\GDF\\1-10.GD");
  ASSERT_TRUE(ShowsDataPicture(handle, WithCompanion)) << "picture";
  EXPECT_TRUE(FindPicture(handle)->hasAlpha) << "the companion supplied the alpha";
  EXPECT_EQ(FileBytes(companionName), companion) << "companion after the call";
  EXPECT_EQ(FileBytes(WithCompanion), picture) << "picture file after the call";
}

// A file that cannot be opened for update reaches the load as it is on disk.
TEST_F(LoadGdImageTest, ReadOnlyFileIsHandedOverUnchanged) {
  const Bytes blanked = FileBytes(Blanked);
  const Bytes plain = WithStart(blanked, 'B', 'M');
  folder.Overwrite("GDF/plain.GD", plain);
  chmod((std::string("GDF/") + Blanked).c_str(), 0444);
  chmod("GDF/plain.GD", 0444);
  chmod(folder.path().c_str(), 0755);

  // Permissions do not hold for root: test as an unprivileged user where we run as root.
  const bool wasRoot = geteuid() == 0;
  if (wasRoot && seteuid(65534) != 0) GTEST_SKIP() << "cannot drop privileges to test this";
  const ImageHandle blankHandle = LoadGdImage(".\\GDF\\3-12.GD");
  const ImageHandle plainHandle = LoadGdImage(".\\GDF\\plain.GD");
  if (wasRoot && seteuid(0) != 0) std::abort();

  EXPECT_EQ(blankHandle, -1) << "a blanked file that cannot be patched is no bitmap";
  EXPECT_TRUE(ShowsDataPicture(plainHandle, "plain.GD"))
      << "a plain bitmap that cannot be patched still loads";
  EXPECT_EQ(FileBytes(Blanked), blanked) << "read-only blanked file unchanged";
  EXPECT_EQ(FileBytes("plain.GD"), plain) << "read-only plain file unchanged";
}

// The reason a failed load of a blanked file gives names the permission the file lacks: the
// writes around the load need writing, the load itself reading. Run as an unprivileged user
// (where we run as root) that owns the file, so that its mode is what it may do.
TEST_F(LoadGdImageTest, FailedLoadNamesThePermissionTheFileLacks) {
  const std::string path = std::string("GDF/") + Blanked;
  const Bytes blanked = FileBytes(Blanked);
  chmod(folder.path().c_str(), 0755);
  const bool wasRoot = geteuid() == 0;
  if (wasRoot && chown(path.c_str(), 65534, 65534) != 0) {
    GTEST_SKIP() << "cannot give the file to the unprivileged user";
  }
  const struct {
    mode_t mode;
    const char* reason;
  } cases[] = {
      {0444, "cannot be written (Permission denied)"},
      {0200, "cannot be read (Permission denied)"},
      {0000, "cannot be read (Permission denied)"},
  };
  for (const auto& c : cases) {
    chmod(path.c_str(), c.mode);
    if (wasRoot && seteuid(65534) != 0) GTEST_SKIP() << "cannot drop privileges to test this";
    const ImageHandle handle = LoadGdImage(".\\GDF\\3-12.GD");
    const std::string reason = LastLoadError();
    if (wasRoot && seteuid(0) != 0) std::abort();
    chmod(path.c_str(), 0644);

    EXPECT_EQ(handle, -1) << "mode " << std::oct << c.mode;
    EXPECT_EQ(reason, c.reason) << "mode " << std::oct << c.mode;
    EXPECT_EQ(FileBytes(Blanked), blanked) << "mode " << std::oct << c.mode << ": unchanged";
  }
}

}  // namespace
