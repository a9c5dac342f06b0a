// The encoders behind SoundFiles.h. The WAVE encoders follow the published formats: G.711 for
// mu-law and A-law, the IMA/DVI step tables, and Microsoft's ADPCM with its standard coefficients.

#include "SoundFiles.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <fstream>
#include <numbers>
#include <string>

namespace {

// ---------------------------------------------------------------------------------------------
// Bytes
// ---------------------------------------------------------------------------------------------

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put24(Bytes& out, std::uint32_t v) {
  Put16(out, v);
  out.push_back(static_cast<std::uint8_t>(v >> 16));
}

void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v);
  Put16(out, v >> 16);
}

void PutTag(Bytes& out, const char* fourCc) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(fourCc[i]));
}

void PutChunk(Bytes& out, const char* fourCc, const Bytes& body) {
  PutTag(out, fourCc);
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 != 0) out.push_back(0);
}

std::int16_t ToInt16(float s) {
  return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
}

// ---------------------------------------------------------------------------------------------
// G.711
// ---------------------------------------------------------------------------------------------

// The segment of a magnitude: the first end point it does not exceed (8 when past all of them).
int Segment(int value, const int (&ends)[8]) {
  int segment = 0;
  while (segment < 8 && value > ends[segment]) ++segment;
  return segment;
}

