// The encoders behind SoundFiles.h: the stand-in generator's for PCM 8 and 16, ADPCM, Vorbis and
// MPEG audio, and our own for the other WAVE encodings, following the published formats (G.711
// for mu-law and A-law).

#include "SoundFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>

namespace {

// ---------------------------------------------------------------------------------------------
// Bytes
// ---------------------------------------------------------------------------------------------

using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits of v, low byte first, the order RIFF uses for its numbers. Higher bits
// are dropped, so a caller may pass a wider value or a negative one cast to unsigned.
void Put16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Keeps the three low bytes, so -8388607, which is 0xFF800001, becomes 01 00 80 with its sign in
// the last byte.
void Put24(Bytes& out, std::uint32_t v) {
  Put16(out, v);
  out.push_back(static_cast<std::uint8_t>(v >> 16));
}

void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v);
  Put16(out, v >> 16);
}

// ---------------------------------------------------------------------------------------------
// G.711
// ---------------------------------------------------------------------------------------------

// The segment of a magnitude: the first end point it does not exceed (8 when past all of them).
int Segment(int value, const int (&ends)[8]) {
  // A value equal to an end point stays in that segment. With the mu-law table, 283 passes 0x3F,
  // 0x7F and 0xFF and stops at 0x1FF, giving 3.
  int segment = 0;
  while (segment < 8 && value > ends[segment]) ++segment;
  return segment;
}

// The sign goes into the mask, the magnitude into a 3-bit segment and a 4-bit step within it. For
// example, 1000 becomes 250, plus 33 is 283, segment 3, step (283 >> 4) & 15 = 1, so the code is
// 0x31 ^ 0xFF = 0xCE.
std::uint8_t MuLaw(std::int16_t pcm) {
  static constexpr int Ends[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
  int value = pcm >> 2;
  int mask = 0xFF;
  if (value < 0) {
    value = -value;
    mask = 0x7F;
  }
  // The bias of 33 puts the leading one bit of a value in segment s at bit s + 5, so the four bits
  // below it are the step. Clipping first caps the sum at 8192.
  value = std::min(value, 8159) + (0x84 >> 2);
  const int segment = Segment(value, Ends);
  // Only the clipped sum 8192 gets here; it takes the loudest code of its sign, 0x80 for positive
  // and 0x00 for negative.
  if (segment >= 8) return static_cast<std::uint8_t>(0x7F ^ mask);
  return static_cast<std::uint8_t>(((segment << 4) | ((value >> (segment + 1)) & 0xF)) ^ mask);
}

// Like MuLaw but without a bias, and the mask also flips every second bit. For example, 1000
// becomes 125, segment 2, step 15, so the code is 0x2F ^ 0xD5 = 0xFA.
std::uint8_t ALaw(std::int16_t pcm) {
  static constexpr int Ends[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
  int value = pcm >> 3;
  int mask = 0xD5;
  if (value < 0) {
    // Maps -1 to 0 and -4096 to 4095. Plain negation would turn -4096 into 4096, past the last end
    // point.
    value = -value - 1;
    mask = 0x55;
  }
  const int segment = Segment(value, Ends);
  if (segment >= 8) return static_cast<std::uint8_t>(0x7F ^ mask);
  // The first two segments share a step of 2, so both shift by 1; from segment 2 on, the step
  // doubles each time.
  const int quantised = segment < 2 ? (value >> 1) & 0xF : (value >> segment) & 0xF;
  return static_cast<std::uint8_t>(((segment << 4) | quantised) ^ mask);
}

// ---------------------------------------------------------------------------------------------
// WAVE encodings the stand-in sounds do not use
// ---------------------------------------------------------------------------------------------

constexpr int MpegKbps = 128;

// The sound as 24- or 32-bit PCM, floating point or G.711, in a WAVE whose format chunk carries
// cbSize (and the extensible fields) where the encoding needs it.
Bytes OtherWave(const SampledSound& sound, WaveEncoding encoding) {
  const auto channels = static_cast<std::uint32_t>(sound.channels);
  // These defaults stand for plain PCM; a case changes just what differs, so Pcm24 and Pcm32 keep
  // tag 1.
  std::uint16_t tag = 1;
  std::uint16_t bits = 16;
  Bytes extra;  // cbSize and what follows it
  bool hasExtra = false;
  Bytes data;
  switch (encoding) {
    case WaveEncoding::Pcm24Extensible:
      tag = 0xFFFE;
      hasExtra = true;
      Put16(extra, 24);                         // valid bits
      Put32(extra, channels == 1 ? 0x4 : 0x3);  // speakers: centre, or left and right
      Put16(extra, 1);                          // sub-format GUID: PCM
      // The 14 GUID bytes after the leading tag bring extra to 2 + 4 + 2 + 14 = 22 bytes, the
      // cbSize written below.
      for (std::uint8_t b : {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71}) {
        extra.push_back(b);
      }
      // The samples are the same as for Pcm24. That case must leave tag alone, or 0xFFFE would be
      // lost.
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
      // The product is taken in double, where 2147483647 is exact, so a sample of 1.0 still fits
      // in 32 signed bits.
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
        // The bits are stored as they are, without the clamping the integer encodings need.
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
        // Low word first keeps all eight bytes in little-endian order.
        Put32(data, static_cast<std::uint32_t>(word));
        Put32(data, static_cast<std::uint32_t>(word >> 32));
      }
      break;
    case WaveEncoding::MuLaw:
    case WaveEncoding::ALaw:
      tag = encoding == WaveEncoding::MuLaw ? 7 : 6;
      bits = 8;
      hasExtra = true;
      for (float s : sound.samples) {
        data.push_back(encoding == WaveEncoding::MuLaw ? MuLaw(ToInt16(s)) : ALaw(ToInt16(s)));
      }
      break;
    default:
      return {};
  }
  // The size comes before the bytes it counts and is written even when there are none, as for
  // floating point and G.711, where it is 0.
  if (hasExtra) {
    Bytes withSize;
    Put16(withSize, static_cast<std::uint32_t>(extra.size()));
    withSize.insert(withSize.end(), extra.begin(), extra.end());
    extra = std::move(withSize);
  }
  // One block is one sample for every channel: 24-bit stereo gives 6 bytes, and at 48000 Hz a byte
  // rate of 288000.
  const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
  const auto byteRate = static_cast<std::uint32_t>(sound.rate) * blockAlign;
  return WaveFile(sound, {tag, byteRate, blockAlign, bits}, extra, tag != 1, data);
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
    // Rises from 0 over the first 5 ms and falls back to 0 at the last frame, so the tone has no
    // click at either end. At 44100 Hz the fade is 220.5 frames. The unsigned subtraction cannot
    // wrap, since i stays below frames.
    const double edge = std::min({1.0, t / fade, static_cast<double>(frames - 1 - i) / fade});
    const double value = 0.5 * edge * std::sin(2.0 * std::numbers::pi * frequency * t / rate);
    for (int c = 0; c < channels; ++c) sound.samples.push_back(static_cast<float>(value));
  }
  return sound;
}

