// Sound synthesis and the sound encoders: our own RIFF WAVE writers (PCM, IMA ADPCM, MS ADPCM,
// MPEG audio in a WAVE) and libvorbisenc and libmp3lame for the compressed streams.

#include "Sounds.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr double Pi = 3.14159265358979323846;

// ---------------------------------------------------------------------------------------------
// Synthesis
// ---------------------------------------------------------------------------------------------

double Note(int semitonesFromA4) {
  return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

SoundClip Silence(int rate, int channels, double seconds) {
  SoundClip clip;
  clip.rate = rate;
  clip.channels = channels;
  clip.samples.assign(std::size_t(seconds * rate) * channels, 0.0f);
  return clip;
}

// Adds a struck tone: partials at the given ratios with falling weights, a 4 ms attack and an
// exponential decay; pan 0 is the left channel, 1 the right.
void Strike(SoundClip& clip, double start, double length, double frequency, double amplitude,
            double decay, std::initializer_list<double> ratios, double pan = 0.5) {
  const int first = int(start * clip.rate);
  const int count = int(length * clip.rate);
  const int frames = int(clip.samples.size()) / clip.channels;
  for (int i = 0; i < count && first + i < frames; ++i) {
    const double t = double(i) / clip.rate;
    double envelope = std::min(1.0, t / 0.004) * std::exp(-t / decay);
    envelope *= std::min(1.0, (length - t) / 0.01);  // no click at the end
    double value = 0;
    double weight = 1;
    for (double ratio : ratios) {
      value += weight * std::sin(2 * Pi * frequency * ratio * t);
      weight *= 0.5;
    }
    value *= amplitude * envelope;
    if (clip.channels == 1) {
      clip.samples[first + i] += float(value);
    } else {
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
    seed = seed * 1664525u + 1013904223u;
    const double white = (seed >> 8) / double(1 << 24) * 2 - 1;
    low += (white - low) * smoothing;
    lower += (low - lower) * smoothing;
    const double t = double(i) / count;
    const double envelope = std::sin(Pi * t) * std::sin(Pi * t);
    const double value = (low - lower) * amplitude * envelope * 4;
    for (int c = 0; c < clip.channels; ++c)
      clip.samples[(first + i) * clip.channels + c] += float(value);
  }
}

// Scales the clip so that its loudest sample reaches peak.
SoundClip Normalised(SoundClip clip, double peak = 0.8) {
  float top = 0;
  for (float s : clip.samples) top = std::max(top, std::fabs(s));
  if (top > 0) {
    for (float& s : clip.samples) s = float(s * peak / top);
  }
  return clip;
}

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
    const int step = 24 + int(seed >> 28);
    Strike(clip, i * 0.045, 0.8 - i * 0.045, Note(step), 0.25, 0.08, Bell,
           ((seed >> 20) & 15) / 15.0);
  }
  return Normalised(clip, 0.7);
}

// ---------------------------------------------------------------------------------------------
// RIFF WAVE
// ---------------------------------------------------------------------------------------------

