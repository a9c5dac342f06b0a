// A fresh working folder for loader and state tests, and tiny picture files to put in it: 2 by 2
// bitmaps of one colour, stored blanked ("  " in place of "BM") or plain, so that a test can
// tell from a loaded picture's colour which file went into which slot.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Kit.h"

// Makes a temporary folder with GDF/ and WAV/, works in it, and removes it again.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessivane-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    std::filesystem::create_directory(root_ / "GDF");
    std::filesystem::create_directory(root_ / "WAV");
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

// The host path of a game name such as ".\GDF\1-01.GD", relative to the working folder.
inline std::filesystem::path HostPath(const std::string& gameName) {
  std::string s = gameName;
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  if (s.rfind("./", 0) == 0) s.erase(0, 2);
  return s;
}

// A 2 by 2, 24-bit, bottom-up Windows bitmap of one colour (0xRRGGBB), beginning with "BM".
inline std::vector<std::uint8_t> BitmapBytes(std::uint32_t colour) {
  std::vector<std::uint8_t> b(70, 0);
  auto put32 = [&b](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, 70);   // file size
  put32(10, 54);  // pixel data offset
  put32(14, 40);  // info header size
  put32(18, 2);   // width
  put32(22, 2);   // height
  b[26] = 1;      // planes
  b[28] = 24;     // bits per pixel
  put32(34, 16);  // image size: two rows of 6 bytes padded to 8
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 2; ++x) {
      const std::size_t at = 54 + row * 8 + x * 3;
      b[at] = static_cast<std::uint8_t>(colour);
      b[at + 1] = static_cast<std::uint8_t>(colour >> 8);
      b[at + 2] = static_cast<std::uint8_t>(colour >> 16);
    }
  }
  return b;
}

inline void WriteFileBytes(const std::filesystem::path& path,
                           const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A colour of its own for every file name, never black, so no pixel is transparent.
inline std::uint32_t NameColour(const std::string& gameName) {
  std::uint32_t h = 2166136261u;
  for (char c : gameName) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return (h & 0xFFFFFFu) | 0x010101u;
}

// Writes a 2 by 2 picture of the name's colour, blanked or plain.
inline void WritePicture(const std::string& gameName, bool blanked) {
  std::vector<std::uint8_t> bytes = BitmapBytes(NameColour(gameName));
  if (blanked) bytes[0] = bytes[1] = ' ';
  WriteFileBytes(HostPath(gameName), bytes);
}

// The colour of a loaded picture's top-left pixel, 0xRRGGBB, or 0xFFFFFFFF for no picture.
inline std::uint32_t HandleColour(ImageHandle handle) {
  const Picture* picture = FindPicture(handle);
  if (picture == nullptr || picture->pixels.empty()) return 0xFFFFFFFFu;
  return picture->pixels[0] & 0xFFFFFFu;
}

// Every picture the road of this edition loads (scenes 1, 2, 3, 5 and 6 with the gauge
// minigame), with whether it is stored blanked.
struct RoadFile {
  const char* name;
  bool blanked;
};

inline std::vector<RoadFile> RoadFiles() {
  std::vector<RoadFile> files;
  for (const char* name : {"1-01",  "1-02",  "1-03",  "1-04",  "1-05",  "1-06",  "1-07",  "1-08",
                           "1-10",  "1-11",  "1-12",  "1-m",   "2-01",  "2-02",  "3-06",  "3-07",
                           "3-08",  "3-09",  "3-10",  "3-11",  "3-12",  "200",   "G1-01", "G1-02",
                           "G1-03", "G1-04", "G1-05", "G1-06", "G1-07", "G1-10", "G1-11"}) {
    files.push_back({name, true});
  }
  for (const char* name :
       {"1-09", "1-13", "ma1", "ma2", "ma3", "ma4", "ma5", "ma6", "ma7", "ma8"}) {
    files.push_back({name, false});
  }
  return files;
}

inline std::string GdfName(const std::string& stem) {
  return ".\\GDF\\" + stem + ".GD";
}

// Writes every road picture into the working folder's GDF/.
inline void WriteRoadFiles() {
  for (const RoadFile& file : RoadFiles()) WritePicture(GdfName(file.name), file.blanked);
}

inline void RemoveGameFile(const std::string& gameName) {
  std::error_code ignored;
  std::filesystem::remove(HostPath(gameName), ignored);
}
