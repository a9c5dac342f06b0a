// Sound synthesis, and the choice of encoder for every stand-in sound (the encoders themselves
// are in SoundEncoders.cpp).

#include "Sounds.h"

#include <algorithm>
#include <cmath>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr double Pi = 3.14159265358979323846;
// EncodeSound passes this to both MpegStream and MpegWave, so the rate written in the WAVE header
// agrees with the frames behind it.
constexpr int MpegBitrate = 96;  // kbit/s, constant

// ---------------------------------------------------------------------------------------------
// Synthesis
// ---------------------------------------------------------------------------------------------

double Note(int semitonesFromA4) {
  // Twelve semitones double the frequency: Note(0) is 440 Hz, Note(12) is 880 Hz and Note(3) is
  // about 523 Hz. Negative steps go below A4.
  return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

SoundClip Silence(int rate, int channels, double seconds) {
  SoundClip clip;
  clip.rate = rate;
  clip.channels = channels;
  // The cast drops a partial frame before the channels are multiplied in, so a stereo clip holds
  // only whole left and right pairs. Half a second at 22050 Hz gives 11025 frames.
  clip.samples.assign(std::size_t(seconds * rate) * channels, 0.0f);
  return clip;
}

// Adds a struck tone: partials at the given ratios with falling weights, a 4 ms attack and an
// exponential decay; pan 0 is the left channel, 1 the right.
void Strike(SoundClip& clip, double start, double length, double frequency, double amplitude,
            double decay, std::initializer_list<double> ratios, double pan = 0.5) {
  const int first = int(start * clip.rate);
  const int count = int(length * clip.rate);
  // Frames, not samples: the loop stops here, so a tone longer than the clip is cut instead of
  // written past its end. Only the end is checked, so start must not be negative.
  const int frames = int(clip.samples.size()) / clip.channels;
  for (int i = 0; i < count && first + i < frames; ++i) {
    const double t = double(i) / clip.rate;
    // The attack rises linearly, and decay is the time in seconds in which the tone falls to 1/e,
    // about 37 percent.
    double envelope = std::min(1.0, t / 0.004) * std::exp(-t / decay);
    // This fade is tied to length, not to the clip's end, so start + length has to fit the clip
    // for it to be heard in full.
    envelope *= std::min(1.0, (length - t) / 0.01);  // no click at the end
    double value = 0;
    double weight = 1;
    for (double ratio : ratios) {
      // Keep frequency * ratio below half the sample rate, or the partial folds back to a wrong
      // pitch. Note(27) with ratio 4.2 is about 8790 Hz, under the 11025 Hz limit of a 22050 Hz
      // clip.
      value += weight * std::sin(2 * Pi * frequency * ratio * t);
      weight *= 0.5;
    }
    value *= amplitude * envelope;
    if (clip.channels == 1) {
      clip.samples[first + i] += float(value);
    } else {
      // Square roots keep the summed power of both sides constant as pan moves; 0.5 gives each
      // side about 0.707. A pan outside 0 to 1 would produce NaN. Mono clips ignore it.
      clip.samples[2 * (first + i)] += float(value * std::sqrt(1 - pan));
      clip.samples[2 * (first + i) + 1] += float(value * std::sqrt(pan));
    }
  }
}

// Adds filtered noise (a paper swish or the body of a click).
void Noise(SoundClip& clip, double start, double length, double amplitude, double smoothing,
           unsigned seed) {
  const int first = int(start * clip.rate);
  const int count = int(length * clip.rate);
  const int frames = int(clip.samples.size()) / clip.channels;
  double low = 0, lower = 0;
  for (int i = 0; i < count && first + i < frames; ++i) {
    // Unsigned arithmetic wraps by definition, so the same seed gives the same noise on each run.
    seed = seed * 1664525u + 1013904223u;
    // Dropping the low 8 bits, the least random ones in this kind of generator, leaves 24 bits,
    // mapped to -1 up to just below 1.
    const double white = (seed >> 8) / double(1 << 24) * 2 - 1;
    // Two one-pole low-pass filters in series; their difference keeps a band between slow drift
    // and hiss. With smoothing at 0 or 1 both hold the same value and the noise vanishes.
    low += (white - low) * smoothing;
    lower += (low - lower) * smoothing;
    const double t = double(i) / count;
    // A squared sine starts and ends near zero and peaks halfway, so the swish needs no separate
    // fades.
    const double envelope = std::sin(Pi * t) * std::sin(Pi * t);
    const double value = (low - lower) * amplitude * envelope * 4;
    for (int c = 0; c < clip.channels; ++c)
      clip.samples[(first + i) * clip.channels + c] += float(value);
  }
}

// Scales the clip so that its loudest sample reaches peak.
SoundClip Normalised(SoundClip clip, double peak = 0.8) {
  // One peak is taken over all channels, so the stereo balance survives. Overlapping tones may sum
  // beyond 1 before this step, and quiet clips are scaled up as well.
  float top = 0;
  for (float s : clip.samples) top = std::max(top, std::fabs(s));
  // A silent clip stays as it is; dividing by zero would fill it with NaN.
  if (top > 0) {
    for (float& s : clip.samples) s = float(s * peak / top);
  }
  return clip;
}

// Frequency ratios for Strike, each partial half as strong as the one before. An initializer_list
// only refers to its array, which lives as long as the program here; a list returned from a
// function would dangle.
const std::initializer_list<double> Bell = {1.0, 2.0, 3.0, 4.2};
const std::initializer_list<double> Mallet = {1.0, 4.0};
const std::initializer_list<double> Brass = {1.0, 2.0, 3.0, 4.0, 5.0};

// 00: a bright two-note chime (confirm).
SoundClip MakeConfirm() {
  SoundClip clip = Silence(22050, 1, 0.5);
  Strike(clip, 0.00, 0.45, Note(15), 0.5, 0.15, Bell);
  Strike(clip, 0.07, 0.43, Note(22), 0.5, 0.18, Bell);
  return Normalised(clip);
}

// 01: a short wooden countdown beep.
SoundClip MakeCountdownBeep() {
  SoundClip clip = Silence(22050, 1, 0.25);
  Strike(clip, 0.0, 0.25, Note(12), 0.7, 0.07, Mallet);
  return Normalised(clip);
}

// 02: a quick rising arpeggio (go!).
SoundClip MakeGo() {
  SoundClip clip = Silence(22050, 1, 0.65);
  const int steps[] = {15, 19, 22, 27};
  // Each later tone is shorter by its delay, so all of them fade out at the clip's end: the last
  // starts at 0.18 s and lasts 0.47 s.
  for (int i = 0; i < 4; ++i)
    Strike(clip, i * 0.06, 0.65 - i * 0.06, Note(steps[i]), 0.4, 0.2, Bell);
  return Normalised(clip);
}

// 03: the results fanfare, three notes and a held chord, spread across the stereo field.
SoundClip MakeFanfare() {
  SoundClip clip = Silence(44100, 2, 1.6);
  Strike(clip, 0.00, 0.25, Note(3), 0.4, 0.2, Brass, 0.3);
  Strike(clip, 0.18, 0.25, Note(7), 0.4, 0.2, Brass, 0.5);
  Strike(clip, 0.36, 0.25, Note(10), 0.4, 0.2, Brass, 0.7);
  // Pan follows pitch, from 0.32 for step 3 to 0.8 for step 15; a step above 20 would leave the
  // valid range.
  for (int n : {3, 7, 10, 15}) Strike(clip, 0.56, 1.04, Note(n), 0.3, 0.5, Brass, 0.2 + n / 25.0);
  return Normalised(clip);
}

// 04: a page turning, a soft swish with a paper tick.
SoundClip MakePage() {
  SoundClip clip = Silence(22050, 1, 0.32);
  Noise(clip, 0.0, 0.3, 0.9, 0.35, 7);
  Strike(clip, 0.2, 0.08, 2200, 0.15, 0.01, Mallet);
  return Normalised(clip, 0.6);
}

// 09: a shimmering pentatonic run (the picture has faded away).
SoundClip MakeShimmer() {
  SoundClip clip = Silence(44100, 1, 1.0);
  const int steps[] = {3, 5, 7, 10, 12, 15, 17, 19, 22};
  for (int i = 0; i < 9; ++i)
    Strike(clip, i * 0.055, 1.0 - i * 0.055, Note(steps[i]), 0.3, 0.25, Bell);
  return Normalised(clip);
}

// 11: time is up, three falling notes moving from right to left.
SoundClip MakeTimeUp() {
  SoundClip clip = Silence(22050, 2, 0.9);
  Strike(clip, 0.00, 0.3, Note(10), 0.5, 0.15, Mallet, 0.8);
  Strike(clip, 0.22, 0.3, Note(7), 0.5, 0.15, Mallet, 0.5);
  Strike(clip, 0.44, 0.46, Note(3), 0.5, 0.25, Mallet, 0.2);
  return Normalised(clip);
}

// 12: a warm, slow arpeggio for the epilogue.
SoundClip MakeEpilogue() {
  SoundClip clip = Silence(44100, 1, 1.8);
  const int steps[] = {0, 3, 7, 12, 15};
  for (int i = 0; i < 5; ++i)
    Strike(clip, i * 0.15, 1.8 - i * 0.15, Note(steps[i]), 0.35, 0.6, Bell);
  return Normalised(clip, 0.7);
}

// G1-01: a card flipping over.
SoundClip MakeCardFlip() {
  SoundClip clip = Silence(44100, 2, 0.12);
  Noise(clip, 0.0, 0.05, 0.8, 0.6, 11);
  Strike(clip, 0.015, 0.1, 1500, 0.4, 0.02, Mallet, 0.6);
  return Normalised(clip, 0.7);
}

// G2-01: a low wooden tick (the leftmost band).
SoundClip MakeLowTick() {
  SoundClip clip = Silence(44100, 1, 0.1);
  Strike(clip, 0.0, 0.1, 523, 0.6, 0.02, Mallet);
  return Normalised(clip, 0.6);
}

// G2-02: a high tick (the rightmost band).
SoundClip MakeHighTick() {
  SoundClip clip = Silence(22050, 1, 0.1);
  Strike(clip, 0.0, 0.1, 1175, 0.6, 0.02, Mallet);
  return Normalised(clip, 0.6);
}

// G2-03: the success fanfare.
SoundClip MakeSuccess() {
  SoundClip clip = Silence(44100, 1, 1.2);
  const int steps[] = {10, 15, 19, 22};
  // The last of these notes rings until 0.6 s, overlapping the chord that enters at 0.42 s.
  for (int i = 0; i < 4; ++i) Strike(clip, i * 0.1, 0.3, Note(steps[i]), 0.4, 0.15, Brass);
  for (int n : {15, 19, 22}) Strike(clip, 0.42, 0.78, Note(n), 0.3, 0.35, Brass);
  return Normalised(clip);
}

// G2-04: sparkles as the success animation ends.
SoundClip MakeSparkle() {
  SoundClip clip = Silence(44100, 2, 0.8);
  unsigned seed = 5;
  for (int i = 0; i < 12; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The top four bits choose a step from 24 to 39, and bits 20 to 23 choose the pan. The first
    // pass gives step 27 and pan 14/15, nearly full right.
    const int step = 24 + int(seed >> 28);
    Strike(clip, i * 0.045, 0.8 - i * 0.045, Note(step), 0.25, 0.08, Bell,
           ((seed >> 20) & 15) / 15.0);
  }
  return Normalised(clip, 0.7);
}

}  // namespace

