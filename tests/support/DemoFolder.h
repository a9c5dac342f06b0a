// DemoFolder: a fresh working folder holding the whole stand-in data set (GDF/ and WAV/) for one
// test. It becomes the current directory for the test's lifetime, so the game finds its files
// by its own relative names (".\GDF\1-01.GD"). Link the library `demo_folder`.
//
//   DemoFolder folder;                          // created, filled, made current
//   folder.Remove("GDF/1-13.GD");               // a missing file
//   folder.Overwrite("GDF/1-09.GD", "junk");    // a damaged one
//
// Failures (no temporary folder, a copy that fails) are reported as GoogleTest failures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

class DemoFolder {
 public:
  // Creates a unique temporary folder, fills it with the stand-in set and makes it current.
  DemoFolder();
  // Restores the previous current directory and removes the folder with everything in it.
  ~DemoFolder();
  DemoFolder(const DemoFolder&) = delete;
  DemoFolder& operator=(const DemoFolder&) = delete;

  // The folder's absolute path.
  const std::filesystem::path& path() const { return path_; }

  // name is relative to the folder, with "/" or "\" and an optional leading ".\" (the game's own
  // names work too). Remove deletes the file; Overwrite replaces its content (creating it if
  // needed). Both return false, after a GoogleTest failure, when they cannot.
  bool Remove(std::string_view name);
  bool Overwrite(std::string_view name, std::span<const std::uint8_t> bytes);
  bool Overwrite(std::string_view name, std::string_view bytes);

 private:
  std::filesystem::path Resolve(std::string_view name) const;

  std::filesystem::path path_;
  std::filesystem::path previous_;
};
