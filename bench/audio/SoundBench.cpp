// How long PlayAudio takes to return, for long streamed files and a short effect, against
// decoding the same file whole with Mix_LoadWAV (what a naive PlayAudio would do). The device is
// SDL's disk driver writing to /dev/null, so the mixer thread runs as it would with a sound card.

#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>  // setenv, mkdtemp

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <random>
#include <string>

#include "SoundFiles.h"
#include "sdl/audio/Audio.h"

namespace {

namespace fs = std::filesystem;

// Something like music: a few drifting partials and a little noise, so that the encoders spend
// realistic bit rates on it.
SampledSound MakeMusic(double seconds, int rate) {
  SampledSound sound{rate, 2, {}};
  const auto frames = static_cast<std::size_t>(seconds * rate);
  sound.samples.resize(frames * 2);
  std::mt19937 random(42);
  std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double base = 220.0 * std::pow(2.0, std::floor(t * 2.0) / 12.0 - std::floor(t / 6.0));
    double value = 0;
    for (int k = 1; k <= 4; ++k) value += std::sin(2 * std::numbers::pi * base * k * t) / (k * 5.0);
    sound.samples[2 * i] = static_cast<float>(value) + noise(random);
    sound.samples[2 * i + 1] = static_cast<float>(value * 0.8) + noise(random);
  }
  return sound;
}

struct File {
  const char* label;
  const char* name;  // the game's name, in the working directory
};

const File Files[] = {
    {"ogg_3min", ".\\long_ogg.wav"},
    {"wav_3min", ".\\long_pcm.wav"},
    {"mp3_3min", ".\\long_mp3.wav"},
    {"wav_short", ".\\short_pcm.wav"},
};

std::string HostPath(const char* name) {
  return std::string(name + 2);
}  // drop ".\"

void PlayAudioReturns(benchmark::State& state, const File& file) {
  for (auto _ : state) {
    if (PlayAudio(file.name) != 0) state.SkipWithError("PlayAudio failed");
  }
  PlayAudio(nullptr);  // stops it
}

void DecodeWhole(benchmark::State& state, const File& file) {
  const std::string path = HostPath(file.name);
  for (auto _ : state) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) state.SkipWithError("Mix_LoadWAV failed");
    Mix_FreeChunk(chunk);
  }
}

// Keeps every run's time so that main can print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With --benchmark_repetitions, the median stands for the benchmark.
      const bool aggregate = run.run_type == Run::RT_Aggregate;
      if (run.error_occurred || (aggregate && run.aggregate_name != "median")) continue;
      times[run.run_name.str()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;  // microseconds, by benchmark name
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string folder = (fs::temp_directory_path() / "tessivane-sound-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return 1;
  const fs::path previous = fs::current_path();
  fs::current_path(folder);

  std::fprintf(stderr, "writing the files...\n");
  const SampledSound music = MakeMusic(180.0, 44100);
  WriteBytes(HostPath(Files[0].name), EncodeOggVorbis(music));
  WriteBytes(HostPath(Files[1].name), EncodeWave(music, WaveEncoding::Pcm16));
  WriteBytes(HostPath(Files[2].name), EncodeMpeg(music, true));
  WriteBytes(HostPath(Files[3].name),
             EncodeWave(MakeTone(660, 0.5, 22050, 1), WaveEncoding::Pcm16));
  for (const File& f : Files) {
    std::fprintf(stderr, "  %-10s %9ju bytes\n", f.label, fs::file_size(HostPath(f.name)));
  }

  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  if (!OpenAudio()) {
    std::fprintf(stderr, "the disk audio driver did not open\n");
    return 1;
  }
  for (const File& f : Files) {
    benchmark::RegisterBenchmark((std::string("PlayAudio/") + f.label).c_str(), PlayAudioReturns, f)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("DecodeWhole/") + f.label).c_str(), DecodeWhole, f)
        ->Unit(benchmark::kMicrosecond);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  CloseAudio();

  std::printf("\n%-10s %14s %16s %10s\n", "file", "PlayAudio us", "whole decode us", "ratio");
  for (const File& f : Files) {
    const auto play = reporter.times.find(std::string("PlayAudio/") + f.label);
    const auto whole = reporter.times.find(std::string("DecodeWhole/") + f.label);
    if (play == reporter.times.end() || whole == reporter.times.end()) continue;
    std::printf("%-10s %14.1f %16.1f %9.0fx\n", f.label, play->second, whole->second,
                whole->second / play->second);
  }
  fs::current_path(previous);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  benchmark::Shutdown();
  return 0;
}
