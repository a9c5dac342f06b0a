// What every benchmark program of ours shares: Google Benchmark run with repetitions in random
// order, the best repetition of each benchmark kept, and the rows of the table that bench/run
// prints. Each figure is a ratio to a baseline measured in the same run, so it holds on a shared
// and noisy machine.
//
// A row is one line on standard output: "TABLE", then figure, measured, baseline, ratio, goal and
// result, separated by tabs. Everything else a program says goes to standard error.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

// Collects the time per iteration of every repetition of every benchmark.
class BestTimes : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      const std::string name = run.run_name.str();
      times_[name].push_back(seconds);
      std::fprintf(stderr, "%-48s %12.6f ms  (%lld iterations)\n", name.c_str(), seconds * 1e3,
                   static_cast<long long>(run.iterations));
    }
  }

  // The best time per iteration in seconds, or NaN when the benchmark did not run.
  double Seconds(const std::string& name) const {
    const auto it = times_.find(name);
    if (it == times_.end()) return std::numeric_limits<double>::quiet_NaN();
    return *std::min_element(it->second.begin(), it->second.end());
  }

  // The median over the repetitions, or NaN when the benchmark did not run.
  double Median(const std::string& name) const {
    const auto it = times_.find(name);
    if (it == times_.end()) return std::numeric_limits<double>::quiet_NaN();
    std::vector<double> sorted = it->second;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }

 private:
  std::map<std::string, std::vector<double>> times_;  // seconds per iteration, per repetition
};

// Takes the stand-in data folder from a "--data=<folder>" argument out of the arguments.
inline std::string DataFolder(int& argc, char** argv) {
  std::string folder;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--data=", 7) == 0) {
      folder = argv[i] + 7;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return folder;
}

// Google Benchmark's arguments with our defaults in front (the caller's own come later and win):
// several short repetitions in random order, so that a burst of load elsewhere on the machine
// hits the measured code and its baseline alike.
inline std::vector<char*> BenchArguments(int argc, char** argv, const char* repetitions,
                                         const char* minTime) {
  static std::string reps, time;
  reps = std::string("--benchmark_repetitions=") + repetitions;
  time = std::string("--benchmark_min_time=") + minTime;
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args{argv[0], reps.data(), time.data(), interleave};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  return args;
}

// A time for the table: milliseconds or microseconds, whichever reads better.
inline std::string FormatSeconds(double seconds) {
  char text[32];
  if (seconds != seconds) return "n/a";
  if (seconds >= 1e-3) {
    std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
  }
  return text;
}

inline std::string FormatRatio(double ratio) {
  char text[32];
  if (ratio != ratio) return "n/a";
  std::snprintf(text, sizeof text, ratio < 0.01 ? "%.5f" : "%.3f", ratio);
  return text;
}

// The goal "ratio at most limit" as the table shows it; "-" for a figure without a goal.
inline std::string FormatGoal(double limit) {
  if (!(limit > 0)) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "<= %g", limit);
  return text;
}

// One row: measured / baseline against the goal ratio <= limit (no goal when limit is 0). NaN
// on either side reports the figure as not measured.
inline void PrintRatioRow(const std::string& figure, double measured, double baseline,
                          double limit) {
  const double ratio = measured / baseline;
  const char* result = ratio != ratio   ? "not measured"
                       : !(limit > 0)   ? "info"
                       : ratio <= limit ? "met"
                                        : "MISSED";
  const std::string goal = FormatGoal(limit);
  std::printf("TABLE\t%s\t%s\t%s\t%s\t%s\t%s\n", figure.c_str(), FormatSeconds(measured).c_str(),
              FormatSeconds(baseline).c_str(), FormatRatio(ratio).c_str(), goal.c_str(), result);
  std::fflush(stdout);
}

// A row for a figure that could not be measured in this run, and why.
inline void PrintSkippedRow(const std::string& figure, double limit, const std::string& why) {
  std::printf("TABLE\t%s\t-\t-\t-\t%s\tskipped: %s\n", figure.c_str(), FormatGoal(limit).c_str(),
              why.c_str());
  std::fflush(stdout);
}
