// A stand-in for the game on the real backend, for the tests and for measuring.
//   sdl_kit_loop hold <title>     opens the window and runs the game's loop over an unchanging
//                                 screen until the window is closed or Escape is held
//   sdl_kit_loop measure <title>  presents 600 changing frames, then 600 unchanged ones, and
//                                 prints the frame rate and the CPU used by each run

#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>

#include "Kit.h"
#include "Platform.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Presents frames; changing paints a moving band so that every frame differs from the last.
void Measure(const char* label, bool changing) {
  constexpr int Frames = 600;
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  const double cpuStart = CpuSeconds();
  const Uint64 start = SDL_GetPerformanceCounter();
  int presented = 0;
  for (; presented < Frames && PumpMessages() == 0; ++presented) {
    std::uint32_t* screen = BackScreenPixels();
    if (changing) {
      std::memset(screen, 0, ScreenWidth * ScreenHeight * sizeof(std::uint32_t));
      const int band = presented % (ScreenHeight - 16);
      for (int y = band; y < band + 16; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) screen[y * ScreenWidth + x] = 0x00FF8040u + x;
      }
    }
    PresentFrame();
  }
  const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
  const double cpu = CpuSeconds() - cpuStart;
  std::printf("%s: %d frames in %.3f s = %.3f fps, CPU %.1f %% of a core\n", label, presented,
              seconds, presented / seconds, 100.0 * cpu / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sdl_kit_loop hold|measure <title>\n");
    return 2;
  }
  SetWindowTitle(argv[2]);
  if (InitPlatform() == -1) return 1;
  SelectDrawTarget(BackScreen);
  if (std::strcmp(argv[1], "measure") == 0) {
    Measure("changing screen", true);
    Measure("unchanged screen", false);
  } else {
    while (PumpMessages() == 0 && IsKeyHeld(ScanEscape) == 0) {
      ClearDrawTarget();
      PresentFrame();
    }
  }
  ShutdownPlatform();
  return 0;
}
