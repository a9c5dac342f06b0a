// The sound encoders behind the stand-in sounds, also used by the sound tests for their fixtures:
// our own RIFF WAVE writers (PCM, IMA ADPCM, MS ADPCM, MPEG audio inside a WAVE), libvorbisenc for
// Ogg Vorbis and libmp3lame for MPEG audio.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Interleaved samples from -1 to 1.
struct SoundClip {
  int rate = 22050;
  int channels = 1;
  std::vector<float> samples;
};

// A sample from -1 to 1 as 16-bit PCM, clamped and rounded.
std::int16_t ToInt16(float sample);

// The common fields of a WAVE format chunk besides the clip's channels and rate.
struct WaveFormat {
  std::uint16_t tag;  // 1 PCM, 2 MS ADPCM, 0x11 IMA ADPCM, 0x55 MPEG, ...
  std::uint32_t byteRate;
  std::uint16_t blockAlign;
  std::uint16_t bits;
};

// A RIFF WAVE file of the clip's channels and rate: the format chunk with extra after its 16
// common bytes (cbSize and what follows it; nothing for plain PCM), a fact chunk holding the
// clip's frame count when withFact, and the data chunk.
std::vector<std::uint8_t> WaveFile(const SoundClip& clip, const WaveFormat& format,
                                   const std::vector<std::uint8_t>& extra, bool withFact,
                                   const std::vector<std::uint8_t>& data);

// PCM WAVE of 8 (unsigned) or 16 bits.
std::vector<std::uint8_t> PcmWave(const SoundClip& clip, int bits);

// IMA ADPCM WAVE in blocks of 512 bytes per channel (256 at 11025 Hz and below).
std::vector<std::uint8_t> ImaAdpcmWave(const SoundClip& clip);

// MS ADPCM WAVE with the seven standard coefficient pairs, each block using the pair that
// follows it best; blocks as for IMA ADPCM.
std::vector<std::uint8_t> MsAdpcmWave(const SoundClip& clip);

// An Ogg Vorbis stream of the given VBR quality (-0.1 to 1) with TITLE and ARTIST comments.
// Appends to out; false when libvorbisenc fails.
bool VorbisStream(const SoundClip& clip, float quality, std::string_view title,
                  std::vector<std::uint8_t>& out);

// MPEG audio frames at a constant kbps (LAME). withInfoTag begins them with LAME's info frame,
// which tells a decoder the exact length. Replaces out; false when LAME fails.
bool MpegStream(const SoundClip& clip, int kbps, bool withInfoTag, std::vector<std::uint8_t>& out);

// An ID3v2.3 tag with the title and an artist, plus padding, as tagging tools write them.
std::vector<std::uint8_t> Id3Tag(std::string_view title);

// MPEG frames of kbps kbit/s inside a RIFF WAVE (format tag 0x55).
std::vector<std::uint8_t> MpegWave(const SoundClip& clip, int kbps,
                                   const std::vector<std::uint8_t>& frames);
