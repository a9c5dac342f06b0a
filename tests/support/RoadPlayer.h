// RoadPlayer: a scripted player for whole runs of GameMain on the headless kit. Called before
// every frame (from the frame script), it looks at what the game shows, that is its state and
// its slots, and sets the mouse and the buttons for that frame the way a player would: item 1 of
// the title menu, the story pages, the start button, a sweep across the gauge's bands and the
// finishing click, the finish and next buttons, the epilogue pages, then it waits for the end
// picture to run out and starts again from the title. Every press is a fresh one: after a frame
// with the left button down comes a frame with no button.
//
//   RoadPlayer player;
//   SetFrameScript([&](int) {
//     player.Step();
//     if (player.RoadsPlayed() == 1) SetScriptedKey(ScanEscape, true);
//   });
//   GameMain();
//
// Link the library `road_player`.
#pragma once

class RoadPlayer {
 public:
  // How the player plays the gauge minigame.
  enum class Attempt {
    Success,  // sweeps between the outer bands until the gauge is below 54, then clicks
    TimeUp,   // keeps the mouse still until the time runs out
  };

  explicit RoadPlayer(Attempt attempt = Attempt::Success) : attempt_(attempt) {}

  // Sets the input for the frame about to run.
  void Step();

  // The number of times the end picture has led back to the title since the player began.
  int RoadsPlayed() const { return roads_; }

 private:
  Attempt attempt_;
  int roads_ = 0;
  int previousState_ = -1;
  bool pressedLastFrame_ = false;
  bool sweepLeft_ = false;
};
