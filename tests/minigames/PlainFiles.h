// A check for the data-backed tests: a plain picture file that went through the blanked-bitmap
// loader begins with two blanks afterwards, so none may.
#pragma once

#include <cstdio>
#include <string>

#include "DemoData.h"
#include "Platform.h"

// The plain pictures of the stand-in set whose first two bytes are blanks, separated by spaces.
inline std::string BlankedPlainFiles() {
  std::string blanked;
  for (const DemoPicture& picture : DemoPictures()) {
    if (picture.kind != PictureKind::Plain) continue;
    const std::string name = std::string(".\\GDF\\") + picture.name;
    std::FILE* file = OpenDataFile(name.c_str(), "rb");
    if (file == nullptr) continue;
    char start[2] = {0, 0};
    const bool read = std::fread(start, 1, 2, file) == 2;
    std::fclose(file);
    if (read && start[0] == ' ' && start[1] == ' ') blanked += name + " ";
  }
  return blanked;
}
