// Whole runs of the program on the headless kit (see WholeRun.h).

#include "WholeRun.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Game.h"
#include "Headless.h"

RunLog PlayWholeRun(const RunPlan& plan) {
  ResetHeadless();
  SeedRandom(1);
  RunLog log;
  RoadPlayer player(plan.attempt);
  SetFrameScript([&](int frame) {
    // Only the first sighting is kept, and it is taken before the player acts, so the number is
    // that of the frames presented when the flag was already set.
    if (QuitRequested != 0 && log.quitSeenAt < 0) log.quitSeenAt = frame;
    player.Step();
    log.roads = player.RoadsPlayed();
    // The hook runs before Escape is pressed for the last road, so it still sees that road's
    // return to the title.
    if (plan.beforeFrame) plan.beforeFrame(frame);
    if (log.roads >= plan.roads) SetScriptedKey(ScanEscape, true);
    if (frame >= plan.frameLimit) {
      log.hitFrameLimit = true;
      CloseScriptedWindow();
    }
  });
  log.exitCode = GameMain();
  // The script holds references to log, player and plan, so it must be gone before this function
  // returns. Escape is released so that it does not stay held after the run.
  SetFrameScript(nullptr);
  SetScriptedKey(ScanEscape, false);
  log.frames = PresentCount();
  return log;
}

bool EndedAfterQuitFrame(const RunLog& log) {
  // Seen at 1 with 1 frame presented is true; with 2 presented a frame ran after the quit. The
  // lower bound rules out -1, a quit never seen, and a quit before any frame.
  return log.quitSeenAt >= 1 && log.quitSeenAt == log.frames;
}

FolderFiles ReadFolderFiles(const std::filesystem::path& folder) {
  FolderFiles files;
  std::error_code code;
  // A folder that cannot be opened gives an empty map, and an error while advancing ends the walk
  // with the files read so far.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, code);
       !code && it != std::filesystem::recursive_directory_iterator(); it.increment(code)) {
    if (!it->is_regular_file()) continue;
    std::vector<std::uint8_t> bytes(it->file_size());
    std::ifstream in(it->path(), std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // After a short read only the bytes that arrived are kept, not the zeros the buffer was filled
    // with.
    if (std::size_t(in.gcount()) != bytes.size()) bytes.resize(std::size_t(in.gcount()));
    files[std::filesystem::relative(it->path(), folder).generic_string()] = std::move(bytes);
  }
  return files;
}

std::vector<std::string> FolderDifferences(const FolderFiles& expected, const FolderFiles& actual) {
  std::vector<std::string> lines;
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) {
      lines.push_back(name + ": gone");
      continue;
    }
    const std::vector<std::uint8_t>& now = found->second;
    if (now.size() != bytes.size()) {
      lines.push_back(name + ": " + std::to_string(bytes.size()) + " bytes became " +
                      std::to_string(now.size()));
      continue;
    }
    if (now == bytes) continue;
    // The sizes are equal and the contents differ by now, so both iterators point at a real byte.
    // Only the first difference is reported.
    const auto [was, is] = std::mismatch(bytes.begin(), bytes.end(), now.begin());
    std::ostringstream line;
    // The offset is written before the switch to hexadecimal and so stays decimal; the casts print
    // numbers instead of characters.
    line << name << ": byte " << (was - bytes.begin()) << " is 0x" << std::hex << int(*is)
         << ", not 0x" << int(*was);
    lines.push_back(line.str());
  }
  for (const auto& [name, bytes] : actual) {
    if (!expected.count(name)) lines.push_back(name + ": new file");
  }
  return lines;
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The number follows the six characters of the tag; stol skips the blanks before it and stops
    // at the unit.
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}
