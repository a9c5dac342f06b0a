// What the game writes to its data folder, on whole runs: nothing at all when the folder and its
// files are read-only (the header-blanked files are then handed over as stored and fail to load,
// the quit and go-on rules decide the rest, and a quit names the file it could not write), and
// after a run cut off between the two writes
// of a load, which leaves "BM" at the start of a file, the next run loads it and blanks it again.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "DemoData.h"
#include "DemoFolder.h"
#include "Game.h"
#include "Headless.h"
#include "RoadFiles.h"
#include "WholeRun.h"

namespace {

std::string Lower(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// The stand-in set's header-blanked files, as "GDF/<name>".
std::set<std::string> BlankedFiles() {
  std::set<std::string> names;
  for (const DemoPicture& picture : DemoPictures()) {
    if (picture.kind != PictureKind::BlankedBitmap) continue;
    names.insert(std::string("GDF/") + picture.name);
  }
  return names;
}

// ---------------------------------------------------------------------------------------------
// A read-only data folder
// ---------------------------------------------------------------------------------------------

// Makes the folder and everything in it read-only (mode 0555 for folders, 0444 for files), or
// writable again.
void SetWritable(const std::filesystem::path& root, bool writable) {
  namespace fs = std::filesystem;
  std::error_code code;
  const auto folderMode = writable ? fs::perms(0755) : fs::perms(0555);
  const auto fileMode = writable ? fs::perms(0644) : fs::perms(0444);
  fs::permissions(root, folderMode, code);
  for (auto it = fs::recursive_directory_iterator(root, code);
       !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
    fs::permissions(it->path(), it->is_directory() ? folderMode : fileMode, code);
  }
}

// What a run in a read-only folder saw, sent back by the process that made it.
struct ReadOnlyRun {
  char skip[160] = {};  // why the folder could not be made read-only here, or empty
  int exitCode = 0;
  int quitRequested = 0;
  int gameState = 0;
  int currentMinigame = 0;
  int endedAfterQuitFrame = 0;
  int frames = 0;
  int titleFrames = 0;        // frames seen on the title
  int titleBackdropLive = 0;  // of those, frames whose backdrop holds a picture
  int titleSlotsFailed = 0;   // sightings of scene slots 0 to 4 holding -1 on the title
  int titleOverlayLive = 0;   // frames whose quit overlay holds a picture
  char lastSound[64] = {};
  char printed[256] = {};  // what the game printed on stderr
};

// In the child. Permission bits do not stop root, so a root process first becomes the
// unprivileged user "nobody"; then it makes sure that the folder really refuses its writes.
void RunReadOnly(ReadOnlyRun& run) {
  auto skip = [&run](const std::string& why) {
    std::snprintf(run.skip, sizeof run.skip, "%s", why.c_str());
  };
  if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
    return skip(std::string("running as root, and cannot become nobody: ") + std::strerror(errno));
  }
  if (std::FILE* file = OpenDataFile(".\\GDF\\1-01.GD", "rb")) {
    std::fclose(file);
  } else {
    return skip("the unprivileged user cannot read the data folder");
  }
  if (std::FILE* file = OpenDataFile(".\\GDF\\1-02.GD", "r+b")) {
    std::fclose(file);
    return skip("a data file can still be opened for update");
  }
  const int probe = open("GDF/probe", O_CREAT | O_WRONLY, 0644);
  if (probe >= 0) {
    close(probe);
    unlink("GDF/probe");
    return skip("files can still be created in the data folder");
  }

  RunPlan plan;
  plan.roads = 1;
  plan.beforeFrame = [&](int) {
    if (GameState != StateTitle) return;
    ++run.titleFrames;
    if (FindPicture(Backdrop.Handle) != nullptr) ++run.titleBackdropLive;
    for (int k = 0; k < 5; ++k) run.titleSlotsFailed += SceneSprites[k].Handle == -1;
    if (FindPicture(SceneSprites[5].Handle) != nullptr) ++run.titleOverlayLive;
  };
  testing::internal::CaptureStderr();
  const RunLog log = PlayWholeRun(plan);
  std::snprintf(run.printed, sizeof run.printed, "%s",
                testing::internal::GetCapturedStderr().c_str());
  run.exitCode = log.exitCode;
  run.quitRequested = QuitRequested;
  run.gameState = GameState;
  run.currentMinigame = CurrentMinigame;
  run.endedAfterQuitFrame = EndedAfterQuitFrame(log);
  run.frames = log.frames;
  const std::vector<std::string> sounds = SoundsPlayed();
  if (!sounds.empty()) {
    std::snprintf(run.lastSound, sizeof run.lastSound, "%s", sounds.back().c_str());
  }
}

// Runs the game in a child process on the current folder made read-only; false after a failure.
bool PlayReadOnly(const std::filesystem::path& root, ReadOnlyRun& run) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return false;
  }
  SetWritable(root, false);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    ReadOnlyRun mine;
    RunReadOnly(mine);
    const bool sent = write(pipeEnds[1], &mine, sizeof mine) == sizeof mine;
    _exit(sent ? 0 : 1);
  }
  close(pipeEnds[1]);
  bool ok = child > 0;
  if (!ok) ADD_FAILURE() << "fork: " << std::strerror(errno);
  if (ok && read(pipeEnds[0], &run, sizeof run) != sizeof run) {
    ADD_FAILURE() << "the read-only run sent no report: it crashed or was killed";
    ok = false;
  }
  close(pipeEnds[0]);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child &&
      !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    ADD_FAILURE() << "the read-only run ended with status " << status;
    ok = false;
  }
  SetWritable(root, true);
  return ok;
}

