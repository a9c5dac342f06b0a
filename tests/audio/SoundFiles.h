// Sound files written from scratch for the sound tests and the benchmark: a sine tone stored as
// every WAVE encoding the kit plays, as Ogg Vorbis and as MPEG audio. The encodings the stand-in
// sounds use come from the stand-in generator's encoders (SoundEncoders.h, library demodata); the
// rest (24- and 32-bit PCM, floating point, mu-law, A-law, extensible) are written here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "SoundEncoders.h"

// Interleaved samples in -1..1.
using SampledSound = SoundClip;

// A sine tone of the given frequency and length at half of full scale, the same in every channel,
// with 5 ms fades at both ends.
SampledSound MakeTone(double frequency, double seconds, int rate, int channels);

enum class WaveEncoding {
  Pcm8,
  Pcm16,
  Pcm24,
  Pcm24Extensible,  // format tag 0xFFFE with the PCM sub-format, as recent tools write it
  Pcm32,
  Float32,
  Float64,
  MuLaw,
  ALaw,
  ImaAdpcm,
  MsAdpcm,
  MpegLayer3,  // format tag 0x55, the data chunk holds MPEG audio frames
};

// A RIFF WAVE file holding the sound in that encoding.
std::vector<std::uint8_t> EncodeWave(const SampledSound& sound, WaveEncoding encoding);

// An Ogg Vorbis file (quality 0.4).
std::vector<std::uint8_t> EncodeOggVorbis(const SampledSound& sound);

// MPEG-1/2 layer III frames at 128 kbit/s after LAME's info frame. withId3 puts an ID3v2.3 tag in
// front.
std::vector<std::uint8_t> EncodeMpeg(const SampledSound& sound, bool withId3);

// Writes bytes to path, creating its folder. False when it cannot.
bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