void Put16(Bytes& out, std::uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(Bytes& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}

std::int16_t ToInt16(float s) {
  return std::int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
}

// A WAVE file: fmt (whose body follows the 16 common bytes), an optional fact, and data.
Bytes Wave(std::uint16_t tag, const SoundClip& clip, std::uint32_t avgBytes,
           std::uint16_t blockAlign, std::uint16_t bits, const Bytes& extra, bool fact,
           const Bytes& data) {
  Bytes out;
  PutTag(out, "RIFF");
  Put32(out, 0);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, std::uint32_t(16 + extra.size()));
  Put16(out, tag);
  Put16(out, std::uint32_t(clip.channels));
  Put32(out, std::uint32_t(clip.rate));
  Put32(out, avgBytes);
  Put16(out, blockAlign);
  Put16(out, bits);
  out.insert(out.end(), extra.begin(), extra.end());
  if (fact) {
    PutTag(out, "fact");
    Put32(out, 4);
    Put32(out, std::uint32_t(clip.samples.size() / clip.channels));
  }
  PutTag(out, "data");
  Put32(out, std::uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2) out.push_back(0);
  const std::uint32_t riff = std::uint32_t(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = (riff >> (8 * i)) & 0xFF;
  return out;
}

Bytes PcmWave(const SoundClip& clip, int bits) {
  Bytes data;
  for (float s : clip.samples) {
    if (bits == 8) {
      data.push_back(std::uint8_t(std::clamp(128 + std::lround(s * 127), 0L, 255L)));
    } else {
      Put16(data, std::uint16_t(ToInt16(s)));
    }
  }
  const std::uint16_t block = std::uint16_t(clip.channels * bits / 8);
  return Wave(1, clip, std::uint32_t(clip.rate) * block, block, std::uint16_t(bits), {}, false,
              data);
}

// ---- IMA ADPCM ----

constexpr int ImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int ImaIndexStep[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct ImaState {
  int predictor = 0;
  int index = 0;
};

int ImaEncode(ImaState& state, int sample) {
  int step = ImaSteps[state.index];
  int diff = sample - state.predictor;
  int code = 0;
  if (diff < 0) {
    code = 8;
    diff = -diff;
  }
  int delta = step >> 3;
  if (diff >= step) {
    code |= 4;
    diff -= step;
    delta += step;
  }
  step >>= 1;
  if (diff >= step) {
    code |= 2;
    diff -= step;
    delta += step;
  }
  step >>= 1;
  if (diff >= step) {
    code |= 1;
    delta += step;
  }
  state.predictor = std::clamp(state.predictor + ((code & 8) ? -delta : delta), -32768, 32767);
  state.index = std::clamp(state.index + ImaIndexStep[code], 0, 88);
  return code;
}

Bytes ImaWave(const SoundClip& source) {
  const int channels = source.channels;
  const int blockAlign = 256 * channels * (source.rate > 11025 ? 2 : 1);
  const int perBlock = (blockAlign - 4 * channels) * 8 / (4 * channels) + 1;
  SoundClip clip = source;
  const std::size_t frames = clip.samples.size() / channels;
  const std::size_t blocks = (frames + perBlock - 1) / perBlock;
  clip.samples.resize(blocks * perBlock * channels, 0.0f);  // whole blocks only
  Bytes data;
  std::vector<ImaState> states(channels);
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::size_t base = b * perBlock;
    for (int c = 0; c < channels; ++c) {
      const int first = ToInt16(clip.samples[base * channels + c]);
      states[c].predictor = first;
      Put16(data, std::uint16_t(std::int16_t(first)));
      data.push_back(std::uint8_t(states[c].index));
      data.push_back(0);
    }
    // Then groups of eight samples per channel, four bytes each, low nibble first.
    for (int group = 0; group < (perBlock - 1) / 8; ++group) {
      for (int c = 0; c < channels; ++c) {
        for (int k = 0; k < 4; ++k) {
          const std::size_t i = base + 1 + group * 8 + k * 2;
          const int lo = ImaEncode(states[c], ToInt16(clip.samples[i * channels + c]));
          const int hi = ImaEncode(states[c], ToInt16(clip.samples[(i + 1) * channels + c]));
          data.push_back(std::uint8_t(lo | hi << 4));
        }
      }
    }
  }
  Bytes extra;
  Put16(extra, 2);
  Put16(extra, std::uint32_t(perBlock));
  const std::uint32_t avg = std::uint32_t(std::uint64_t(clip.rate) * blockAlign / perBlock);
  SoundClip counted = source;  // the fact chunk counts the real samples
  return Wave(0x11, counted, avg, std::uint16_t(blockAlign), 4, extra, true, data);
}

// ---- MS ADPCM ----

constexpr int MsCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                      {240, 0}, {460, -208}, {392, -232}};
constexpr int MsAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                  768, 614, 512, 409, 307, 230, 230, 230};