// The stand-in set as stored: the header-blanked title backdrop cannot be patched, so it is
// handed over as stored, fails to load, and the quit ends the program after the boot frame.
TEST(ReadOnlyFolder, BlankedBackdropFailsAndTheProgramQuitsAfterTheBootFrame) {
  DemoFolder folder;
  const FolderFiles before = ReadFolderFiles(folder.path());
  ReadOnlyRun run;
  ASSERT_TRUE(PlayReadOnly(folder.path(), run));
  if (run.skip[0] != '\0') GTEST_SKIP() << run.skip;

  EXPECT_EQ(run.exitCode, 1) << "GameMain's result";
  EXPECT_STREQ(run.printed,
               "tessivane: cannot load .\\GDF\\1-01.GD: cannot be written (Permission denied)\n");
  EXPECT_EQ(run.quitRequested, 1) << "QuitRequested";
  EXPECT_EQ(run.gameState, StateTitle) << "GameState";
  EXPECT_TRUE(run.endedAfterQuitFrame) << "the program ends after the failing frame";
  EXPECT_EQ(run.frames, 1) << "frames presented";
  EXPECT_EQ(run.titleBackdropLive, 0) << "the backdrop held -1";
  const std::vector<std::string> differences =
      FolderDifferences(before, ReadFolderFiles(folder.path()));
  EXPECT_TRUE(differences.empty()) << "nothing written:\n" << ::testing::PrintToString(differences);
}

// A title backdrop left with "BM" by a cut-off run loads as it is and cannot be blanked again;
// the title's other blanked pictures fail and go on, the plain quit overlay loads, and the
// story's blanked backdrop fails and quits after the start click's frame.
TEST(ReadOnlyFolder, CutOffBackdropLoadsTheRestGoesOnOrQuitsAsDesigned) {
  DemoFolder folder;
  FolderFiles before = ReadFolderFiles(folder.path());
  std::vector<std::uint8_t> cutOff = before.at("GDF/1-01.GD");
  cutOff[0] = 'B';
  cutOff[1] = 'M';
  ASSERT_TRUE(folder.Overwrite("GDF/1-01.GD", cutOff));
  before["GDF/1-01.GD"] = cutOff;
  ReadOnlyRun run;
  ASSERT_TRUE(PlayReadOnly(folder.path(), run));
  if (run.skip[0] != '\0') GTEST_SKIP() << run.skip;

  EXPECT_EQ(run.exitCode, 1) << "GameMain's result";
  EXPECT_STREQ(run.printed,
               "tessivane: cannot load .\\GDF\\2-01.GD: cannot be written (Permission denied)\n")
      << "the story's backdrop, the first load that quits";
  ASSERT_GT(run.titleFrames, 1) << "the title ran";
  EXPECT_EQ(run.titleBackdropLive, run.titleFrames) << "the backdrop with its \"BM\" loaded";
  EXPECT_EQ(run.titleSlotsFailed, 5 * run.titleFrames) << "the blanked menu pictures hold -1";
  EXPECT_EQ(run.titleOverlayLive, run.titleFrames) << "the plain quit overlay loaded";
  EXPECT_EQ(run.quitRequested, 1) << "QuitRequested";
  EXPECT_EQ(run.gameState, StateStory) << "the start click still sets the story's state";
  EXPECT_EQ(run.currentMinigame, Minigame3) << "and CurrentMinigame";
  EXPECT_STREQ(run.lastSound, ".\\WAV\\00.wav") << "and plays its sound";
  EXPECT_TRUE(run.endedAfterQuitFrame) << "the program ends after the start click's frame";
  const std::vector<std::string> differences =
      FolderDifferences(before, ReadFolderFiles(folder.path()));
  EXPECT_TRUE(differences.empty()) << "nothing written, \"BM\" included:\n"
                                   << ::testing::PrintToString(differences);
}

