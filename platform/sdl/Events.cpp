// The SDL backend's events: closing, minimising and focus, the pause while in the background,
// and the kit's calls that pump events (PumpMessages, WaitMilliseconds).

#include "Kit.h"
#include "SdlBackend.h"

namespace {

void HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      Backend.closed = true;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      Backend.minimised = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      Backend.minimised = false;
      Backend.redrawNeeded = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Backend.focusLost = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      Backend.focusLost = false;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      Backend.redrawNeeded = true;
      break;
    default:
      break;
  }
}

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      Backend.closed = true;
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    case SDL_KEYDOWN:
      NoteKeyDown(event.key.keysym.scancode);
      break;
    case SDL_MOUSEBUTTONDOWN:
      NoteButtonDown(event.button.button);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      Backend.uploadNeeded = true;
      Backend.redrawNeeded = true;
      break;
    default:
      break;
  }
}

// Milliseconds from now until a performance-counter time, rounded up; 0 once it has passed.
Uint32 MillisecondsUntil(Uint64 end) {
  const Uint64 now = SDL_GetPerformanceCounter();
  if (now >= end) return 0;
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  return static_cast<Uint32>(((end - now) * 1000 + frequency - 1) / frequency);
}

}  // namespace

void DrainEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}

bool InBackground() {
  return Backend.window != nullptr && !Backend.closed && (Backend.minimised || Backend.focusLost);
}

bool WaitWhileInBackground() {
  bool waited = false;
  while (InBackground()) {
    waited = true;
    SDL_Event event;
    if (SDL_WaitEvent(&event) != 0) {
      HandleEvent(event);
      DrainEvents();
    } else {
      SDL_Delay(10);  // the queue failed; do not spin on it
    }
    RedrawIfNeeded();
  }
  if (waited) ResetFrameClock();
  return waited;
}

// ---------------------------------------------------------------------------------------------
// Kit operations
// ---------------------------------------------------------------------------------------------

int PumpMessages() {
  if (Backend.window == nullptr) return -1;
  DrainEvents();
  WaitWhileInBackground();
  RedrawIfNeeded();
  LatchInput();
  return Backend.closed ? -1 : 0;
}

int WaitMilliseconds(int ms) {
  if (Backend.window == nullptr) return 0;
  const Uint64 end = SDL_GetPerformanceCounter() +
                     static_cast<Uint64>(ms > 0 ? ms : 0) * SDL_GetPerformanceFrequency() / 1000;
  DrainEvents();
  while (!Backend.closed) {
    if (WaitWhileInBackground()) continue;
    RedrawIfNeeded();
    const Uint32 remaining = MillisecondsUntil(end);
    if (remaining == 0) break;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(remaining)) != 0) {
      HandleEvent(event);
      DrainEvents();
    }
  }
  // The game's frames go on at 60 Hz from the end of the wait, not from before it.
  ResetFrameClock();
  return 0;
}
