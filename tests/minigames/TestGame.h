// Helpers for the tests of the minigames and the menus: a fresh game and a fresh kit, so that
// the cases of one table start alike, and the clicks and frames a player would make.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Game.h"
#include "Headless.h"

// Every game variable back to its start-up value (all zero) and a fresh headless kit.
inline void ResetGame() {
  ResetHeadless();
  ResetGameData();
}

// One frame with the mouse at (x, y) and the given buttons held.
inline void FrameWith(int x, int y, int buttons) {
  SetScriptedMouse(x, y);
  SetScriptedButtons(buttons);
  RunFrame();
}

// A left click at (x, y): one frame pressed, one released.
inline void ClickAt(int x, int y) {
  FrameWith(x, y, ButtonLeft);
  FrameWith(x, y, 0);
}

// A fresh empty working folder for the life of the object, so that every picture load fails.
class EmptyFolder {
 public:
  EmptyFolder() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessivane-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
      std::filesystem::current_path(path_);
    }
  }
  ~EmptyFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  EmptyFolder(const EmptyFolder&) = delete;
  EmptyFolder& operator=(const EmptyFolder&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// Whether a handle names a picture that is loaded now.
inline bool IsLoaded(ImageHandle handle) {
  return FindPicture(handle) != nullptr;
}

// Whether the picture behind handle is the picture of the named file (loaded afresh, through
// the blanked-bitmap loader or as a plain picture).
inline bool SamePicture(ImageHandle handle, const char* name, bool blanked) {
  // Loaded first: a new picture may move the store, and with it the pictures found before.
  const ImageHandle fresh = blanked ? LoadGdImage(name) : LoadImageFile(name);
  const Picture* shown = FindPicture(handle);
  const Picture* file = FindPicture(fresh);
  return shown != nullptr && file != nullptr && shown->width == file->width &&
         shown->height == file->height && shown->pixels == file->pixels;
}

// Moves a data file out of the game's sight for the life of the object.
class HiddenFile {
 public:
  explicit HiddenFile(const char* name) {
    if (auto path = ResolveDataPath(name)) {
      path_ = *path;
      hidden_ = path_;
      hidden_ += ".hidden";
      std::error_code ignored;
      std::filesystem::rename(path_, hidden_, ignored);
    }
  }
  ~HiddenFile() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::rename(hidden_, path_, ignored);
  }
  HiddenFile(const HiddenFile&) = delete;
  HiddenFile& operator=(const HiddenFile&) = delete;

 private:
  std::filesystem::path path_;
  std::filesystem::path hidden_;
};
