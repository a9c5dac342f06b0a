// Whole runs of the game on the stand-in data with one of the road's files damaged: missing,
// replaced by garbage, cut to half its length or to nothing, or replaced by a picture of another
// format. A load that quits ends the program after its frame, in the state it leaves, with exit
// code 1 and one line that names the file and why it failed; a load that goes on leaves slots
// that hold -1, and the road runs on to the title; a sound is silence. Every run writes nothing
// but the two bytes at the start of the header-blanked files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoData.h"
#include "DemoFolder.h"
#include "Game.h"
#include "Headless.h"
#include "RoadFiles.h"
#include "WholeRun.h"

namespace {

// The folder as the game must leave it: every file as it was, but the header-blanked bitmaps of
// the set begin with two blanks, whatever they began with (an empty one is two blanks long).
FolderFiles ExpectedAfterRun(FolderFiles files) {
  for (const DemoPicture& picture : DemoPictures()) {
    if (picture.kind != PictureKind::BlankedBitmap) continue;
    const auto it = files.find(std::string("GDF/") + picture.name);
    if (it == files.end()) continue;
    if (it->second.size() < 2) it->second.resize(2);
    it->second[0] = ' ';
    it->second[1] = ' ';
  }
  return files;
}

int StateOfDamage(DamageTime time) {
  switch (time) {
    case DamageTime::AtStart:
      return StateBoot;
    case DamageTime::OnResults:
      return StateResults;
    case DamageTime::OnEndPicture:
      return StateEndPicture;
  }
  return StateBoot;
}

// ---------------------------------------------------------------------------------------------
// Where a quit leaves the game
// ---------------------------------------------------------------------------------------------

// After a failed backdrop, every scene slot as the common start left it; in the intro the frame
// handler that runs after the click still sets the hover frames of slots 4 and 5.
void ExpectSceneSlotsAsTheCommonStartLeftThem(QuitStage stage) {
  for (int k = 0; k < SceneSlotCount; ++k) {
    const SpriteSlot& slot = SceneSprites[k];
    const bool hover = stage == QuitStage::Intro && (k == 4 || k == 5);
    EXPECT_TRUE(slot.X == 0 && slot.Y == 0 && slot.SrcX == 0 && (hover || slot.SrcY == 0) &&
                slot.Transparent == 1)
        << "scene slot " << k << " as the common start left it";
  }
}

// The line a run that quits on the damaged file prints.
std::string ExpectedMessage(const RoadLoad& load, Damage damage) {
  const std::string file = load.file;
  const std::string reason =
      damage == Damage::Missing
          ? "no such file in GDF/ (looked for " + file.substr(file.rfind('/') + 1) + " in any case)"
          : "not a picture the kit reads (damaged, cut short or of an unknown format)";
  return "tessivane: cannot load " + GameName(load.file) + ": " + reason + "\n";
}

std::string LastSound() {
  const std::vector<std::string> sounds = SoundsPlayed();
  return sounds.empty() ? "" : sounds.back();
}

void ExpectQuitState(const RoadLoad& load, const RunLog& log) {
  const Watch& watch = load.watches[0];
  EXPECT_EQ(WatchedHandle(watch, 0), -1) << WatchName(watch) << " holds the failed load's -1";
  if (watch.table == SlotTable::Backdrop) ExpectSceneSlotsAsTheCommonStartLeftThem(load.stage);
  if (watch.table == SlotTable::Minigame) {
    EXPECT_EQ(MinigameSprites[watch.first].Width, 0) << "the failed row's fields stay unset";
    for (int k = watch.first + 1; k < MinigameSlotCount; ++k) {
      EXPECT_EQ(MinigameSprites[k].Width, 0) << "minigame slot " << k << " is never filled";
    }
  }
  if (watch.table == SlotTable::Scene && watch.first == 5) {
    for (int k = 0; k < 5; ++k) {
      EXPECT_NE(SceneSprites[k].Handle, -1) << "title slot " << k << " loaded before the overlay";
    }
    EXPECT_EQ(SceneSprites[4].Y, 419) << "title slot 4 is complete";
    if (load.stage == QuitStage::TitleAtBoot) {
      EXPECT_EQ(SceneSprites[5].Width, 0) << "the overlay's other fields stay unset";
    }
  }
  switch (load.stage) {
    case QuitStage::GoesOn:
      break;
    case QuitStage::TitleAtBoot:
      EXPECT_EQ(GameState, StateTitle) << "GameState";
      EXPECT_EQ(SubState, 0) << "SubState";
      EXPECT_EQ(log.frames, 1) << "only the boot frame ran";
      break;
    case QuitStage::TitleAfterRoad:
      EXPECT_EQ(GameState, StateTitle) << "GameState";
      EXPECT_EQ(EndingCount, 1) << "the completed ending still counts";
      EXPECT_EQ(UnlockTable[0], 1) << "and unlocks its picture";
      break;
    case QuitStage::Story:
      EXPECT_EQ(GameState, StateStory) << "GameState";
      EXPECT_EQ(CurrentMinigame, Minigame3) << "CurrentMinigame";
      EXPECT_EQ(LastSound(), ".\\WAV\\00.wav") << "the click still plays its sound";
      break;
    case QuitStage::Intro:
      EXPECT_EQ(GameState, StateGameIntro) << "GameState";
      EXPECT_EQ(SubState, 2) << "SubState: the minigame was never loaded";
      break;
    case QuitStage::MinigameSet:
      EXPECT_EQ(GameState, StateGameIntro) << "GameState";
      EXPECT_EQ(SubState, 0) << "SubState: cleared by the minigame loader";
      break;
    case QuitStage::Epilogue:
      EXPECT_EQ(GameState, StateEpilogue) << "GameState";
      EXPECT_EQ(LastSound(), ".\\WAV\\12.wav") << "the click still plays its sound";
      break;
    case QuitStage::EndPicture:
      EXPECT_EQ(GameState, StateEndPicture) << "GameState";
      EXPECT_EQ(SubState, 0) << "SubState";
      EXPECT_EQ(EndingCount, 0) << "no ending counted";
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------------------------

struct DamageCase {
  const RoadLoad* load;
  Damage damage;
};

std::vector<DamageCase> AllCases() {
  std::vector<DamageCase> cases;
  for (const RoadLoad& load : RoadLoads()) {
    for (Damage damage : {Damage::Missing, Damage::Garbage, Damage::Truncated, Damage::Empty,
                          Damage::OtherFormat}) {
      cases.push_back({&load, damage});
    }
  }
  return cases;
}

// Keeps the case's bytes out of the test names that ctest lists.
void PrintTo(const DamageCase& c, std::ostream* out) {
  *out << CaseName(*c.load) << " " << DamageName(c.damage);
}

class DamagedData : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedData, EndsAsDesignedAndWritesOnlyTheBlankedHeaders) {
  ASSERT_EQ(GameState, StateBoot) << "every case starts from a fresh game (the test main's reset)";
  const RoadLoad& load = *GetParam().load;
  const Damage damage = GetParam().damage;
  DemoFolder folder;
  FolderFiles files = ReadFolderFiles(folder.path());
  ASSERT_TRUE(files.count(load.file)) << load.file << " is in the stand-in set";
  const std::optional<std::vector<std::uint8_t>> bytes = DamagedBytes(load, damage, files);

  bool damaged = false;
  auto applyDamage = [&] {
    damaged = true;
    if (bytes) {
      folder.Overwrite(load.file, *bytes);
      files[load.file] = *bytes;
    } else {
      folder.Remove(load.file);
      files.erase(load.file);
    }
  };
  if (load.time == DamageTime::AtStart) applyDamage();

  Picture without;
  const bool bare = load.kind == FileKind::Companion && DecodeWithoutCompanion(load, without);
  ASSERT_EQ(bare, load.kind == FileKind::Companion) << "the picture beside " << load.file;
  Sightings seen[2];
  RunPlan plan;
  plan.attempt = load.attempt;
  plan.beforeFrame = [&](int) {
    if (!damaged && GameState == StateOfDamage(load.time)) applyDamage();
    for (int w = 0; w < 2; ++w) Look(load.watches[w], seen[w], bare ? &without : nullptr);
  };
  testing::internal::CaptureStderr();
  const RunLog log = PlayWholeRun(plan);
  const std::string printed = testing::internal::GetCapturedStderr();

  ASSERT_TRUE(damaged) << "the game reached the point of the damage";
  EXPECT_FALSE(log.hitFrameLimit) << "the run ended by itself, in " << log.frames << " frames";
  ASSERT_FALSE(KitCalls().empty()) << "kit calls";
  EXPECT_EQ(KitCalls().back(), "ShutdownPlatform") << "the kit is shut down last";

  if (load.stage == QuitStage::GoesOn) {
    EXPECT_EQ(log.exitCode, 0) << "GameMain's result";
    EXPECT_EQ(printed, "") << "nothing printed";
    EXPECT_EQ(QuitRequested, 0) << "QuitRequested";
    EXPECT_EQ(log.roads, 1) << "the road ran on to the title";
    EXPECT_EQ(EndingCount, 1) << "EndingCount";
    for (int w = 0; w < 2; ++w) {
      const Watch& watch = load.watches[w];
      if (watch.count == 0) continue;
      const int sightings = seen[w].frames * watch.count;
      EXPECT_GT(seen[w].frames, 0) << WatchName(watch) << " was on screen";
      if (load.kind == FileKind::Companion) {
        EXPECT_EQ(seen[w].live, sightings) << WatchName(watch) << " still shows its picture";
        EXPECT_EQ(seen[w].asBare, sightings) << WatchName(watch) << " as if it had no companion";
      } else {
        EXPECT_EQ(seen[w].failed, sightings) << WatchName(watch) << " holds -1 and draws nothing";
      }
    }
    if (load.kind == FileKind::Sound) {
      const std::vector<std::string> sounds = SoundsPlayed();
      EXPECT_NE(std::find(sounds.begin(), sounds.end(), GameName(load.file)), sounds.end())
          << "the game asked for the damaged sound";
    }
  } else {
    EXPECT_EQ(log.exitCode, 1) << "GameMain's result";
    EXPECT_EQ(printed, ExpectedMessage(load, damage)) << "the one line printed";
    EXPECT_EQ(QuitRequested, 1) << "QuitRequested";
    EXPECT_TRUE(EndedAfterQuitFrame(log))
        << "the program ends after the frame of the failed load: QuitRequested seen after "
        << log.quitSeenAt << " frames, " << log.frames << " frames presented";
    ExpectQuitState(load, log);
  }

  const std::vector<std::string> differences =
      FolderDifferences(ExpectedAfterRun(files), ReadFolderFiles(folder.path()));
  EXPECT_TRUE(differences.empty()) << "the data folder after the run:\n"
                                   << ::testing::PrintToString(differences);
}

INSTANTIATE_TEST_SUITE_P(Road, DamagedData, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                           return CaseName(*info.param.load) + "_" + DamageName(info.param.damage);
                         });

// ---------------------------------------------------------------------------------------------
// The table against the intact data
// ---------------------------------------------------------------------------------------------

// Each row's kind is the stand-in file's.
TEST(DamagedDataTable, KindsAreTheStandInSetsKinds) {
  for (const RoadLoad& load : RoadLoads()) {
    if (load.kind != FileKind::Blanked && load.kind != FileKind::Plain) continue;
    const std::string name = std::string(load.file).substr(4);
    const auto picture = std::find_if(DemoPictures().begin(), DemoPictures().end(),
                                      [&](const DemoPicture& p) { return name == p.name; });
    ASSERT_NE(picture, DemoPictures().end()) << load.file << " is a stand-in picture";
    EXPECT_EQ(picture->kind == PictureKind::BlankedBitmap, load.kind == FileKind::Blanked)
        << load.file << ": header-blanked in the table and in the set alike";
  }
}

// On intact data every watch sees its picture and every sound is asked for, so that the -1 and
// the sounds a damaged run sees come from the damage.
void ExpectIntactRoadFillsTheWatchedSlots(RoadPlayer::Attempt attempt) {
  DemoFolder folder;
  std::vector<Sightings> seen(RoadLoads().size() * 2);
  std::vector<Picture> bare(RoadLoads().size());
  for (std::size_t i = 0; i < RoadLoads().size(); ++i) {
    if (RoadLoads()[i].kind != FileKind::Companion) continue;
    ASSERT_TRUE(DecodeWithoutCompanion(RoadLoads()[i], bare[i])) << RoadLoads()[i].file;
  }
  RunPlan plan;
  plan.attempt = attempt;
  plan.beforeFrame = [&](int) {
    for (std::size_t i = 0; i < RoadLoads().size(); ++i) {
      const Picture* reference = bare[i].pixels.empty() ? nullptr : &bare[i];
      for (int w = 0; w < 2; ++w) Look(RoadLoads()[i].watches[w], seen[2 * i + w], reference);
    }
  };
  const RunLog log = PlayWholeRun(plan);
  ASSERT_EQ(log.roads, 1) << "the road on intact data";
  ASSERT_EQ(QuitRequested, 0) << "nothing failed to load";
  const std::vector<std::string> sounds = SoundsPlayed();
  for (std::size_t i = 0; i < RoadLoads().size(); ++i) {
    const RoadLoad& load = RoadLoads()[i];
    if (load.attempt != attempt) continue;
    if (load.kind == FileKind::Sound) {
      EXPECT_NE(std::find(sounds.begin(), sounds.end(), GameName(load.file)), sounds.end())
          << load.file << " is played on the road";
    }
    for (int w = 0; w < 2; ++w) {
      const Watch& watch = load.watches[w];
      if (watch.count == 0) continue;
      const Sightings& s = seen[2 * i + w];
      EXPECT_GT(s.frames, 0) << CaseName(load) << ": " << WatchName(watch) << " on screen";
      EXPECT_EQ(s.live, s.frames * watch.count)
          << CaseName(load) << ": " << WatchName(watch) << " holds its picture";
      if (load.kind == FileKind::Companion) {
        EXPECT_EQ(s.asBare, 0) << CaseName(load) << ": the companion changes the picture";
      }
    }
  }
}

TEST(DamagedDataTable, IntactRoadWithASuccessFillsTheWatchedSlots) {
  ExpectIntactRoadFillsTheWatchedSlots(RoadPlayer::Attempt::Success);
}

TEST(DamagedDataTable, IntactRoadWithATimeUpFillsTheWatchedSlots) {
  ExpectIntactRoadFillsTheWatchedSlots(RoadPlayer::Attempt::TimeUp);
}

// ---------------------------------------------------------------------------------------------
// Whole folders missing
// ---------------------------------------------------------------------------------------------

// Without GDF/ the title's backdrop fails and the program ends after the boot frame, naming the
// missing folder; without WAV/ every sound is silence and the road runs to the title.
TEST(MissingFolder, PicturesQuitAfterTheBootFrame) {
  DemoFolder folder;
  std::filesystem::remove_all(folder.path() / "GDF");
  testing::internal::CaptureStderr();
  const RunLog log = PlayWholeRun(RunPlan{});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tessivane: cannot load .\\GDF\\1-01.GD: no such folder GDF/ (looked for GDF in any "
            "case)\n");
  EXPECT_EQ(log.exitCode, 1) << "GameMain's result";
  EXPECT_EQ(QuitRequested, 1) << "QuitRequested";
  EXPECT_EQ(GameState, StateTitle) << "GameState";
  EXPECT_EQ(log.frames, 1) << "frames presented";
  EXPECT_TRUE(EndedAfterQuitFrame(log)) << "the program ends after the boot frame";
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "GDF")) << "nothing created";
}

TEST(MissingFolder, SoundsAreSilenceAndTheRoadGoesOn) {
  DemoFolder folder;
  std::filesystem::remove_all(folder.path() / "WAV");
  testing::internal::CaptureStderr();
  const RunLog log = PlayWholeRun(RunPlan{});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing printed";
  EXPECT_EQ(log.exitCode, 0) << "GameMain's result";
  EXPECT_EQ(QuitRequested, 0) << "QuitRequested";
  EXPECT_EQ(log.roads, 1) << "the road ran on to the title";
  EXPECT_EQ(EndingCount, 1) << "EndingCount";
  EXPECT_GE(SoundsPlayed().size(), 9u) << "the game still asked for its sounds";
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "WAV")) << "nothing created";
}

}  // namespace
