// MPEG audio decoded by libmpg123 (quiet) into 16-bit samples, converted to the device format by
// an SDL_AudioStream, a few kilobytes at a time as the mixer asks for them.

#include "MpegStream.h"

#include <SDL_audio.h>
#include <SDL_mixer.h>
#include <mpg123.h>

#include <array>
#include <new>

struct MpegStream {
  mpg123_handle* decoder = nullptr;
  SDL_AudioStream* converter = nullptr;
  long rate = 0;  // the format the converter was made for
  int channels = 0;
  bool decoderDone = false;  // no more samples will come from the decoder
  std::array<unsigned char, 16384> decoded{};

  ~MpegStream() {
    if (converter != nullptr) SDL_FreeAudioStream(converter);
    if (decoder != nullptr) mpg123_delete(decoder);
  }
};

namespace {

mpg123_ssize_t ReadSource(void* source, void* to, size_t bytes) {
  return static_cast<mpg123_ssize_t>(SDL_RWread(static_cast<SDL_RWops*>(source), to, 1, bytes));
}

off_t SeekSource(void* source, off_t offset, int whence) {
  // SEEK_SET, SEEK_CUR and SEEK_END have the values of RW_SEEK_SET, RW_SEEK_CUR, RW_SEEK_END.
  return static_cast<off_t>(SDL_RWseek(static_cast<SDL_RWops*>(source), offset, whence));
}

// Accepts every rate libmpg123 decodes, mono or stereo, always as 16-bit signed samples.
bool AcceptSixteenBit(mpg123_handle* decoder) {
  if (mpg123_format_none(decoder) != MPG123_OK) return false;
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) {
    mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  return true;
}

}  // namespace

MpegStream* OpenMpegStream(SDL_RWops* source) {
  int deviceRate = 0, deviceChannels = 0;
  Uint16 deviceFormat = 0;
  if (Mix_QuerySpec(&deviceRate, &deviceFormat, &deviceChannels) == 0) return nullptr;

  auto* stream = new (std::nothrow) MpegStream;
  if (stream == nullptr) return nullptr;
  int error = MPG123_OK;
  stream->decoder = mpg123_new(nullptr, &error);
  int encoding = 0;
  const bool opened =
      stream->decoder != nullptr &&
      mpg123_param(stream->decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0) == MPG123_OK &&
      AcceptSixteenBit(stream->decoder) &&
      mpg123_replace_reader_handle(stream->decoder, ReadSource, SeekSource, nullptr) == MPG123_OK &&
      mpg123_open_handle(stream->decoder, source) == MPG123_OK &&
      mpg123_getformat(stream->decoder, &stream->rate, &stream->channels, &encoding) == MPG123_OK;
  if (opened) {
    stream->converter = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(stream->channels),
                                           static_cast<int>(stream->rate), deviceFormat,
                                           static_cast<Uint8>(deviceChannels), deviceRate);
  }
  if (stream->converter == nullptr) {
    delete stream;
    return nullptr;
  }
  return stream;
}

void CloseMpegStream(MpegStream* stream) {
  delete stream;
}

void SDLCALL MixMpegStream(void* opaque, Uint8* out, int bytes) {
  auto* stream = static_cast<MpegStream*>(opaque);
  // The mixer hands the hook a silent buffer: whatever is not filled stays silence.
  int idleReads = 0;
  while (!stream->decoderDone && SDL_AudioStreamAvailable(stream->converter) < bytes) {
    size_t done = 0;
    const int result =
        mpg123_read(stream->decoder, stream->decoded.data(), stream->decoded.size(), &done);
    if (done > 0) {
      SDL_AudioStreamPut(stream->converter, stream->decoded.data(), static_cast<int>(done));
      idleReads = 0;
    }
    bool goOn = result == MPG123_OK && (done > 0 || ++idleReads < 8);
    if (result == MPG123_NEW_FORMAT) {
      // Only a change to the same format goes on; anything else ends the sound here.
      long rate = 0;
      int channels = 0, encoding = 0;
      goOn = mpg123_getformat(stream->decoder, &rate, &channels, &encoding) == MPG123_OK &&
             rate == stream->rate && channels == stream->channels;
    }
    if (!goOn) {
      stream->decoderDone = true;
      SDL_AudioStreamFlush(stream->converter);
    }
  }
  SDL_AudioStreamGet(stream->converter, out, bytes);
}
