// Recognising a sound file by its content, and the way it is played: streamed by SDL2_mixer's
// music decoders, decoded whole into a chunk, or its WAVE data chunk streamed as MPEG audio.
#pragma once

#include <SDL_rwops.h>

#include <cstdint>

enum class SoundKind {
  Unknown,     // nothing we can play
  WaveStream,  // RIFF WAVE that SDL2_mixer streams: PCM, IEEE float, A-law, mu-law
  WaveWhole,   // RIFF WAVE that only SDL_LoadWAV decodes: MS ADPCM, IMA ADPCM
  WaveMpeg,    // RIFF WAVE whose data chunk is MPEG audio
  OggVorbis,
  Mpeg,  // MPEG audio frames, possibly after ID3v2 tags
};

struct SoundFormat {
  SoundKind kind = SoundKind::Unknown;
  std::int64_t dataOffset = 0;  // WaveMpeg, Mpeg: where the first MPEG frame begins in the file
  std::int64_t dataSize = 0;    // WaveMpeg, Mpeg: the bytes from there that hold the frames
};

// Looks at the file from its start; the read position is left anywhere.
SoundFormat DetectSoundFormat(SDL_RWops* file);

// A read-only view of length bytes of base starting at offset, as a stream of its own. Closing it
// leaves base open; base must outlive it. nullptr when SDL cannot allocate one.
SDL_RWops* OpenStreamWindow(SDL_RWops* base, std::int64_t offset, std::int64_t length);
