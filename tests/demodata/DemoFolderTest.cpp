// DemoFolder: a fresh current folder with the whole set, helpers to damage it, and a clean exit.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "DemoData.h"
#include "DemoFolder.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings untranslated, so contents compare byte for byte. A file that
// cannot be opened reads as an empty string.
std::string Content(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(DemoFolder, HoldsTheWholeSetAsTheCurrentFolderAndCleansUp) {
  // Taken before the folder is built, because building it changes the current directory.
  const fs::path before = fs::current_path();
  // Declared outside the block so the path can still be checked once the destructor has run.
  fs::path made;
  {
    DemoFolder folder;
    made = folder.path();
    EXPECT_TRUE(made.is_absolute()) << made;
    EXPECT_EQ(fs::current_path(), made) << "the folder is the current directory";
    for (const DemoPicture& picture : DemoPictures()) {
      EXPECT_TRUE(fs::is_regular_file(fs::path("GDF") / picture.name)) << picture.name;
    }
    for (const char* sound : DemoSounds()) {
      EXPECT_TRUE(fs::is_regular_file(fs::path("WAV") / sound)) << sound;
    }
    EXPECT_FALSE(fs::exists(".stamp")) << "only the data, no build leftovers";
  }
  EXPECT_EQ(fs::current_path(), before) << "the previous directory is restored";
  EXPECT_FALSE(fs::exists(made)) << "the folder is removed";
}

TEST(DemoFolder, EachOneIsFreshAndDamageStaysInIt) {
  DemoFolder first;
  const fs::path firstPath = first.path();
  ASSERT_TRUE(first.Overwrite(".\\GDF\\1-09.GD", "junk")) << "the game's own name works";
  ASSERT_TRUE(first.Remove("GDF/1-13.GD"));
  EXPECT_EQ(Content(firstPath / "GDF/1-09.GD"), "junk");
  EXPECT_FALSE(fs::exists(firstPath / "GDF/1-13.GD"));
  // The last byte is zero, so the size of 3 below shows that the array is written by its length
  // and not cut at a terminator.
  const std::uint8_t bytes[] = {0x20, 0x20, 0x00};
  ASSERT_TRUE(first.Overwrite("WAV/new.wav", bytes)) << "creates a file that was not there";
  EXPECT_EQ(fs::file_size(firstPath / "WAV/new.wav"), 3u);

  // Built while the first folder is still current. Locals are destroyed in reverse order, so this
  // one hands back to the first before the first restores the directory the test began in.
  DemoFolder second;
  EXPECT_NE(second.path(), firstPath) << "a new folder each time";
  EXPECT_EQ(fs::current_path(), second.path());
  EXPECT_TRUE(fs::exists("GDF/1-13.GD")) << "the damage of another folder does not leak";
  EXPECT_NE(Content("GDF/1-09.GD"), "junk");
}

}  // namespace
