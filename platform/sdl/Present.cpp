// The SDL backend's presentation: the back screen shown through the letterboxed texture, and the
// game's 60 Hz frame clock, kept here whatever the display refreshes at.

#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Kit.h"
#include "SdlBackend.h"

namespace {

constexpr int FramesPerSecond = 60;
constexpr std::int64_t NanosecondsPerSecond = 1000000000;

// A frame clock this many frames behind starts again from now instead of racing to catch up.
constexpr std::int64_t MaxLagFrames = 2;

constexpr std::size_t PixelCount = ScreenWidth * ScreenHeight;

// The back screen as last shown; an unchanged screen is neither uploaded nor drawn again.
std::vector<std::uint32_t> Shown(PixelCount);
bool HaveShown = false;

// Tick k of the frame clock falls at ClockStart + k / 60 s, in nanoseconds of the monotonic clock.
std::int64_t ClockStart = 0;
std::int64_t FrameIndex = 0;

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

// The monotonic clock in nanoseconds: the clock the frame clock sleeps on.
std::int64_t MonotonicNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * NanosecondsPerSecond + now.tv_nsec;
}

std::int64_t TickTime(std::int64_t frame) {
  return ClockStart + frame * NanosecondsPerSecond / FramesPerSecond;
}

// Returns at the next tick of the frame clock, asleep until then. The sleep is to the tick's
// absolute time, so neither the frame's own work nor the system's overshoot of a tenth of a
// millisecond shifts the ticks, and the wake-up is only as late as the system makes it.
void AwaitNextTick() {
  const std::int64_t deadline = TickTime(++FrameIndex);
  const std::int64_t now = MonotonicNow();
  if (now >= deadline) {
    if (now - deadline > MaxLagFrames * NanosecondsPerSecond / FramesPerSecond) ResetFrameClock();
    return;
  }
  const timespec tick = {static_cast<time_t>(deadline / NanosecondsPerSecond),
                         static_cast<long>(deadline % NanosecondsPerSecond)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &tick, nullptr) == EINTR) {
  }
}

}  // namespace

void ResetFrameClock() {
  ClockStart = MonotonicNow();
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
