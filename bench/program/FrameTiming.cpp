// The game's frame loop in the real window (the game linked with the SDL backend, as the program
// is), with the time at which each frame's PresentFrame returned. The loop is GameMain's, with a
// clock read after every frame and an end after the given number of seconds; the backend is used
// as it is, so the intervals are exactly the ones a player's frames are shown at.
//
//   frame-timing <warm-up seconds> <measured seconds>
//
// Right after the game, the floor: a bare loop that only sleeps to absolute 60 Hz deadlines, as
// many ticks as the game had frames, timed the same way. Its 99th percentile is the machine's own
// wake-up jitter under the same load, and the game's is judged as a ratio to it.
//
// Prints the frame rate and the 99th percentile of the frame interval over the measured seconds
// as rows for bench/run's table ("TABLE", figure, measured, baseline, ratio, goal, result).

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Game.h"

namespace {

using Clock = std::chrono::steady_clock;

// The interval of the 99th percentile may be this many times the floor's.
constexpr double FloorGoal = 1.1;

// Seconds from a start to now on the clock both loops are timed with.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The intervals between consecutive times, sorted.
std::vector<double> SortedIntervals(const std::vector<double>& times) {
  std::vector<double> intervals;
  for (std::size_t i = 1; i < times.size(); ++i) intervals.push_back(times[i] - times[i - 1]);
  std::sort(intervals.begin(), intervals.end());
  return intervals;
}

// The nearest-rank percentile p (0 to 1) of sorted values.
double Percentile(const std::vector<double>& sorted, double p) {
  const auto rank = static_cast<std::size_t>(std::ceil(p * sorted.size()));
  return sorted[std::min(sorted.size() - 1, rank > 0 ? rank - 1 : 0)];
}

void PrintSummary(const char* what, const std::vector<double>& times,
                  const std::vector<double>& sorted) {
  std::fprintf(stderr,
               "frame-timing: %s: %zu intervals over %.3f s: %.3f per second; interval min %.3f "
               "ms, median %.3f ms, p99 %.3f ms, max %.3f ms\n",
               what, sorted.size(), times.back() - times.front(),
               static_cast<double>(sorted.size()) / (times.back() - times.front()),
               sorted.front() * 1e3, Percentile(sorted, 0.5) * 1e3, Percentile(sorted, 0.99) * 1e3,
               sorted.back() * 1e3);
}

// The floor: the times of `ticks` wake-ups of a loop that does nothing but sleep to absolute
// 60 Hz deadlines on the monotonic clock.
std::vector<double> FloorWakeUps(std::size_t ticks) {
  constexpr std::int64_t NanosecondsPerSecond = 1000000000;
  timespec origin;
  clock_gettime(CLOCK_MONOTONIC, &origin);
  const std::int64_t first = origin.tv_sec * NanosecondsPerSecond + origin.tv_nsec;
  const Clock::time_point start = Clock::now();
  std::vector<double> wakeUps;
  wakeUps.reserve(ticks);
  for (std::size_t k = 1; k <= ticks; ++k) {
    const std::int64_t deadline = first + static_cast<std::int64_t>(k) * NanosecondsPerSecond / 60;
    const timespec at = {static_cast<time_t>(deadline / NanosecondsPerSecond),
                         static_cast<long>(deadline % NanosecondsPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
    wakeUps.push_back(SecondsSince(start));
  }
  return wakeUps;
}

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
    const double t = SecondsSince(start) - warmUp;
    if (t >= 0) presents.push_back(t);
    if (t >= measured) break;
  }
  ShutdownPlatform();
  if (presents.size() < 3) {
    std::fprintf(stderr, "frame-timing: the game ended after %zu measured frames\n",
                 presents.size());
    return 1;
  }
  const std::vector<double> wakeUps = FloorWakeUps(presents.size());

  const std::vector<double> game = SortedIntervals(presents);
  const std::vector<double> bare = SortedIntervals(wakeUps);
  PrintSummary("game", presents, game);
  PrintSummary("floor", wakeUps, bare);
  const double fps = static_cast<double>(game.size()) / (presents.back() - presents.front());
  const double p99 = Percentile(game, 0.99);
  const double floorP99 = Percentile(bare, 0.99);

  char fpsText[32], p99Text[32], floorText[32], goalText[32];
  std::snprintf(fpsText, sizeof fpsText, "%.2f fps", fps);
  std::snprintf(p99Text, sizeof p99Text, "%.3f ms", p99 * 1e3);
  std::snprintf(floorText, sizeof floorText, "%.3f ms", floorP99 * 1e3);
  std::snprintf(goalText, sizeof goalText, "<= %.1f", FloorGoal);
  PrintRow("program: frames per second over 10 s / 60 Hz", fpsText, "60 fps", fps / 60.0,
           "60 +- 0.5 fps", std::fabs(fps - 60.0) <= 0.5);
  PrintRow("program: frame interval, 99th percentile / floor's 99th percentile", p99Text, floorText,
           p99 / floorP99, goalText, p99 / floorP99 <= FloorGoal);
  return 0;
}
