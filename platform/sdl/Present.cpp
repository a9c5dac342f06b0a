// The SDL backend's presentation: the back screen shown through the letterboxed texture, and the
// game's 60 Hz frame clock, kept here whatever the display refreshes at.

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "Kit.h"
#include "SdlBackend.h"

namespace {

constexpr int FramesPerSecond = 60;

// A frame clock this many frames behind starts again from now instead of racing to catch up.
constexpr Uint64 MaxLagFrames = 2;

constexpr std::size_t PixelCount = ScreenWidth * ScreenHeight;

// The back screen as last shown; an unchanged screen is neither uploaded nor drawn again.
std::vector<std::uint32_t> Shown(PixelCount);
bool HaveShown = false;

// Tick k of the frame clock falls at ClockStart + k * frequency / 60.
Uint64 ClockStart = 0;
Uint64 FrameIndex = 0;

// Draws the texture into the window, bars black, and shows it.
void Render() {
  SDL_SetRenderDrawColor(Backend.renderer, 0, 0, 0, 255);
  SDL_RenderClear(Backend.renderer);
  SDL_RenderCopy(Backend.renderer, Backend.frame, nullptr, nullptr);
  SDL_RenderPresent(Backend.renderer);
  Backend.redrawNeeded = false;
}

// Shows the back screen when it differs from what the window shows.
void ShowBackScreen() {
  const std::uint32_t* pixels = BackScreenPixels();
  const std::size_t bytes = PixelCount * sizeof(std::uint32_t);
  if (HaveShown && !Backend.uploadNeeded && std::memcmp(pixels, Shown.data(), bytes) == 0) {
    RedrawIfNeeded();
    return;
  }
  std::memcpy(Shown.data(), pixels, bytes);
  HaveShown = true;
  SDL_UpdateTexture(Backend.frame, nullptr, pixels, ScreenWidth * sizeof(std::uint32_t));
  Backend.uploadNeeded = false;
  Render();
}

Uint64 TickTime(Uint64 frame) {
  return ClockStart + frame * SDL_GetPerformanceFrequency() / FramesPerSecond;
}

// Returns at the next tick of the frame clock, asleep until then. The ticks are fixed times, so
// the system's sleep overshooting by a tenth of a millisecond never adds up from frame to frame.
void AwaitNextTick() {
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 deadline = TickTime(++FrameIndex);
  Uint64 now = SDL_GetPerformanceCounter();
  if (now >= deadline) {
    if (now - deadline > MaxLagFrames * frequency / FramesPerSecond) ResetFrameClock();
    return;
  }
  while (now < deadline) {
    std::this_thread::sleep_for(
        std::chrono::nanoseconds((deadline - now) * 1000000000 / frequency));
    now = SDL_GetPerformanceCounter();
  }
}

}  // namespace

void ResetFrameClock() {
  ClockStart = SDL_GetPerformanceCounter();
  FrameIndex = 0;
}

void RedrawIfNeeded() {
  if (Backend.redrawNeeded && HaveShown && Backend.renderer != nullptr) Render();
}

void ResetPresentation() {
  HaveShown = false;
  Backend.uploadNeeded = true;
}

// ---------------------------------------------------------------------------------------------
// Kit operations
// ---------------------------------------------------------------------------------------------

int PresentFrame() {
  if (Backend.window == nullptr || Backend.closed) return 0;
  ShowBackScreen();
  DrainEvents();
  if (WaitWhileInBackground()) return 0;
  AwaitNextTick();
  return 0;
}