// On success out holds the whole file and error is left untouched; on failure error is set and out
// should not be used. The title reaches only Vorbis and MpegWithId3.
bool EncodeSound(const SoundClip& clip, SoundEncoding encoding, std::string_view title,
                 std::vector<std::uint8_t>& out, std::string& error) {
  out.clear();
  if (clip.channels < 1 || clip.channels > 2 || clip.samples.empty()) {
    error = "empty sound";
    return false;
  }
  switch (encoding) {
    case SoundEncoding::Pcm8: out = PcmWave(clip, 8); return true;
    case SoundEncoding::Pcm16: out = PcmWave(clip, 16); return true;
    case SoundEncoding::ImaAdpcm: out = ImaAdpcmWave(clip); return true;
    case SoundEncoding::MsAdpcm: out = MsAdpcmWave(clip); return true;
    case SoundEncoding::Vorbis:
      // VorbisStream appends, so it relies on the clear above.
      if (VorbisStream(clip, 0.3f, title, out)) return true;
      error = "libvorbisenc failed";
      return false;
    case SoundEncoding::Mpeg:
    case SoundEncoding::MpegWithId3:
    case SoundEncoding::MpegInWave: {
      // MpegStream replaces its output, so the frames go to their own buffer; the tag or WAVE
      // header has to come before them.
      Bytes mpeg;
      if (!MpegStream(clip, MpegBitrate, false, mpeg)) {
        error = "libmp3lame failed";
        return false;
      }
      if (encoding == SoundEncoding::Mpeg) {
        out = std::move(mpeg);
      } else if (encoding == SoundEncoding::MpegWithId3) {
        out = Id3Tag(title);
        out.insert(out.end(), mpeg.begin(), mpeg.end());
      } else {
        out = MpegWave(clip, MpegBitrate, mpeg);
      }
      return true;
    }
  }
  error = "unknown sound format";
  return false;
}

