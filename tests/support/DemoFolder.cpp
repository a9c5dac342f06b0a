// DemoFolder: copies the master stand-in set made at build time (TESSIVANE_DEMO_MASTER) into a
// fresh temporary folder, or writes the set there itself when the master is missing.

#include "DemoFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <system_error>

#include "DemoData.h"

#ifndef TESSIVANE_DEMO_MASTER
#define TESSIVANE_DEMO_MASTER ""
#endif

namespace {

// Both subfolders must exist before anything is copied, so a half-made master copies nothing. A
// copy that fails midway also returns false and can leave files in target, which the constructor
// clears away.
bool CopyMaster(const std::filesystem::path& master, const std::filesystem::path& target) {
  std::error_code code;
  for (const char* sub : {"GDF", "WAV"}) {
    if (!std::filesystem::is_directory(master / sub, code)) return false;
  }
  for (const char* sub : {"GDF", "WAV"}) {
    std::filesystem::copy(master / sub, target / sub, std::filesystem::copy_options::recursive,
                          code);
    if (code) return false;
  }
  return true;
}

}  // namespace

DemoFolder::DemoFolder() {
  std::error_code code;
  previous_ = std::filesystem::current_path(code);
  // mkdtemp replaces the six X's inside this buffer, so pattern holds the real folder name
  // afterwards.
  std::string pattern = (std::filesystem::temp_directory_path(code) / "tessivane-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "DemoFolder: cannot create a temporary folder from " << pattern;
    // path_ stays empty here, which the destructor takes to mean that there is no folder to
    // remove.
    return;
  }
  path_ = pattern;
  if (!CopyMaster(TESSIVANE_DEMO_MASTER, path_)) {
    // Clears what a broken copy left, so the set is written into a folder with no remains of the
    // master.
    std::filesystem::remove_all(path_ / "GDF", code);
    std::filesystem::remove_all(path_ / "WAV", code);
    std::string error;
    if (!WriteDemoData(path_, error)) ADD_FAILURE() << "DemoFolder: " << error;
  }
  std::filesystem::current_path(path_, code);
  if (code) ADD_FAILURE() << "DemoFolder: cannot enter " << path_ << ": " << code.message();
}

DemoFolder::~DemoFolder() {
  std::error_code code;
  // Leaves the folder before deleting it. Errors go into code, so a failed cleanup neither throws
  // nor fails the test.
  if (!previous_.empty()) std::filesystem::current_path(previous_, code);
  if (!path_.empty()) std::filesystem::remove_all(path_, code);
}

// ".\GDF\1-01.GD" becomes "./GDF/1-01.GD", then "GDF/1-01.GD" under path_. An absolute name would
// replace path_ in the join.
std::filesystem::path DemoFolder::Resolve(std::string_view name) const {
  std::string relative(name);
  for (char& ch : relative) {
    if (ch == '\\') ch = '/';
  }
  if (relative.rfind("./", 0) == 0) relative.erase(0, 2);
  return path_ / relative;
}

bool DemoFolder::Remove(std::string_view name) {
  std::error_code code;
  // remove also returns false for a file that does not exist, so removing a missing name is
  // reported as a failure.
  if (!std::filesystem::remove(Resolve(name), code)) {
    ADD_FAILURE() << "DemoFolder: cannot remove " << name;
    return false;
  }
  return true;
}

bool DemoFolder::Overwrite(std::string_view name, std::span<const std::uint8_t> bytes) {
  // Removed first, so that a file the game keeps open or a copy sharing storage stays intact.
  const std::filesystem::path target = Resolve(name);
  std::error_code code;
  std::filesystem::remove(target, code);
  std::ofstream file(target, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Closing flushes the buffer, so the test below catches a late write error as well as a failed
  // open.
  file.close();
  if (!file) {
    ADD_FAILURE() << "DemoFolder: cannot write " << name;
    return false;
  }
  return true;
}

bool DemoFolder::Overwrite(std::string_view name, std::string_view bytes) {
  return Overwrite(name, std::span<const std::uint8_t>(
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}