struct MsState {
  int sample1 = 0;
  int sample2 = 0;
  int delta = 16;
  int c1 = 256;
  int c2 = 0;
};

// Encodes one sample and advances the state exactly as a decoder will.
int MsEncode(MsState& s, int sample) {
  const int predicted = (s.sample1 * s.c1 + s.sample2 * s.c2) / 256;
  int code = int(std::lround(double(sample - predicted) / s.delta));
  code = std::clamp(code, -8, 7);
  const int value = std::clamp(predicted + code * s.delta, -32768, 32767);
  s.sample2 = s.sample1;
  s.sample1 = value;
  s.delta = std::max(16, s.delta * MsAdaptation[code & 15] / 256);
  return code & 15;
}

Bytes MsWave(const SoundClip& source) {
  const int channels = source.channels;
  const int blockAlign = 256 * channels * (source.rate > 11025 ? 2 : 1);
  const int perBlock = (blockAlign - 7 * channels) * 8 / (4 * channels) + 2;
  SoundClip clip = source;
  const std::size_t frames = clip.samples.size() / channels;
  const std::size_t blocks = (frames + perBlock - 1) / perBlock;
  clip.samples.resize(blocks * perBlock * channels, 0.0f);
  auto at = [&](std::size_t frame, int c) {
    return int(ToInt16(clip.samples[frame * channels + c]));
  };
  Bytes data;
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::size_t base = b * perBlock;
    // Per channel, the predictor that follows this block best.
    std::vector<MsState> states(channels);
    std::vector<int> predictors(channels, 0);
    for (int c = 0; c < channels; ++c) {
      const int initialDelta = std::max(16, std::abs(at(base + 1, c) - at(base, c)) / 2);
      double bestError = -1;
      for (int p = 0; p < 7; ++p) {
        MsState trial{at(base + 1, c), at(base, c), initialDelta, MsCoefficients[p][0],
                      MsCoefficients[p][1]};
        double error = 0;
        for (int i = 2; i < perBlock; ++i) {
          MsEncode(trial, at(base + i, c));
          error += std::fabs(double(trial.sample1 - at(base + i, c)));
        }
        if (bestError < 0 || error < bestError) {
          bestError = error;
          predictors[c] = p;
        }
      }
      states[c] = MsState{at(base + 1, c), at(base, c), initialDelta,
                          MsCoefficients[predictors[c]][0], MsCoefficients[predictors[c]][1]};
    }
    for (int c = 0; c < channels; ++c) data.push_back(std::uint8_t(predictors[c]));
    for (int c = 0; c < channels; ++c) Put16(data, std::uint16_t(std::int16_t(states[c].delta)));
    for (int c = 0; c < channels; ++c) Put16(data, std::uint16_t(std::int16_t(states[c].sample1)));
    for (int c = 0; c < channels; ++c) Put16(data, std::uint16_t(std::int16_t(states[c].sample2)));
    // Nibbles, high first, channels interleaved sample by sample.
    int pending = -1;
    for (int i = 2; i < perBlock; ++i) {
      for (int c = 0; c < channels; ++c) {
        const int code = MsEncode(states[c], at(base + i, c));
        if (pending < 0) {
          pending = code;
        } else {
          data.push_back(std::uint8_t(pending << 4 | code));
          pending = -1;
        }
      }
    }
  }
  Bytes extra;
  Put16(extra, 4 + 7 * 4);
  Put16(extra, std::uint32_t(perBlock));
  Put16(extra, 7);
  for (const auto& pair : MsCoefficients) {
    Put16(extra, std::uint16_t(std::int16_t(pair[0])));
    Put16(extra, std::uint16_t(std::int16_t(pair[1])));
  }
  const std::uint32_t avg = std::uint32_t(std::uint64_t(clip.rate) * blockAlign / perBlock);
  return Wave(0x02, source, avg, std::uint16_t(blockAlign), 4, extra, true, data);
}

// ---------------------------------------------------------------------------------------------
// Ogg Vorbis
// ---------------------------------------------------------------------------------------------

