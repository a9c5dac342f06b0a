// The road's files and what a failed load of each does (see RoadFiles.h).

#include "RoadFiles.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "Game.h"
#include "Kit.h"

namespace {

using Q = QuitStage;
using T = DamageTime;
using K = FileKind;
using S = SlotTable;
// Used by the WAV/11.wav row alone, whose sound needs a run with a time-up; the other rows leave
// the attempt at its default.
constexpr auto TimeUp = RoadPlayer::Attempt::TimeUp;

// clang-format off
const RoadLoad Loads[] = {
  // The title, at boot.
  {"GDF/1-01.GD",   K::Blanked,   T::AtStart,      Q::TitleAtBoot,    {{S::Backdrop, 0, 1, StateTitle}}},
  {"GDF/1-02.GD",   K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 0, 1, StateTitle}}},
  {"GDF/1-03.GD",   K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 1, 1, StateTitle}}},
  {"GDF/1-04.GD",   K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 2, 1, StateTitle}}},
  {"GDF/1-05.GD",   K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 3, 1, StateTitle}}},
  {"GDF/1-06.GD",   K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 4, 1, StateTitle}}},
  {"GDF/1-13.GD",   K::Plain,     T::AtStart,      Q::TitleAtBoot,    {{S::Scene, 5, 1, StateTitle}}},
  // The story.
  {"GDF/2-01.GD",   K::Blanked,   T::AtStart,      Q::Story,          {{S::Backdrop, 0, 1, StateStory}}},
  {"GDF/2-02.GD",   K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 0, 1, StateStory}, {S::Scene, 0, 1, StateEpilogue}}},
  {"GDF/1-m.GD",    K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 1, 1, StateStory}, {S::Scene, 1, 1, StateEpilogue}}},
  {"GDF/3-12.GD",   K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 9, 1, StateStory}, {S::Scene, 6, 1, StateResults}}},
  // The intro and what the results screen will show.
  {"GDF/ma3.GD",    K::Plain,     T::AtStart,      Q::Intro,          {{S::Backdrop, 0, 1, StateGameIntro}}},
  {"GDF/3-06.GD",   K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 0, 1, StateGameIntro}}},
  {"GDF/3-07.GD",   K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 1, 1, StateGameIntro}}},
  {"GDF/3-08.GD",   K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 2, 1, StateGameIntro}}},
  {"GDF/3-08_a.GD", K::Companion, T::AtStart,      Q::GoesOn,         {{S::Scene, 2, 1, StateGameIntro}}},
  {"GDF/3-11.GD",   K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 3, 1, StateGameIntro}}},
  {"GDF/3-09.GD",   K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 4, 1, StateGameIntro}}},
  {"GDF/3-10.GD",   K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 5, 1, StateGameIntro}}},
  {"GDF/1-08.GD",   K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 7, 1, StateResults}}},
  {"GDF/1-07.GD",   K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 8, 6, StateResults}, {S::Minigame, 27, 3, StateMinigame3}}},
  {"GDF/1-11.GD",   K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 15, 1, StateResults}}},
  {"GDF/1-12.GD",   K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 16, 1, StateResults}}},
  {"GDF/1-12_a.GD", K::Companion, T::AtStart,      Q::GoesOn,         {{S::Scene, 16, 1, StateResults}}},
  // The gauge minigame's set and the common tail.
  {"GDF/G1-01.GD",  K::Blanked,   T::AtStart,      Q::MinigameSet,    {{S::Minigame, 0, 1, StateGameIntro}}},
  {"GDF/G1-02.GD",  K::Blanked,   T::AtStart,      Q::MinigameSet,    {{S::Minigame, 1, 1, StateGameIntro}}},
  {"GDF/G1-03.GD",  K::Blanked,   T::AtStart,      Q::MinigameSet,    {{S::Minigame, 2, 1, StateGameIntro}}},
  {"GDF/G1-04.GD",  K::Blanked,   T::AtStart,      Q::MinigameSet,    {{S::Minigame, 3, 1, StateGameIntro}}},
  {"GDF/G1-05.GD",  K::Blanked,   T::AtStart,      Q::MinigameSet,    {{S::Minigame, 4, 1, StateGameIntro}}},
  {"GDF/G1-06.GD",  K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Minigame, 5, 1, StateMinigame3}}},
  {"GDF/G1-07.GD",  K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Minigame, 6, 1, StateMinigame3}}},
  {"GDF/G1-10.GD",  K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Minigame, 7, 1, StateMinigame3}}},
  {"GDF/G1-11.GD",  K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Minigame, 8, 1, StateMinigame3}}},
  {"GDF/1-10.GD",   K::Blanked,   T::AtStart,      Q::MinigameSet,    {{S::Minigame, 25, 1, StateGameIntro}}},
  {"GDF/1-10_a.GD", K::Companion, T::AtStart,      Q::GoesOn,         {{S::Minigame, 25, 1, StateMinigame3}}},
  {"GDF/1-09.GD",   K::Plain,     T::AtStart,      Q::MinigameSet,    {{S::Minigame, 26, 1, StateGameIntro}}},
  // The epilogue and the end picture, once the intro has loaded everything else.
  {"GDF/2-01.GD",   K::Blanked,   T::OnResults,    Q::Epilogue,       {{S::Backdrop, 0, 1, StateEpilogue}}},
  {"GDF/1-09.GD",   K::Plain,     T::OnResults,    Q::EndPicture,     {{S::Backdrop, 0, 1, StateEndPicture}}},
  {"GDF/200.GD",    K::Blanked,   T::AtStart,      Q::GoesOn,         {{S::Scene, 0, 1, StateEndPicture}}},
  // Back to the title after the end picture.
  {"GDF/1-01.GD",   K::Blanked,   T::OnEndPicture, Q::TitleAfterRoad, {{S::Backdrop, 0, 1, StateTitle}}},
  {"GDF/1-13.GD",   K::Plain,     T::OnEndPicture, Q::TitleAfterRoad, {{S::Scene, 5, 1, StateTitle}}},
  // Sounds: silence, and the road goes on.
  {"WAV/00.wav",    K::Sound,     T::AtStart,      Q::GoesOn,         {}},
  {"WAV/01.wav",    K::Sound,     T::AtStart,      Q::GoesOn,         {}},
  {"WAV/02.wav",    K::Sound,     T::AtStart,      Q::GoesOn,         {}},
  {"WAV/G2-01.wav", K::Sound,     T::AtStart,      Q::GoesOn,         {}},
  {"WAV/G2-02.wav", K::Sound,     T::AtStart,      Q::GoesOn,         {}},
  {"WAV/G2-03.wav", K::Sound,     T::AtStart,      Q::GoesOn,         {}},
  {"WAV/G2-04.wav", K::Sound,     T::AtStart,      Q::GoesOn,         {}},
  {"WAV/11.wav",    K::Sound,     T::AtStart,      Q::GoesOn,         {}, TimeUp},
  {"WAV/03.wav",    K::Sound,     T::AtStart,      Q::GoesOn,         {}},
  {"WAV/12.wav",    K::Sound,     T::AtStart,      Q::GoesOn,         {}},
};
// clang-format on

}  // namespace

