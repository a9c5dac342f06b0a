// The game's frame loop in the real window (the game linked with the SDL backend, as the program
// is), with the time at which each frame's PresentFrame returned. The loop is GameMain's, with a
// clock read after every frame and an end after the given number of seconds; the backend is used
// as it is, so the intervals are exactly the ones a player's frames are shown at.
//
//   frame-timing <warm-up seconds> <measured seconds>
//
// Prints the frame rate and the 99th percentile of the frame interval over the measured seconds
// as rows for bench/run's table ("TABLE", figure, measured, baseline, ratio, goal, result).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Game.h"

namespace {

using Clock = std::chrono::steady_clock;

void PrintRow(const char* figure, const char* measured, const char* baseline, double ratio,
              const char* goal, bool met) {
  std::printf("TABLE\t%s\t%s\t%s\t%.4f\t%s\t%s\n", figure, measured, baseline, ratio, goal,
              met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  const double warmUp = argc > 1 ? std::atof(argv[1]) : 1.0;
  const double measured = argc > 2 ? std::atof(argv[2]) : 10.0;

  SetLogEnabled(0);
  SetWindowTitle("Tessivane trial version");
  if (InitPlatform() == -1) return 2;
  SetCursorVisible(1);
  SelectDrawTarget(BackScreen);
  const Clock::time_point start = Clock::now();
  std::vector<double> presents;  // seconds since the end of the warm-up
  while (PumpMessages() == 0 && IsKeyHeld(ScanEscape) == 0 && QuitRequested == 0) {
    RunFrame();
    const double t = std::chrono::duration<double>(Clock::now() - start).count() - warmUp;
    if (t >= 0) presents.push_back(t);
    if (t >= measured) break;
  }
  ShutdownPlatform();
  if (presents.size() < 3) {
    std::fprintf(stderr, "frame-timing: the game ended after %zu measured frames\n",
                 presents.size());
    return 1;
  }

  std::vector<double> intervals;
  for (std::size_t i = 1; i < presents.size(); ++i)
    intervals.push_back(presents[i] - presents[i - 1]);
  const double fps = static_cast<double>(intervals.size()) / (presents.back() - presents.front());
  std::vector<double> sorted = intervals;
  std::sort(sorted.begin(), sorted.end());
  const auto percentile = [&](double p) {
    return sorted[std::min(sorted.size() - 1,
                           static_cast<std::size_t>(std::ceil(p * sorted.size())) - 1)];
  };
  const double p99 = percentile(0.99);
  std::fprintf(stderr,
               "frame-timing: %zu frames over %.3f s: %.3f fps; interval min %.3f ms, median "
               "%.3f ms, p99 %.3f ms, max %.3f ms\n",
               intervals.size(), presents.back() - presents.front(), fps, sorted.front() * 1e3,
               percentile(0.5) * 1e3, p99 * 1e3, sorted.back() * 1e3);

  char fpsText[32], p99Text[32];
  std::snprintf(fpsText, sizeof fpsText, "%.2f fps", fps);
  std::snprintf(p99Text, sizeof p99Text, "%.3f ms", p99 * 1e3);
  PrintRow("program: frames per second over 10 s / 60 Hz", fpsText, "60 fps", fps / 60.0,
           "60 +- 0.5 fps", std::fabs(fps - 60.0) <= 0.5);
  PrintRow("program: frame interval, 99th percentile / 18 ms", p99Text, "18 ms", p99 / 0.018, "< 1",
           p99 < 0.018);
  return 0;
}
