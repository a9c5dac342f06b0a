// The stand-in sounds: small synthesised chimes, clicks and fanfares, and the encoders that store
// them as PCM WAV (8 and 16 bit), IMA and MS ADPCM WAV, Ogg Vorbis and MPEG audio (plain, with an
// ID3v2 tag, and inside a RIFF WAVE).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class SoundFormat { Pcm8, Pcm16, ImaAdpcm, MsAdpcm, Vorbis, Mpeg, MpegWithId3, MpegInWave };

// Interleaved samples from -1 to 1.
struct SoundClip {
  int rate = 22050;
  int channels = 1;
  std::vector<float> samples;
};

const char* SoundFormatName(SoundFormat format);

bool EncodeSound(const SoundClip& clip, SoundFormat format, std::string_view title,
                 std::vector<std::uint8_t>& out, std::string& error);

// One sound the game plays: its file name in WAV/, how it is stored and how it is made.
struct DemoSoundRecipe {
  const char* name;
  SoundFormat format;
  SoundClip (*make)();
};

// Every sound, in the order of DemoSounds().
const std::vector<DemoSoundRecipe>& DemoSoundRecipes();
