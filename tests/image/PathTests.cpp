// The name resolver: the game's Windows names, case-insensitive components, refusals, and the
// file functions built on it.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "ImageFixtures.h"
#include "Kit.h"

namespace fs = std::filesystem;

namespace {

TEST(ResolveDataPath, GameNamesResolveInsideTheWorkingDirectory) {
  ScratchFolder folder;
  fs::create_directories("GDF/Sub");
  WriteFile("GDF/Mixed.Gd", {1});
  WriteFile("GDF/Sub/deep.gd", {2});
  // These pairs differ only in case, so the test needs a file system that tells case apart;
  // elsewhere the second file would replace the first.
  WriteFile("GDF/both.gd", {3});
  WriteFile("GDF/BOTH.gd", {4});
  WriteFile("GDF/Twin.gd", {5});
  WriteFile("GDF/tWIN.gd", {6});

  struct Case {
    const char* name;
    const char* expected;  // nullptr: refused
  };
  // Empty and "." components are dropped, but ".." is refused even where the path would end up
  // inside again, as in GDF/../GDF/Mixed.Gd. Byte order puts capitals first: 'B' is 0x42 and 'b'
  // is 0x62, so Both.gd finds BOTH.gd.
  const Case cases[] = {
      {".\\GDF\\Mixed.Gd", "GDF/Mixed.Gd"},
      {".\\gdf\\MIXED.GD", "GDF/Mixed.Gd"},
      {"./gdf/mixed.gd", "GDF/Mixed.Gd"},
      {"GDF\\sub\\DEEP.GD", "GDF/Sub/deep.gd"},
      {".\\GDF\\\\.\\Mixed.gd", "GDF/Mixed.Gd"},
      {".\\GDF\\BOTH.gd", "GDF/BOTH.gd"},  // the exact spelling wins
      {".\\GDF\\both.gd", "GDF/both.gd"},
      {".\\GDF\\Both.gd", "GDF/BOTH.gd"},  // otherwise the first in byte order
      {".\\GDF\\TWIN.GD", "GDF/Twin.gd"},
      {".\\gdf\\New.gd", "GDF/New.gd"},  // a missing last component keeps its spelling
      {".\\nope\\x.gd", "nope/x.gd"},    // and so does a missing folder
      {"", nullptr},
      {".\\", nullptr},
      {".", nullptr},
      {"..\\x.gd", nullptr},
      {".\\GDF\\..\\..\\x.gd", nullptr},
      {"GDF/../GDF/Mixed.Gd", nullptr},
      {"\\etc\\passwd", nullptr},
      {"/etc/passwd", nullptr},
      {"C:\\x.gd", nullptr},
  };
  for (const Case& c : cases) {
    const auto resolved = ResolveDataPath(c.name);
    if (c.expected == nullptr) {
      EXPECT_FALSE(resolved.has_value()) << c.name << " is refused";
    } else {
      // ASSERT leaves the test here, because the next line reads through the optional.
      ASSERT_TRUE(resolved.has_value()) << c.name;
      EXPECT_EQ(resolved->generic_string(), c.expected) << c.name;
    }
  }
  EXPECT_FALSE(ResolveDataPath(nullptr).has_value()) << "null is refused";
}

TEST(OpenDataFile, ReadsAndWritesThroughTheResolver) {
  ScratchFolder folder;
  fs::create_directory("WAV");
  WriteFile("WAV/Se01.wav", {'a', 'b', 'c'});
  std::FILE* f = OpenDataFile(".\\wav\\SE01.WAV", "rb");
  ASSERT_NE(f, nullptr) << "opened in another case";
  // Zeroed and one byte longer than the read, so the text is terminated for the string comparison.
  char text[4] = {};
  EXPECT_EQ(std::fread(text, 1, 3, f), 3u);
  std::fclose(f);
  EXPECT_STREQ(text, "abc");

  f = OpenDataFile(".\\wav\\new.dat", "wb");
  ASSERT_NE(f, nullptr) << "a missing file can be created in a resolved folder";
  std::fclose(f);
  // The file must land in the existing WAV folder, not in a new one spelled "wav" as in the
  // request.
  EXPECT_TRUE(fs::exists("WAV/new.dat")) << "created beside the existing files";

  // "r+b" needs an existing file and does not create one, unlike "wb". The message names the
  // folder as it is spelled on disk but the file as it was asked for.
  EXPECT_EQ(OpenDataFile(".\\wav\\missing.wav", "r+b"), nullptr) << "missing file";
  EXPECT_STREQ(LastLoadError(), "no such file in WAV/ (looked for missing.wav in any case)");
  EXPECT_EQ(OpenDataFile("..\\x", "wb"), nullptr) << "outside the working directory";
  EXPECT_STREQ(LastLoadError(), "the name leaves the game's folder");
  // Opening for update makes the system refuse a folder; on Linux, fopen with plain "rb" can
  // succeed on one.
  EXPECT_EQ(OpenDataFile(".\\WAV", "r+b"), nullptr) << "a folder";
  EXPECT_STREQ(LastLoadError(), "is a folder, not a file");
  EXPECT_EQ(OpenDataFile(".\\WAV\\Se01.wav", nullptr), nullptr) << "no mode";
}

// The words for a failed open: whether the file was to be read or written decides which.
TEST(FileErrorReason, TellsMissingUnreadableAndUnwritableApart) {
  ScratchFolder folder;
  fs::create_directory("GDF");
  // The error number is passed in, so no real failure has to be provoked. Only GDF exists, which
  // is why the same ENOENT blames the file in one row and the folder in another. The words in
  // brackets are the system's own text for the error and depend on platform and locale.
  const struct {
    const char* path;
    int error;
    bool writing;
    const char* reason;
  } cases[] = {
      {"GDF/1-01.GD", ENOENT, false, "no such file in GDF/ (looked for 1-01.GD in any case)"},
      {"GDF/1-01.GD", ENOENT, true, "no such file in GDF/ (looked for 1-01.GD in any case)"},
      {"WAV/00.wav", ENOENT, false, "no such folder WAV/ (looked for WAV in any case)"},
      {"GDF/1-01.GD", EACCES, false, "cannot be read (Permission denied)"},
      {"GDF/1-01.GD", EACCES, true, "cannot be written (Permission denied)"},
      {"GDF/1-01.GD", EROFS, true, "cannot be written (Read-only file system)"},
      {"GDF/1-01.GD", EIO, false, "cannot be read (Input/output error)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileErrorReason(c.path, c.error, c.writing), c.reason)
        << c.path << ", errno " << c.error << (c.writing ? ", writing" : ", reading");
  }
}

TEST(ReadWholeFile, ReadsEverythingUpToTheLimit) {
  ScratchFolder folder;
  const Bytes content = {1, 2, 3, 4, 5};
  WriteFile("f", content);
  // Starts with other contents to show that the read replaces the buffer and does not append to
  // it.
  Bytes bytes = {9, 9};
  ASSERT_TRUE(ReadWholeFile("f", bytes, 5)) << "a file exactly at the limit";
  EXPECT_EQ(bytes, content);
  EXPECT_FALSE(ReadWholeFile("f", bytes, 4)) << "a file over the limit";
  EXPECT_TRUE(bytes.empty()) << "nothing kept from a refused file";
  EXPECT_FALSE(ReadWholeFile("missing", bytes, 100)) << "missing";
  fs::create_directory("d");
  EXPECT_FALSE(ReadWholeFile("d", bytes, 100)) << "a folder";
  WriteFile("empty", {});
  // Success with an empty buffer: only the return value tells an empty file from a failed read.
  EXPECT_TRUE(ReadWholeFile("empty", bytes, 100)) << "an empty file";
  EXPECT_TRUE(bytes.empty());
}

// The resolver keeps folder listings; a file added, removed or renamed after a listing was read
// must be seen at once, whether the listing was read just now or long after the folder last
// changed.
TEST(ResolveDataPath, SeesFolderChangesMadeAfterAListingWasRead) {
  ScratchFolder folder;
  fs::create_directory("GDF");
  WriteFile("GDF/old.gd", {1});
  // Gives plain text for the comparisons; "(refused)" matches none of the expected paths.
  const auto resolve = [](const char* name) {
    const auto path = ResolveDataPath(name);
    return path ? path->generic_string() : std::string("(refused)");
  };

  // Both passes need the same starting state, which is why the loop removes the files it added
  // before it ends.
  for (const bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "listing read long after the last change" : "listing read at once");
    // File times can be coarse, so a change made right after a listing was read may leave the
    // folder's time as it was. The pause covers the opposite case, a listing read when the last
    // change is well past.
    if (settled) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(resolve(".\\GDF\\OLD.GD"), "GDF/old.gd") << "read the listing";
    // A name that is not found keeps the spelling of the request, so NEW.GD in capitals means that
    // no file was seen.
    EXPECT_EQ(resolve(".\\GDF\\NEW.GD"), "GDF/NEW.GD") << "not there yet";

    WriteFile("GDF/new.gd", {2});
    EXPECT_EQ(resolve(".\\GDF\\NEW.GD"), "GDF/new.gd") << "added after the listing";
    // A rename leaves the number of entries unchanged, so counting them would not reveal it.
    fs::rename("GDF/new.gd", "GDF/New.gd");
    EXPECT_EQ(resolve(".\\GDF\\NEW.GD"), "GDF/New.gd") << "renamed to another case";
    // 'E' (0x45) sorts before 'e' (0x65), so NEw.gd now wins over New.gd, which is still there.
    WriteFile("GDF/NEw.gd", {3});
    EXPECT_EQ(resolve(".\\GDF\\NEW.GD"), "GDF/NEw.gd") << "a spelling earlier in byte order";
    fs::remove("GDF/NEw.gd");
    fs::remove("GDF/New.gd");
    EXPECT_EQ(resolve(".\\GDF\\NEW.GD"), "GDF/NEW.GD") << "removed again";
  }

  // Another folder of the same name elsewhere has its own listing.
  const fs::path first = fs::current_path();
  fs::create_directories("other/GDF");
  WriteFile("other/GDF/Mine.gd", {4});
  // The relative name GDF now means another folder, so a listing remembered under that name alone
  // would give the wrong files.
  fs::current_path("other");
  EXPECT_EQ(resolve(".\\GDF\\mine.gd"), "GDF/Mine.gd") << "the other folder's file";
  EXPECT_EQ(resolve(".\\GDF\\OLD.GD"), "GDF/OLD.GD") << "not the first folder's";
  fs::current_path(first);
  // Mine.gd exists only in the other folder, so here the request keeps its own spelling.
  EXPECT_EQ(resolve(".\\GDF\\mine.gd"), "GDF/mine.gd") << "and back";
}

}  // namespace