std::uint8_t MuLaw(std::int16_t pcm) {
  static constexpr int Ends[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
  int value = pcm >> 2;
  int mask = 0xFF;
  if (value < 0) {
    value = -value;
    mask = 0x7F;
  }
  value = std::min(value, 8159) + (0x84 >> 2);
  const int segment = Segment(value, Ends);
  if (segment >= 8) return static_cast<std::uint8_t>(0x7F ^ mask);
  return static_cast<std::uint8_t>(((segment << 4) | ((value >> (segment + 1)) & 0xF)) ^ mask);
}

std::uint8_t ALaw(std::int16_t pcm) {
  static constexpr int Ends[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
  int value = pcm >> 3;
  int mask = 0xD5;
  if (value < 0) {
    value = -value - 1;
    mask = 0x55;
  }
  const int segment = Segment(value, Ends);
  if (segment >= 8) return static_cast<std::uint8_t>(0x7F ^ mask);
  const int quantised = segment < 2 ? (value >> 1) & 0xF : (value >> segment) & 0xF;
  return static_cast<std::uint8_t>(((segment << 4) | quantised) ^ mask);
}

// ---------------------------------------------------------------------------------------------
// IMA ADPCM
// ---------------------------------------------------------------------------------------------

constexpr int ImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int ImaIndexSteps[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct ImaState {
  int predictor = 0;
  int index = 0;
};

// Encodes one sample and moves the state exactly as a decoder will.
std::uint8_t ImaNibble(ImaState& state, int sample) {
  const int step = ImaSteps[state.index];
  int difference = sample - state.predictor;
  int code = 0;
  if (difference < 0) {
    code = 8;
    difference = -difference;
  }
  if (difference >= step) {
    code |= 4;
    difference -= step;
  }
  if (difference >= step >> 1) {
    code |= 2;
    difference -= step >> 1;
  }
  if (difference >= step >> 2) code |= 1;

  int delta = step >> 3;
  if (code & 4) delta += step;
  if (code & 2) delta += step >> 1;
  if (code & 1) delta += step >> 2;
  state.predictor = std::clamp(state.predictor + ((code & 8) ? -delta : delta), -32768, 32767);
  state.index = std::clamp(state.index + ImaIndexSteps[code], 0, 88);
  return static_cast<std::uint8_t>(code);
}

// Blocks of BlockAlign bytes per channel: a 4-byte header, then nibbles in groups of 8 samples
// per channel, low nibble first.
Bytes ImaAdpcmData(const std::vector<std::int16_t>& pcm, int channels, int samplesPerBlock) {
  const auto frames = pcm.size() / static_cast<std::size_t>(channels);
  std::vector<ImaState> states(static_cast<std::size_t>(channels));
  auto at = [&](std::size_t frame, int channel) -> int {
    return frame < frames ? pcm[frame * static_cast<std::size_t>(channels) + channel] : 0;
  };
  Bytes out;
  for (std::size_t block = 0; block < frames; block += static_cast<std::size_t>(samplesPerBlock)) {
    for (int c = 0; c < channels; ++c) {
      states[c].predictor = at(block, c);
      Put16(out, static_cast<std::uint16_t>(states[c].predictor));
      out.push_back(static_cast<std::uint8_t>(states[c].index));
      out.push_back(0);
    }
    for (int group = 0; group < (samplesPerBlock - 1) / 8; ++group) {
      for (int c = 0; c < channels; ++c) {
        for (int pair = 0; pair < 4; ++pair) {
          const std::size_t frame = block + 1 + static_cast<std::size_t>(group * 8 + pair * 2);
          const std::uint8_t low = ImaNibble(states[c], at(frame, c));
          const std::uint8_t high = ImaNibble(states[c], at(frame + 1, c));
          out.push_back(static_cast<std::uint8_t>(low | high << 4));
        }
      }
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// MS ADPCM
// ---------------------------------------------------------------------------------------------

constexpr int MsAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                  768, 614, 512, 409, 307, 230, 230, 230};
constexpr int MsCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                      {240, 0}, {460, -208}, {392, -232}};

struct MsState {
  int sample1 = 0;  // the latest sample
  int delta = 16;
};

// Encodes one sample with predictor 0 (the previous sample, which needs no rounding and so
// matches every decoder exactly) and moves the state as a decoder will.
std::uint8_t MsNibble(MsState& state, int sample) {
  const int predicted = state.sample1;
  const int error = static_cast<int>(
      std::lround(static_cast<double>(sample - predicted) / static_cast<double>(state.delta)));
  const int code = std::clamp(error, -8, 7);
  const std::uint8_t nibble = static_cast<std::uint8_t>(code & 0xF);
  state.sample1 = std::clamp(predicted + code * state.delta, -32768, 32767);
  state.delta = std::clamp(state.delta * MsAdaptation[nibble] / 256, 16, 65535);
  return nibble;
}

// Blocks with the header of every channel (predictor, delta, second and first sample), then
// nibbles frame by frame, high nibble first.
Bytes MsAdpcmData(const std::vector<std::int16_t>& pcm, int channels, int samplesPerBlock) {
  const auto frames = pcm.size() / static_cast<std::size_t>(channels);
  std::vector<MsState> states(static_cast<std::size_t>(channels));
  auto at = [&](std::size_t frame, int channel) -> int {
    return frame < frames ? pcm[frame * static_cast<std::size_t>(channels) + channel] : 0;
  };
  Bytes out;
  for (std::size_t block = 0; block < frames; block += static_cast<std::size_t>(samplesPerBlock)) {
    for (int c = 0; c < channels; ++c) out.push_back(0);  // predictor 0
    for (int c = 0; c < channels; ++c) Put16(out, static_cast<std::uint16_t>(states[c].delta));
    for (int c = 0; c < channels; ++c) {
      states[c].sample1 = at(block + 1, c);
      Put16(out, static_cast<std::uint16_t>(states[c].sample1));
    }
    for (int c = 0; c < channels; ++c) Put16(out, static_cast<std::uint16_t>(at(block, c)));
    std::uint8_t pending = 0;
    bool half = false;
    for (int i = 2; i < samplesPerBlock; ++i) {
      for (int c = 0; c < channels; ++c) {
        const std::uint8_t nibble = MsNibble(states[c], at(block + static_cast<std::size_t>(i), c));
        if (!half) {
          pending = static_cast<std::uint8_t>(nibble << 4);
        } else {
          out.push_back(pending | nibble);
        }
        half = !half;
      }
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// LAME
// ---------------------------------------------------------------------------------------------

void Quiet(const char*, va_list) {}

// MPEG frames; withInfoTag adds LAME's info frame, which tells a decoder the exact length.
Bytes MpegFrames(const SampledSound& sound, bool withInfoTag) {
  lame_t lame = lame_init();
  if (lame == nullptr) return {};
  lame_set_errorf(lame, Quiet);
  lame_set_debugf(lame, Quiet);
  lame_set_msgf(lame, Quiet);
  lame_set_in_samplerate(lame, sound.rate);
  lame_set_out_samplerate(lame, sound.rate);
  lame_set_num_channels(lame, sound.channels);
  lame_set_mode(lame, sound.channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(lame, 128);
  lame_set_quality(lame, 5);
  lame_set_bWriteVbrTag(lame, withInfoTag ? 1 : 0);
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    return {};
  }
  const std::size_t frames = sound.Frames();
  std::vector<float> left(frames), right(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    left[i] = sound.samples[i * sound.channels];
    right[i] = sound.samples[i * sound.channels + (sound.channels - 1)];
  }
  Bytes out(frames * 5 / 4 + 7200 + 8192);
  std::size_t used = 0;
  constexpr std::size_t Step = 4096;
  for (std::size_t i = 0; i < frames; i += Step) {
    const int n = static_cast<int>(std::min(Step, frames - i));
    if (out.size() - used < Step * 5 / 4 + 7200) out.resize(out.size() * 2);
    const int wrote = lame_encode_buffer_ieee_float(lame, &left[i], &right[i], n, &out[used],
                                                    static_cast<int>(out.size() - used));
    if (wrote < 0) break;
    used += static_cast<std::size_t>(wrote);
  }
  out.resize(std::max(out.size(), used + 7200));
  const int flushed = lame_encode_flush(lame, &out[used], static_cast<int>(out.size() - used));
  if (flushed > 0) used += static_cast<std::size_t>(flushed);
  out.resize(used);
  if (withInfoTag) {
    // The info frame was written as a placeholder at the start; fill it in now.
    std::uint8_t tag[2880];
    const std::size_t size = lame_get_lametag_frame(lame, tag, sizeof tag);
    if (size > 0 && size <= out.size()) std::memcpy(out.data(), tag, size);
  }
  lame_close(lame);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------------------------

SampledSound MakeTone(double frequency, double seconds, int rate, int channels) {
  SampledSound sound{rate, channels, {}};
  const auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
  const double fade = 0.005 * rate;
  sound.samples.reserve(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i);
    const double edge = std::min({1.0, t / fade, static_cast<double>(frames - 1 - i) / fade});
    const double value = 0.5 * edge * std::sin(2.0 * std::numbers::pi * frequency * t / rate);
    for (int c = 0; c < channels; ++c) sound.samples.push_back(static_cast<float>(value));
  }
  return sound;
}

std::vector<std::uint8_t> EncodeWave(const SampledSound& sound, WaveEncoding encoding) {
  std::vector<std::int16_t> pcm16(sound.samples.size());
  std::transform(sound.samples.begin(), sound.samples.end(), pcm16.begin(), ToInt16);
  const auto channels = static_cast<std::uint32_t>(sound.channels);
  const auto rate = static_cast<std::uint32_t>(sound.rate);
  const auto frames = static_cast<std::uint32_t>(sound.Frames());

  std::uint32_t tag = 1;
  std::uint32_t bits = 16;
  std::uint32_t blockAlign = 0;
  std::uint32_t byteRate = 0;
  Bytes extra;  // the format chunk's bytes after cbSize
  bool hasExtra = false;
  Bytes data;
  switch (encoding) {
    case WaveEncoding::Pcm8:
      bits = 8;
      for (float s : sound.samples) {
        data.push_back(
            static_cast<std::uint8_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 127.0f) + 128));
      }
      break;
    case WaveEncoding::Pcm16:
      for (std::int16_t s : pcm16) Put16(data, static_cast<std::uint16_t>(s));
      break;
    case WaveEncoding::Pcm24Extensible:
      tag = 0xFFFE;
      hasExtra = true;
      Put16(extra, 24);                         // valid bits
      Put32(extra, channels == 1 ? 0x4 : 0x3);  // speakers: centre, or left and right
      Put16(extra, 1);                          // sub-format GUID: PCM
      for (std::uint8_t b : {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71}) {
        extra.push_back(b);
      }
      [[fallthrough]];
    case WaveEncoding::Pcm24:
      bits = 24;
      for (float s : sound.samples) {
        Put24(data,
              static_cast<std::uint32_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 8388607.0)));
      }
      break;
    case WaveEncoding::Pcm32:
      bits = 32;
      for (float s : sound.samples) {
        Put32(data,
              static_cast<std::uint32_t>(std::llround(std::clamp(s, -1.0f, 1.0f) * 2147483647.0)));
      }
      break;
    case WaveEncoding::Float32:
      tag = 3;
      bits = 32;
      hasExtra = true;
      for (float s : sound.samples) {
        std::uint32_t word;
        std::memcpy(&word, &s, 4);
        Put32(data, word);
      }
      break;
    case WaveEncoding::Float64:
      tag = 3;
      bits = 64;
      hasExtra = true;
      for (float s : sound.samples) {
        const double d = s;
        std::uint64_t word;
        std::memcpy(&word, &d, 8);
        Put32(data, static_cast<std::uint32_t>(word));
        Put32(data, static_cast<std::uint32_t>(word >> 32));
      }
      break;
    case WaveEncoding::MuLaw:
    case WaveEncoding::ALaw:
      tag = encoding == WaveEncoding::MuLaw ? 7 : 6;
      bits = 8;
      hasExtra = true;
      for (std::int16_t s : pcm16)
        data.push_back(encoding == WaveEncoding::MuLaw ? MuLaw(s) : ALaw(s));
      break;
    case WaveEncoding::ImaAdpcm: {
      tag = 0x11;
      bits = 4;
      blockAlign = 512 * channels;
      const std::uint32_t perBlock = (blockAlign - 4 * channels) * 8 / (4 * channels) + 1;
      byteRate = rate * blockAlign / perBlock;
      hasExtra = true;
      Put16(extra, perBlock);
      data = ImaAdpcmData(pcm16, sound.channels, static_cast<int>(perBlock));
      break;
    }
    case WaveEncoding::MsAdpcm: {
      tag = 2;
      bits = 4;
      blockAlign = 512 * channels;
      const std::uint32_t perBlock = (blockAlign - 7 * channels) * 8 / (4 * channels) + 2;
      byteRate = rate * blockAlign / perBlock;
      hasExtra = true;
      Put16(extra, perBlock);
      Put16(extra, 7);
      for (const auto& pair : MsCoefficients) {
        Put16(extra, static_cast<std::uint16_t>(pair[0]));
        Put16(extra, static_cast<std::uint16_t>(pair[1]));
      }
      data = MsAdpcmData(pcm16, sound.channels, static_cast<int>(perBlock));
      break;
    }
    case WaveEncoding::MpegLayer3: {
      tag = 0x55;
      bits = 0;
      blockAlign = 1;
      byteRate = 128000 / 8;
      hasExtra = true;
      Put16(extra, 1);  // MPEGLAYER3_ID_MPEG
      Put32(extra, 2);  // MPEGLAYER3_FLAG_PADDING_OFF
      Put16(extra, 144 * 128000 / rate);
      Put16(extra, 1);     // frames per block
      Put16(extra, 1393);  // codec delay
      data = MpegFrames(sound, false);
      break;
    }
  }
  if (blockAlign == 0) blockAlign = channels * bits / 8;
  if (byteRate == 0) byteRate = rate * blockAlign;

  Bytes fmt;
  Put16(fmt, tag);
  Put16(fmt, channels);
  Put32(fmt, rate);
  Put32(fmt, byteRate);
  Put16(fmt, blockAlign);
  Put16(fmt, bits);
  if (hasExtra) {
    Put16(fmt, static_cast<std::uint32_t>(extra.size()));
    fmt.insert(fmt.end(), extra.begin(), extra.end());
  }
  Bytes body;
  PutTag(body, "WAVE");
  PutChunk(body, "fmt ", fmt);
  if (tag != 1) {
    Bytes fact;
    Put32(fact, frames);
    PutChunk(body, "fact", fact);
  }
  PutChunk(body, "data", data);
  Bytes file;
  PutTag(file, "RIFF");
  Put32(file, static_cast<std::uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

std::vector<std::uint8_t> EncodeOggVorbis(const SampledSound& sound) {
  Bytes out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, sound.channels, sound.rate, 0.4f) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x7e55);

  ogg_page page;
  auto writePage = [&] {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet identification, comments, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
  ogg_stream_packetin(&stream, &identification);
  ogg_stream_packetin(&stream, &comments);
  ogg_stream_packetin(&stream, &codebooks);
  while (ogg_stream_flush(&stream, &page) != 0) writePage();

  // Drains whatever the encoder has ready into pages.
  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) writePage();
      }
    }
  };
  const std::size_t frames = sound.Frames();
  constexpr std::size_t Step = 4096;
  for (std::size_t i = 0; i < frames; i += Step) {
    const auto n = std::min(Step, frames - i);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (std::size_t f = 0; f < n; ++f) {
      for (int c = 0; c < sound.channels; ++c) {
        buffer[c][f] = sound.samples[(i + f) * sound.channels + c];
      }
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    drain();
  }
  vorbis_analysis_wrote(&dsp, 0);
  drain();
  while (ogg_stream_flush(&stream, &page) != 0) writePage();

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

std::vector<std::uint8_t> EncodeMpeg(const SampledSound& sound, bool withId3) {
  Bytes frames = MpegFrames(sound, true);
  if (!withId3) return frames;
  // ID3v2.3 with one title frame and some padding, as taggers write it.
  Bytes body;
  const std::string title = "Tone";
  PutTag(body, "TIT2");
  const auto size = static_cast<std::uint32_t>(title.size() + 1);
  for (int shift = 24; shift >= 0; shift -= 8)
    body.push_back(static_cast<std::uint8_t>(size >> shift));
  Put16(body, 0);
  body.push_back(0);  // ISO-8859-1
  body.insert(body.end(), title.begin(), title.end());
  body.resize(body.size() + 256, 0);
  Bytes file = {'I', 'D', '3', 3, 0, 0};
  const auto tagSize = static_cast<std::uint32_t>(body.size());
  for (int shift = 21; shift >= 0; shift -= 7)
    file.push_back(static_cast<std::uint8_t>((tagSize >> shift) & 0x7F));
  file.insert(file.end(), body.begin(), body.end());
  file.insert(file.end(), frames.begin(), frames.end());
  return file;
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}