// ---------------------------------------------------------------------------------------------
// A run cut off between the two writes of a load
// ---------------------------------------------------------------------------------------------

// Renames every file and folder below root to its name in lower case, as data copied through a
// system that folds case may arrive.
void LowerCaseEveryName(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::vector<fs::path> paths;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    paths.push_back(entry.path());
  }
  // The deepest first, so that a folder is renamed after everything in it.
  std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) {
    return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
  });
  for (const fs::path& path : paths) {
    fs::rename(path, path.parent_path() / Lower(path.filename().string()));
  }
}

// Every header-blanked file begins with "BM", as a run cut off in the middle of its load leaves
// it. The next run plays the road with every picture loaded; each file the road loads is blanked
// again and otherwise unchanged, and the files the road never loads keep their "BM". Those it
// loads are exactly the header-blanked rows of the damage table. With every name in lower case
// the game's own openings and the kit's loads still meet in the same files.
class CutOffPatch : public ::testing::TestWithParam<bool> {};

TEST_P(CutOffPatch, NextRunLoadsEveryFileAndBlanksItAgain) {
  const bool lowerCase = GetParam();
  auto key = [lowerCase](const std::string& name) { return lowerCase ? Lower(name) : name; };
  DemoFolder folder;
  FolderFiles stored, cutOff;
  for (auto& [name, bytes] : ReadFolderFiles(folder.path())) {
    stored[key(name)] = bytes;
    if (BlankedFiles().count(name)) {
      ASSERT_TRUE(bytes.size() > 2 && bytes[0] == ' ' && bytes[1] == ' ') << name << " is blanked";
      bytes[0] = 'B';
      bytes[1] = 'M';
      ASSERT_TRUE(folder.Overwrite(name, bytes));
    }
    cutOff[key(name)] = bytes;
  }
  if (lowerCase) LowerCaseEveryName(folder.path());

  std::vector<Sightings> seen(RoadLoads().size() * 2);
  RunPlan plan;
  plan.roads = 1;
  plan.beforeFrame = [&](int) {
    for (std::size_t i = 0; i < RoadLoads().size(); ++i) {
      for (int w = 0; w < 2; ++w) Look(RoadLoads()[i].watches[w], seen[2 * i + w]);
    }
  };
  const RunLog log = PlayWholeRun(plan);
  EXPECT_EQ(log.exitCode, 0) << "GameMain's result";
  EXPECT_EQ(QuitRequested, 0) << "no load failed";
  EXPECT_EQ(log.roads, 1) << "the road ran to the title";
  for (std::size_t i = 0; i < RoadLoads().size(); ++i) {
    for (int w = 0; w < 2; ++w) {
      const Sightings& s = seen[2 * i + w];
      EXPECT_EQ(s.live, s.frames * RoadLoads()[i].watches[w].count)
          << CaseName(RoadLoads()[i]) << ": " << WatchName(RoadLoads()[i].watches[w])
          << " holds its picture";
    }
  }

  std::set<std::string> roadBlanked, blanked, recovered;
  for (const RoadLoad& load : RoadLoads()) {
    if (load.kind == FileKind::Blanked) roadBlanked.insert(key(load.file));
  }
  for (const std::string& name : BlankedFiles()) blanked.insert(key(name));
  const FolderFiles after = ReadFolderFiles(folder.path());
  ASSERT_EQ(after.size(), stored.size()) << "no file created";
  for (const auto& [name, bytes] : stored) {
    const auto now = after.find(name);
    ASSERT_NE(now, after.end()) << name << " is still there";
    if (!blanked.count(name)) {
      EXPECT_EQ(now->second, bytes) << name << " unchanged";
    } else if (now->second == bytes) {
      recovered.insert(name);
    } else {
      EXPECT_EQ(now->second, cutOff.at(name)) << name << " is either blanked again or untouched";
    }
  }
  EXPECT_EQ(recovered, roadBlanked) << "the files blanked again are the road's";
}

INSTANTIATE_TEST_SUITE_P(Names, CutOffPatch, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "InLowerCase" : "AsStored";
                         });

}  // namespace