std::vector<std::uint8_t> EncodeWave(const SampledSound& sound, WaveEncoding encoding) {
  switch (encoding) {
    case WaveEncoding::Pcm8:
      return PcmWave(sound, 8);
    case WaveEncoding::Pcm16:
      return PcmWave(sound, 16);
    case WaveEncoding::ImaAdpcm:
      return ImaAdpcmWave(sound);
    case WaveEncoding::MsAdpcm:
      return MsAdpcmWave(sound);
    case WaveEncoding::MpegLayer3: {
      Bytes frames;
      // An encoder failure comes back as an empty vector, which no valid file can be.
      if (!MpegStream(sound, MpegKbps, false, frames)) return {};
      return MpegWave(sound, MpegKbps, frames);
    }
    default:
      return OtherWave(sound, encoding);
  }
}

std::vector<std::uint8_t> EncodeOggVorbis(const SampledSound& sound) {
  Bytes out;
  // Clearing drops whatever was written before the failure, so a caller never gets half a stream.
  if (!VorbisStream(sound, 0.4f, "Tone", out)) out.clear();
  return out;
}

std::vector<std::uint8_t> EncodeMpeg(const SampledSound& sound, bool withId3) {
  Bytes frames;
  if (!MpegStream(sound, MpegKbps, true, frames)) return {};
  if (!withId3) return frames;
  Bytes file = Id3Tag("Tone");
  file.insert(file.end(), frames.begin(), frames.end());
  return file;
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::error_code error;
  // The error code only keeps this call from throwing. If the folder cannot be made, the file
  // below does not open and the stream tests false.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}