bool VorbisStream(const SoundClip& clip, std::string_view title, Bytes& out) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, clip.channels, clip.rate, 0.3f) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  const std::string titleText(title);
  vorbis_comment_add_tag(&comment, "TITLE", titleText.c_str());
  vorbis_comment_add_tag(&comment, "ARTIST", "Tessivane stand-in sounds");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x7E551 + int(title.size()));
  ogg_page page;
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  auto writePage = [&out](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

  const std::size_t frames = clip.samples.size() / clip.channels;
  std::size_t done = 0;
  bool finished = false;
  while (!finished) {
    const std::size_t chunk = std::min<std::size_t>(1024, frames - done);
    if (chunk == 0) {
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, int(chunk));
      for (std::size_t i = 0; i < chunk; ++i) {
        for (int c = 0; c < clip.channels; ++c)
          buffer[c][i] = clip.samples[(done + i) * clip.channels + c];
      }
      vorbis_analysis_wrote(&dsp, int(chunk));
      done += chunk;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          writePage(page);
          if (ogg_page_eos(&page)) finished = true;
        }
      }
    }
    if (chunk == 0) finished = true;
  }
  while (ogg_stream_flush(&stream, &page) != 0) writePage(page);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return !out.empty();
}

// ---------------------------------------------------------------------------------------------
// MPEG audio
// ---------------------------------------------------------------------------------------------

constexpr int MpegBitrate = 96;  // kbit/s, constant

bool MpegStream(const SoundClip& clip, Bytes& out) {
  lame_global_flags* lame = lame_init();
  if (!lame) return false;
  lame_set_in_samplerate(lame, clip.rate);
  lame_set_out_samplerate(lame, clip.rate);
  lame_set_num_channels(lame, clip.channels);
  lame_set_mode(lame, clip.channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(lame, MpegBitrate);
  lame_set_quality(lame, 5);
  lame_set_bWriteVbrTag(lame, 0);
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    return false;
  }
  const std::size_t frames = clip.samples.size() / clip.channels;
  std::vector<short> left(frames), right(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    left[i] = ToInt16(clip.samples[i * clip.channels]);
    right[i] = ToInt16(clip.samples[i * clip.channels + clip.channels - 1]);
  }
  std::vector<unsigned char> buffer(frames * 5 / 4 + 7200 + 16384);
  int written = lame_encode_buffer(lame, left.data(), right.data(), int(frames), buffer.data(),
                                   int(buffer.size()));
  if (written < 0) {
    lame_close(lame);
    return false;
  }
  out.assign(buffer.begin(), buffer.begin() + written);
  written = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
  lame_close(lame);
  if (written < 0) return false;
  out.insert(out.end(), buffer.begin(), buffer.begin() + written);
  return !out.empty();
}

// An ID3v2.3 tag with a title and an artist, plus some padding, as tagging tools write them.
Bytes Id3Tag(std::string_view title) {
  Bytes frames;
  auto frame = [&frames](const char* id, std::string_view text) {
    frames.insert(frames.end(), id, id + 4);
    const std::uint32_t size = std::uint32_t(text.size() + 1);
    for (int shift = 24; shift >= 0; shift -= 8) frames.push_back(std::uint8_t(size >> shift));
    frames.push_back(0);
    frames.push_back(0);
    frames.push_back(0);  // ISO-8859-1
    frames.insert(frames.end(), text.begin(), text.end());
  };
  frame("TIT2", title);
  frame("TPE1", "Tessivane stand-in sounds");
  frames.resize(frames.size() + 64, 0);
  Bytes tag = {'I', 'D', '3', 3, 0, 0};
  const std::uint32_t size = std::uint32_t(frames.size());
  for (int shift = 21; shift >= 0; shift -= 7) tag.push_back(std::uint8_t((size >> shift) & 0x7F));
  tag.insert(tag.end(), frames.begin(), frames.end());
  return tag;
}

