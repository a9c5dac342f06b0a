// Driving the game frame by frame the way a player does: put the mouse somewhere, hold or release
// the buttons, run one frame.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Game.h"
#include "Headless.h"

// One frame with the mouse at (x, y) and the given buttons held.
inline void Frame(int x, int y, int buttons = 0) {
  SetScriptedMouse(x, y);
  SetScriptedButtons(buttons);
  RunFrame();
}

// A frame with the left button down (a fresh press if the frame before had none).
inline void PressFrame(int x, int y) {
  Frame(x, y, ButtonLeft);
}

// Points inside the buttons and menu items of the road's screens.
constexpr int TitleItemX = 143;
inline int TitleItemY(int item) {
  return 299 + 40 * (item - 1) + 20;
}
constexpr int RulesX = 320, RulesY = 270;            // rules button at (243, 250), 153 x 39
constexpr int StartX = 320, StartY = 326;            // start button at (243, 307)
constexpr int MovedStartX = 540, MovedStartY = 440;  // start button after the rules, (471, 421)
constexpr int FinishX = 590, FinishY = 455;  // finish and next button at (553, 436), 77 x 39

// The sounds played since the last ClearKitCalls, without the gauge's band sounds.
inline std::vector<std::string> SoundsWithoutBands() {
  std::vector<std::string> sounds = SoundsPlayed();
  std::erase_if(sounds, [](const std::string& s) {
    return s == ".\\WAV\\G2-01.wav" || s == ".\\WAV\\G2-02.wav";
  });
  return sounds;
}

// Runs frames with the mouse still until the state changes or the limit passes; the frames run.
inline int RunUntilStateLeaves(int state, int limit, int x = 0, int y = 0) {
  int frames = 0;
  while (GameState == state && frames < limit) {
    Frame(x, y);
    ++frames;
  }
  return frames;
}
