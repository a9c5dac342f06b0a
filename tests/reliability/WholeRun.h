// Whole runs of the program on the headless kit: GameMain from the boot frame on, with the
// scripted player at the mouse, until the player has played the roads asked for, the game has
// quit, or a frame limit has passed. Also the files of a data folder and the process's memory,
// for the checks around such runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RoadPlayer.h"

struct RunPlan {
  RoadPlayer::Attempt attempt = RoadPlayer::Attempt::Success;
  int roads = 1;  // Escape is held once the player has played this many roads
  // Called before every frame, after the player has set the input, with the frames presented.
  std::function<void(int frame)> beforeFrame;
  int frameLimit = 5000;  // the window is closed after this many frames, whatever happened
};

struct RunLog {
  int exitCode = 0;
  int frames = 0;       // frames presented
  int roads = 0;        // roads the player finished
  int quitSeenAt = -1;  // frames presented when QuitRequested was first seen set, or -1
  bool hitFrameLimit = false;
};

// Resets the headless kit and runs GameMain once as planned. The game's globals are left as they
// are: those of a fresh program at the start of a test (the test main resets them), or those of
// the last run for a test that plays more than one.
RunLog PlayWholeRun(const RunPlan& plan);

// The game has quit in the frame that set QuitRequested: the flag was first seen after the last
// frame presented, and no frame ran after it.
bool EndedAfterQuitFrame(const RunLog& log);

// Every regular file below folder by its path relative to it, with its bytes.
using FolderFiles = std::map<std::string, std::vector<std::uint8_t>>;
FolderFiles ReadFolderFiles(const std::filesystem::path& folder);

// The differences between two snapshots of a folder, one line each (empty when they are equal).
std::vector<std::string> FolderDifferences(const FolderFiles& expected, const FolderFiles& actual);

// The process's resident memory in KiB (VmRSS of /proc/self/status), or -1.
long ResidentKiB();

// Whether this build runs under AddressSanitizer, whose quarantine holds freed memory back.
constexpr bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}
