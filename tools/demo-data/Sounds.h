// The stand-in sounds: small synthesised chimes, clicks and fanfares, and how each is stored: PCM
// WAV (8 and 16 bit), IMA and MS ADPCM WAV, Ogg Vorbis and MPEG audio (plain, with an ID3v2 tag,
// and inside a RIFF WAVE).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SoundEncoders.h"

enum class SoundEncoding { Pcm8, Pcm16, ImaAdpcm, MsAdpcm, Vorbis, Mpeg, MpegWithId3, MpegInWave };

bool EncodeSound(const SoundClip& clip, SoundEncoding encoding, std::string_view title,
                 std::vector<std::uint8_t>& out, std::string& error);

// One sound the game plays: its file name in WAV/, how it is stored and how it is made.
struct DemoSoundRecipe {
  const char* name;
  SoundEncoding encoding;
  SoundClip (*make)();
};

// Every sound, in the order of DemoSounds().
const std::vector<DemoSoundRecipe>& DemoSoundRecipes();