Bytes MpegWave(const SoundClip& clip, const Bytes& mpeg) {
  Bytes extra;
  Put16(extra, 12);
  Put16(extra, 1);  // MPEGLAYER3_ID_MPEG
  Put32(extra, 2);  // padding off
  Put16(extra, std::uint32_t(144 * MpegBitrate * 1000 / clip.rate));
  Put16(extra, 1);
  Put16(extra, 1393);
  return Wave(0x55, clip, MpegBitrate * 1000 / 8, 1, 0, extra, true, mpeg);
}

}  // namespace

const char* SoundFormatName(SoundFormat format) {
  switch (format) {
    case SoundFormat::Pcm8:
      return "wav-pcm-8";
    case SoundFormat::Pcm16:
      return "wav-pcm-16";
    case SoundFormat::ImaAdpcm:
      return "wav-ima-adpcm";
    case SoundFormat::MsAdpcm:
      return "wav-ms-adpcm";
    case SoundFormat::Vorbis:
      return "ogg-vorbis";
    case SoundFormat::Mpeg:
      return "mpeg";
    case SoundFormat::MpegWithId3:
      return "mpeg-id3v2";
    case SoundFormat::MpegInWave:
      return "wav-mpeg";
  }
  return "?";
}

bool EncodeSound(const SoundClip& clip, SoundFormat format, std::string_view title,
                 std::vector<std::uint8_t>& out, std::string& error) {
  out.clear();
  if (clip.channels < 1 || clip.channels > 2 || clip.samples.empty()) {
    error = "empty sound";
    return false;
  }
  switch (format) {
    case SoundFormat::Pcm8:
      out = PcmWave(clip, 8);
      return true;
    case SoundFormat::Pcm16:
      out = PcmWave(clip, 16);
      return true;
    case SoundFormat::ImaAdpcm:
      out = ImaWave(clip);
      return true;
    case SoundFormat::MsAdpcm:
      out = MsWave(clip);
      return true;
    case SoundFormat::Vorbis:
      if (VorbisStream(clip, title, out)) return true;
      error = "libvorbisenc failed";
      return false;
    case SoundFormat::Mpeg:
    case SoundFormat::MpegWithId3:
    case SoundFormat::MpegInWave: {
      Bytes mpeg;
      if (!MpegStream(clip, mpeg)) {
        error = "libmp3lame failed";
        return false;
      }
      if (format == SoundFormat::Mpeg) {
        out = std::move(mpeg);
      } else if (format == SoundFormat::MpegWithId3) {
        out = Id3Tag(title);
        out.insert(out.end(), mpeg.begin(), mpeg.end());
      } else {
        out = MpegWave(clip, mpeg);
      }
      return true;
    }
  }
  error = "unknown sound format";
  return false;
}

const std::vector<DemoSoundRecipe>& DemoSoundRecipes() {
  static const std::vector<DemoSoundRecipe> recipes = {
      {"00.wav", SoundFormat::Pcm16, MakeConfirm},
      {"01.wav", SoundFormat::Pcm8, MakeCountdownBeep},
      {"02.wav", SoundFormat::ImaAdpcm, MakeGo},
      {"03.wav", SoundFormat::Vorbis, MakeFanfare},
      {"04.wav", SoundFormat::MsAdpcm, MakePage},
      {"09.wav", SoundFormat::MpegWithId3, MakeShimmer},
      {"11.wav", SoundFormat::ImaAdpcm, MakeTimeUp},
      {"12.wav", SoundFormat::Vorbis, MakeEpilogue},
      {"G1-01.wav", SoundFormat::Pcm16, MakeCardFlip},
      {"G2-01.wav", SoundFormat::Pcm16, MakeLowTick},
      {"G2-02.wav", SoundFormat::Pcm8, MakeHighTick},
      {"G2-03.wav", SoundFormat::MpegInWave, MakeSuccess},
      {"G2-04.wav", SoundFormat::Mpeg, MakeSparkle},
  };
  return recipes;
}
