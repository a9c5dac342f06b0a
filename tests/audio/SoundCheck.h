// Listening to what the mixer wrote: SDL's disk audio driver leaves the raw mixed samples in a
// file; these helpers read it back and measure level, length and frequency.
#pragma once

#include <SDL_audio.h>

#include <cstddef>
#include <filesystem>
#include <span>
#include <vector>

// The mixed output as one channel (the mean of all channels) in -1..1.
struct MixedOutput {
  int rate = 0;
  std::vector<float> samples;

  double Seconds(std::size_t count) const { return static_cast<double>(count) / rate; }
};

// Reads the driver's file in the format the device was opened with (Mix_QuerySpec). Empty when the
// file is missing or the format is not one of U8, S8, S16, S32 or F32 (native order).
MixedOutput ReadMixedOutput(const std::filesystem::path& file, int rate, SDL_AudioFormat format,
                            int channels);

double Rms(std::span<const float> samples);

// The first and last sample of the 10 ms windows whose level is over threshold; empty when none.
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool Empty() const { return end <= begin; }
};
Span AudibleSpan(const MixedOutput& output, double threshold);

// The frequency of a tone from its upward zero crossings (with a little hysteresis).
double ZeroCrossingFrequency(std::span<const float> samples, int rate);

// The share of the signal's power at frequency (Goertzel, over 50 ms windows): 1 for a pure tone
// of that frequency, near 0 for a tone elsewhere.
double ToneShare(std::span<const float> samples, int rate, double frequency);
