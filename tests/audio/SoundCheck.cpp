// Reading and measuring the disk driver's output; see SoundCheck.h.

#include "SoundCheck.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

// Turns a raw sample dump into mono floats and measures level, audible extent and pitch on them.
// ReadMixedOutput produces the samples; the measuring functions keep no state, so they can run in
// any order on the whole signal or a part of it. AudibleSpan gets its levels from Rms, and its
// indexes can cut out the part to pass on.
MixedOutput ReadMixedOutput(const std::filesystem::path& file, int rate, SDL_AudioFormat format,
                            int channels) {
  MixedOutput output{rate, {}};
  std::ifstream in(file, std::ios::binary);
  if (!in || channels <= 0) return output;
  const std::vector<char> raw((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
  switch (format) {
    case AUDIO_U8:
    case AUDIO_S8:
    case AUDIO_S16SYS:
    case AUDIO_S32SYS:
    case AUDIO_F32SYS:
      break;
    default:
      return output;
  }
  const std::size_t width = SDL_AUDIO_BITSIZE(format) / 8;
  auto sample = [&](const char* p) -> float {
    switch (format) {
      case AUDIO_U8:
        // Unsigned silence is 128, so 0 becomes -1 and 255 becomes about 0.992.
        return (static_cast<std::uint8_t>(*p) - 128) / 128.0f;
      case AUDIO_S8:
        return static_cast<std::int8_t>(*p) / 128.0f;
      case AUDIO_S16SYS: {
        std::int16_t v;
        std::memcpy(&v, p, 2);
        return v / 32768.0f;
      }
      case AUDIO_S32SYS: {
        std::int32_t v;
        std::memcpy(&v, p, 4);
        return static_cast<float>(v / 2147483648.0);
      }
      case AUDIO_F32SYS: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
      }
      default:
        return 0;
    }
  };
  const std::size_t frameBytes = width * static_cast<std::size_t>(channels);
  output.samples.reserve(raw.size() / frameBytes);
  // An incomplete frame at the end of the file is dropped.
  for (std::size_t at = 0; at + frameBytes <= raw.size(); at += frameBytes) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) sum += sample(&raw[at + c * width]);
    output.samples.push_back(sum / static_cast<float>(channels));
  }
  return output;
}

double Rms(std::span<const float> samples) {
  if (samples.empty()) return 0;
  double sum = 0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

Span AudibleSpan(const MixedOutput& output, double threshold) {
  // 441 samples at 44100 Hz. A rate below 100 gives 0, which the loop condition rejects because
  // the step would never advance.
  const auto window = static_cast<std::size_t>(output.rate / 100);
  Span span;
  bool found = false;
  for (std::size_t at = 0; window > 0 && at + window <= output.samples.size(); at += window) {
    if (Rms(std::span(output.samples).subspan(at, window)) <= threshold) continue;
    if (!found) span.begin = at;
    // One past the last loud window. Quiet windows between loud ones stay inside the span.
    span.end = at + window;
    found = true;
  }
  return span;
}

double ZeroCrossingFrequency(std::span<const float> samples, int rate) {
  constexpr float Hysteresis = 0.02f;
  bool below = false;
  std::size_t first = 0, last = 0, crossings = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // A crossing counts only on going from below -0.02 to above 0.02, so small noise around zero
    // adds none.
    if (samples[i] < -Hysteresis) {
      below = true;
    } else if (below && samples[i] > Hysteresis) {
      below = false;
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  // Crossings enclose one period fewer than their number: at 44100 Hz, crossings at 100, 200 and
  // 300 give 2 * 44100 / 200 = 441 Hz.
  return static_cast<double>(crossings - 1) * rate / static_cast<double>(last - first);
}

double ToneShare(std::span<const float> samples, int rate, double frequency) {
  const std::size_t window =
      std::min<std::size_t>(samples.size(), static_cast<std::size_t>(rate / 20));
  if (window == 0) return 0;
  const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / rate);
  double tonePower = 0, totalPower = 0;
  for (std::size_t at = 0; at + window <= samples.size(); at += window) {
    double previous = 0, beforePrevious = 0, energy = 0;
    for (std::size_t i = at; i < at + window; ++i) {
      const double s = samples[i] + coefficient * previous - beforePrevious;
      beforePrevious = previous;
      previous = s;
      energy += static_cast<double>(samples[i]) * samples[i];
    }
    const double magnitude = previous * previous + beforePrevious * beforePrevious -
                             coefficient * previous * beforePrevious;
    // Scaled to compare with energy: a full-scale sine over 2205 samples has magnitude near 1102.5
    // squared, which gives 1102.5, the same as its energy.
    tonePower += 2.0 * magnitude / static_cast<double>(window);
    totalPower += energy;
  }
  return totalPower > 0 ? tonePower / totalPower : 0;
}
