// State and helpers shared by the files of the SDL backend: the window and its renderer, what
// the player has done to the window, and the hooks between events, input and presentation.
#pragma once

#include <SDL.h>

// The window, its renderer and what has happened to them.
struct BackendState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* frame = nullptr;  // 640x480 streaming texture holding the last shown back screen
  bool closed = false;           // the window has been closed: PumpMessages gives -1 from now on
  bool minimised = false;        // minimised or hidden
  bool focusLost = false;        // another window has the keyboard
  bool redrawNeeded = false;     // the window lost its contents (exposed, resized)
  bool uploadNeeded = true;      // the texture no longer matches the last shown back screen
};

extern BackendState Backend;

// ---------------------------------------------------------------------------------------------
// Events (Events.cpp)
// ---------------------------------------------------------------------------------------------

// Handles every pending event without blocking.
void DrainEvents();

// True while the window is minimised, hidden or without focus (and not closed).
bool InBackground();

// Blocks on events while the program is in the background; true when it had to wait.
bool WaitWhileInBackground();

// ---------------------------------------------------------------------------------------------
// Input (Input.cpp)
// ---------------------------------------------------------------------------------------------

// A key or button went down: it counts as held for the next frame even if released at once.
void NoteKeyDown(SDL_Scancode scancode);
void NoteButtonDown(Uint8 button);

// Called once per frame by PumpMessages: the presses since the last frame become this frame's.
void LatchInput();

// Forgets every press (at start and shutdown).
void ResetInput();

// ---------------------------------------------------------------------------------------------
// Presentation (Present.cpp)
// ---------------------------------------------------------------------------------------------

// Restarts the 60 Hz schedule from now (at start and after a pause or a wait).
void ResetFrameClock();

// Shows the last presented frame again when the window has lost its contents.
void RedrawIfNeeded();

// Forgets the last shown frame, so that the next PresentFrame uploads and shows the back screen.
void ResetPresentation();