// The span views a constant array of static storage, so the row pointers that the test cases keep
// stay valid for the whole run.
std::span<const RoadLoad> RoadLoads() {
  return Loads;
}

// Turns a table path into the game's own spelling, so that it can be compared with the sounds
// asked for and the message printed: "WAV/00.wav" becomes ".\WAV\00.wav".
std::string GameName(const char* file) {
  std::string name = std::string(".\\") + file;
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

// Builds a name of letters, digits and underscores, as gtest demands of parameter names:
// "GDF/1-01.GD" becomes "GDF_1_01_GD". Some files have two rows that differ in when the damage
// happens, so the later times add a suffix; without it both rows would give the same test name,
// which gtest rejects.
std::string CaseName(const RoadLoad& load) {
  std::string name;
  for (const char* c = load.file; *c; ++c) {
    // The cast matters because isalnum is undefined for a negative char.
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  switch (load.time) {
    case DamageTime::AtStart:
      break;
    case DamageTime::OnResults:
      name += "_OnResults";
      break;
    case DamageTime::OnEndPicture:
      name += "_OnEndPicture";
      break;
  }
  return name;
}

// Here i counts from watch.first and is not checked, so it must stay below watch.count. The
// backdrop is a single slot and ignores both.
std::int32_t WatchedHandle(const Watch& watch, int i) {
  switch (watch.table) {
    case SlotTable::Backdrop:
      return Backdrop.Handle;
    case SlotTable::Scene:
      return SceneSprites[watch.first + i].Handle;
    case SlotTable::Minigame:
      return MinigameSprites[watch.first + i].Handle;
  }
  return -1;
}

std::string WatchName(const Watch& watch) {
  switch (watch.table) {
    case SlotTable::Backdrop:
      return "the backdrop";
    case SlotTable::Scene:
      return "scene slot " + std::to_string(watch.first);
    case SlotTable::Minigame:
      return "minigame slot " + std::to_string(watch.first);
  }
  return "?";
}

// Meant to be called before each frame, adding to the same Sightings. Frames count once but slots
// count singly: a watch of 6 slots seen in 10 frames gives frames 10 and, if all show a picture,
// live 60, which is why the tests compare with frames times count. The state check is needed
// because different screens reuse the same slots, and a count of 0 marks an unused watch.
void Look(const Watch& watch, Sightings& seen, const Picture* reference) {
  if (watch.count == 0 || GameState != watch.state) return;
  ++seen.frames;
  for (int i = 0; i < watch.count; ++i) {
    const std::int32_t handle = WatchedHandle(watch, i);
    const Picture* picture = FindPicture(handle);
    // Counted apart from live, since a handle may be neither -1 nor that of a loaded picture; it
    // then adds to neither count and the totals fall short.
    if (handle == -1) ++seen.failed;
    if (picture != nullptr) {
      ++seen.live;
      // Width and height are compared as well as pixels, because equal pixel data can belong to
      // pictures of different shape. Without a reference asBare stays 0.
      if (reference != nullptr && picture->width == reference->width &&
          picture->height == reference->height && picture->pixels == reference->pixels) {
        ++seen.asBare;
      }
    }
  }
}

// Decodes the picture a companion belongs to straight from its file, as the reference for Look's
// asBare count. The path is relative, so the data folder must be the working folder. Returns false
// for a name without "_a.", a file too short, or one that does not decode.
bool DecodeWithoutCompanion(const RoadLoad& companion, Picture& picture) {
  std::string file = companion.file;
  const std::size_t suffix = file.rfind("_a.");
  if (suffix == std::string::npos) return false;
  // Removes only "_a" and keeps the dot: "GDF/3-08_a.GD" becomes "GDF/3-08.GD".
  file.erase(suffix, 2);
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  // Also catches a file that could not be opened, which reads as no bytes, before the first two
  // are indexed.
  if (bytes.size() < 2) return false;
  // A header-blanked bitmap lacks its "BM" signature, which is put back in this copy only; the
  // file on disk keeps its blanks.
  if (bytes[0] == ' ' && bytes[1] == ' ') {
    bytes[0] = 'B';
    bytes[1] = 'M';
  }
  return DecodePicture(bytes, picture);
}

// These become part of the test names, so each must be distinct and free of spaces and
// punctuation.
const char* DamageName(Damage damage) {
  switch (damage) {
    case Damage::Missing:
      return "Missing";
    case Damage::Garbage:
      return "Garbage";
    case Damage::Truncated:
      return "Truncated";
    case Damage::Empty:
      return "Empty";
    case Damage::OtherFormat:
      return "OtherFormat";
  }
  return "?";
}

// No value means the file is to be removed, while an empty vector means it is to be overwritten
// with nothing. The set must hold the intact files, including the two named here, because at()
// throws for an absent one.
std::optional<std::vector<std::uint8_t>> DamagedBytes(const RoadLoad& load, Damage damage,
                                                      const FolderFiles& set) {
  constexpr const char* PngFile = "GDF/1-09.GD";
  constexpr const char* BlankedFile = "GDF/1-01.GD";
  const std::vector<std::uint8_t>& original = set.at(load.file);
  switch (damage) {
    case Damage::Missing:
      return std::nullopt;
    case Damage::Garbage: {
      std::uint32_t seed = 2166136261u;  // FNV-1a of the name: the same garbage every run
      for (const char* c = load.file; *c; ++c) seed = (seed ^ std::uint8_t(*c)) * 16777619u;
      // The standard fixes this generator's output for a given seed, so the garbage is the same on
      // every platform too. It keeps the original's length, leaving only the content wrong.
      std::mt19937 random(seed);
      std::vector<std::uint8_t> bytes(original.size());
      for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
      return bytes;
    }
    case Damage::Truncated:
      // The half is rounded down: 5 bytes leave 2.
      return std::vector<std::uint8_t>(original.begin(), original.begin() + original.size() / 2);
    case Damage::Empty:
      return std::vector<std::uint8_t>();
    case Damage::OtherFormat:
      // Blanked pictures and sounds get the plain picture, while plain pictures and companions get
      // the header-blanked one. As 1-09.GD is listed as plain and 1-01.GD as blanked, neither is
      // ever replaced by its own bytes, which would be no damage at all.
      return set.at(load.kind == FileKind::Blanked || load.kind == FileKind::Sound ? PngFile
                                                                                   : BlankedFile);
  }
  return std::nullopt;
}
