// The files the road of this edition loads, and what the game does when each cannot be loaded:
// which loads quit (and where that leaves the game) and which go on (and which slots then hold
// -1). One row per load that matters: a file loaded again later, where a failure has another
// outcome, has a row for that later load too.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Kit.h"
#include "RoadPlayer.h"
#include "WholeRun.h"

enum class FileKind {
  Blanked,    // header-blanked bitmap, loaded through LoadGdImage
  Plain,      // plain picture, loaded as stored
  Companion,  // the "_a" alpha companion beside a picture, read as stored
  Sound,
};

// When a test damages the file.
enum class DamageTime {
  AtStart,       // before the program starts
  OnResults,     // in the first frame of the results screen, after the intro's loads
  OnEndPicture,  // in the first frame of the end picture, before the return to the title
};

// Where a load that quits leaves the game; GoesOn for a load that goes on.
enum class QuitStage {
  GoesOn,
  TitleAtBoot,     // GameState StateTitle, nothing completed
  TitleAfterRoad,  // GameState StateTitle, one ending counted
  Story,           // StateStory, CurrentMinigame 3, the click's sound played
  Intro,           // StateGameIntro, SubState still 2: the minigame was never loaded
  MinigameSet,     // StateGameIntro, SubState 0: LoadMinigame had begun
  Epilogue,        // StateEpilogue, the results click's sound played
  EndPicture,      // StateEndPicture, SubState 0
};

enum class SlotTable { Backdrop, Scene, Minigame };

// The slots that hold a file's picture while GameState is state.
struct Watch {
  SlotTable table = SlotTable::Backdrop;
  int first = 0;
  int count = 0;  // 0: no watch
  int state = 0;
};

struct RoadLoad {
  const char* file;  // relative to the data folder: "GDF/1-01.GD", "WAV/00.wav"
  FileKind kind;
  DamageTime time;
  QuitStage stage;
  Watch watches[2];
  RoadPlayer::Attempt attempt = RoadPlayer::Attempt::Success;
};

// Every row, pictures first, then sounds.
std::span<const RoadLoad> RoadLoads();

// The game's name of a file of the data folder: "WAV/00.wav" is ".\WAV\00.wav".
std::string GameName(const char* file);

// A name for a test case: the file and the time, letters, digits and underscores only.
std::string CaseName(const RoadLoad& load);

// ---------------------------------------------------------------------------------------------
// Watching slots during a run
// ---------------------------------------------------------------------------------------------

// The handle in the i-th slot of a watch.
std::int32_t WatchedHandle(const Watch& watch, int i);

// "the backdrop", "scene slot 6", "minigame slot 27".
std::string WatchName(const Watch& watch);

// What a watch saw over the frames its state lasted.
struct Sightings {
  int frames = 0;  // frames in the watched state
  int failed = 0;  // slot sightings holding -1
  int live = 0;    // slot sightings holding a loaded picture
  int asBare = 0;  // of those, pictures whose pixels are those of the reference given
};

// Counts what the watch's slots hold now, if the game is in the watched state; the pictures are
// compared with the reference, where one is given.
void Look(const Watch& watch, Sightings& seen, const Picture* reference = nullptr);

// A companion's picture decoded from its own file alone, as stored (a header-blanked one with its
// "BM" put back), without the companion's alpha; false when it cannot be decoded.
bool DecodeWithoutCompanion(const RoadLoad& companion, Picture& picture);

// ---------------------------------------------------------------------------------------------
// Damage
// ---------------------------------------------------------------------------------------------

enum class Damage {
  Missing,
  Garbage,      // bytes of chance, as many as the file had
  Truncated,    // the first half of the file
  Empty,        // no bytes at all
  OtherFormat,  // a PNG for a header-blanked file or a sound, a blanked bitmap for a plain one
};

const char* DamageName(Damage damage);

// The bytes that replace the file, from the intact set, or nothing when it is to be removed.
std::optional<std::vector<std::uint8_t>> DamagedBytes(const RoadLoad& load, Damage damage,
                                                      const FolderFiles& set);