const std::vector<DemoSoundRecipe>& DemoSoundRecipes() {
  // Built on the first call and kept for the program's life; sounds are made only when a caller
  // invokes make. The names end in .wav whatever the encoding: 03.wav holds Ogg Vorbis.
  static const std::vector<DemoSoundRecipe> recipes = {
      {"00.wav", SoundEncoding::Pcm16, MakeConfirm},
      {"01.wav", SoundEncoding::Pcm8, MakeCountdownBeep},
      {"02.wav", SoundEncoding::ImaAdpcm, MakeGo},
      {"03.wav", SoundEncoding::Vorbis, MakeFanfare},
      {"04.wav", SoundEncoding::MsAdpcm, MakePage},
      {"09.wav", SoundEncoding::MpegWithId3, MakeShimmer},
      {"11.wav", SoundEncoding::ImaAdpcm, MakeTimeUp},
      {"12.wav", SoundEncoding::Vorbis, MakeEpilogue},
      {"G1-01.wav", SoundEncoding::Pcm16, MakeCardFlip},
      {"G2-01.wav", SoundEncoding::Pcm16, MakeLowTick},
      {"G2-02.wav", SoundEncoding::Pcm8, MakeHighTick},
      {"G2-03.wav", SoundEncoding::MpegInWave, MakeSuccess},
      {"G2-04.wav", SoundEncoding::Mpeg, MakeSparkle},
  };
  return recipes;
}
