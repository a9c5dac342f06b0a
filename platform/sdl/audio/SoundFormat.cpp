// Content sniffing for sound files: RIFF WAVE (by its format tag), Ogg Vorbis and MPEG audio.
// Everything is checked here, before a decoder sees the file, so that garbage never reaches a
// decoder that would accept it (SDL2_mixer hands unknown data to its tracker-module loaders).

#include "SoundFormat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <span>

namespace {

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

// Reads up to bytes.size() bytes at offset; returns how many arrived.
std::size_t ReadAt(SDL_RWops* file, std::int64_t offset, std::span<std::uint8_t> bytes) {
  if (SDL_RWseek(file, offset, RW_SEEK_SET) != offset) return 0;
  std::size_t total = 0;
  while (total < bytes.size()) {
    const std::size_t got = SDL_RWread(file, bytes.data() + total, 1, bytes.size() - total);
    if (got == 0) break;
    total += got;
  }
  return total;
}

std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// ---------------------------------------------------------------------------------------------
// MPEG audio frames
// ---------------------------------------------------------------------------------------------

// The length in bytes of the frame whose header starts at h, or 0 when it is not a valid header.
int MpegFrameLength(const std::uint8_t* h) {
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
  const int version = (h[1] >> 3) & 3;  // 0: MPEG 2.5, 1: reserved, 2: MPEG 2, 3: MPEG 1
  const int layer = (h[1] >> 1) & 3;    // 1: III, 2: II, 3: I
  const int bitrateIndex = h[2] >> 4;
  const int rateIndex = (h[2] >> 2) & 3;
  const int padding = (h[2] >> 1) & 1;
  if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3 ||
      (h[3] & 3) == 2) {
    return 0;
  }
  static constexpr int Kbps[5][15] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1, I
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1, II
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1, III
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2, I
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2, II/III
  };
  static constexpr int Rates[4][3] = {
      {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  const bool mpeg1 = version == 3;
  const int row = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
  const int kbps = Kbps[row][bitrateIndex];
  const int rate = Rates[version][rateIndex];
  if (layer == 3) return (12000 * kbps / rate + padding) * 4;
  if (layer == 2 || mpeg1) return 144000 * kbps / rate + padding;
  return 72000 * kbps / rate + padding;
}

// Two headers belong to the same stream when version, layer and sample rate agree.
bool SameMpegStream(const std::uint8_t* a, const std::uint8_t* b) {
  return (a[1] & 0xFE) == (b[1] & 0xFE) && (a[2] & 0x0C) == (b[2] & 0x0C);
}

// The offset, at most maxSkip, of the first frame header that is followed by a second one of the
// same stream where the first frame ends (or by the end of the data). -1 when there is none.
std::int64_t FindMpegFrames(std::span<const std::uint8_t> bytes, bool atEnd, std::size_t maxSkip) {
  for (std::size_t p = 0; p <= maxSkip && p + 4 <= bytes.size(); ++p) {
    const int length = MpegFrameLength(&bytes[p]);
    if (length == 0) continue;
    const std::size_t next = p + static_cast<std::size_t>(length);
    if (next + 4 <= bytes.size()) {
      if (MpegFrameLength(&bytes[next]) != 0 && SameMpegStream(&bytes[p], &bytes[next])) {
        return static_cast<std::int64_t>(p);
      }
    } else if (atEnd && next == bytes.size()) {
      return static_cast<std::int64_t>(p);
    }
  }
  return -1;
}

// Longest MPEG frame (layer II, 160 kbit/s at 8 kHz) and the junk tolerated before the first one.
constexpr std::size_t MaxMpegFrame = 2881;
constexpr std::size_t MpegSkip = 4096;

// Finds MPEG frames at offset (after at most MpegSkip bytes of junk) within the length bytes
// that follow it in the file. Fills dataOffset and dataSize; false when there are none.
bool LocateMpegFrames(SDL_RWops* file, std::int64_t offset, std::int64_t length, SoundFormat& out) {
  std::array<std::uint8_t, MpegSkip + 2 * MaxMpegFrame + 4> head;
  const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(head.size(), length));
  const std::size_t got = ReadAt(file, offset, std::span(head).first(wanted));
  const std::int64_t skip =
      FindMpegFrames(std::span(head).first(got), got == static_cast<std::size_t>(length), MpegSkip);
  if (skip < 0) return false;
  out.dataOffset = offset + skip;
  out.dataSize = length - skip;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Containers
// ---------------------------------------------------------------------------------------------

// WAVE format tags.
constexpr std::uint16_t TagPcm = 0x0001;
constexpr std::uint16_t TagMsAdpcm = 0x0002;
constexpr std::uint16_t TagFloat = 0x0003;
constexpr std::uint16_t TagALaw = 0x0006;
constexpr std::uint16_t TagMuLaw = 0x0007;
constexpr std::uint16_t TagImaAdpcm = 0x0011;
constexpr std::uint16_t TagMpeg = 0x0050;
constexpr std::uint16_t TagMpegLayer3 = 0x0055;
constexpr std::uint16_t TagExtensible = 0xFFFE;

// Walks the chunks of a RIFF WAVE file for its format tag and data chunk.
SoundFormat DetectWave(SDL_RWops* file, std::int64_t fileSize) {
  SoundFormat none;
  int tag = -1;
  unsigned channels = 0, rate = 0, blockAlign = 0, bits = 0;
  std::int64_t dataOffset = -1;
  std::int64_t dataSize = 0;
  std::int64_t position = 12;
  for (int chunk = 0; chunk < 4096 && position + 8 <= fileSize; ++chunk) {
    std::array<std::uint8_t, 8> header{};
    if (ReadAt(file, position, header) != header.size()) break;
    const std::uint32_t size = Le32(&header[4]);
    const std::int64_t body = position + 8;
    if (std::memcmp(header.data(), "fmt ", 4) == 0 && tag < 0) {
      std::array<std::uint8_t, 40> fmt{};
      const std::size_t got =
          ReadAt(file, body, std::span(fmt).first(std::min<std::size_t>(size, 40)));
      if (got < 16) return none;
      tag = Le16(&fmt[0]);
      if (tag == TagExtensible) tag = got >= 26 ? Le16(&fmt[24]) : -1;  // the sub-format GUID
      if (tag < 0) return none;
      channels = Le16(&fmt[2]);
      rate = Le32(&fmt[4]);
      blockAlign = Le16(&fmt[12]);
      bits = Le16(&fmt[14]);
    } else if (std::memcmp(header.data(), "data", 4) == 0 && dataOffset < 0) {
      dataOffset = body;
      dataSize = std::min<std::int64_t>(size, fileSize - body);
    }
    if (tag >= 0 && dataOffset >= 0) break;
    position = body + size + (size & 1);
  }
  if (tag < 0 || dataOffset < 0 || dataSize <= 0) return none;

  // SDL2_mixer's decoder trusts the format chunk (no channels is a division by zero), so the
  // layouts it plays are checked in full; SDL_LoadWAV checks ADPCM layouts itself.
  const bool plausible =
      channels >= 1 && channels <= 8 && rate >= 1000 && rate <= 384000 && blockAlign != 0;
  SoundFormat format;
  switch (tag) {
    case TagPcm:
    case TagFloat:
    case TagALaw:
    case TagMuLaw: {
      const bool bitsFit = tag == TagPcm     ? bits == 8 || bits == 16 || bits == 24 || bits == 32
                           : tag == TagFloat ? bits == 32 || bits == 64
                                             : bits == 8;
      if (!plausible || !bitsFit || blockAlign != channels * bits / 8) return none;
      format.kind = SoundKind::WaveStream;
      return format;
    }
    case TagMsAdpcm:
    case TagImaAdpcm:
      if (!plausible) return none;
      format.kind = SoundKind::WaveWhole;
      return format;
    case TagMpeg:
    case TagMpegLayer3:
      if (!LocateMpegFrames(file, dataOffset, dataSize, format)) return none;
      format.kind = SoundKind::WaveMpeg;
      return format;
    default:
      return none;
  }
}

// An Ogg stream whose first packet is a Vorbis identification header.
bool IsOggVorbis(SDL_RWops* file) {
  std::array<std::uint8_t, 27> page{};
  if (ReadAt(file, 0, page) != page.size() || std::memcmp(page.data(), "OggS", 4) != 0) {
    return false;
  }
  const std::int64_t packet = 27 + page[26];  // after the segment table
  std::array<std::uint8_t, 7> id{};
  return ReadAt(file, packet, id) == id.size() && std::memcmp(id.data(), "\x01vorbis", 7) == 0;
}

// MPEG audio frames, after any ID3v2 tags.
SoundFormat DetectMpeg(SDL_RWops* file, std::int64_t fileSize) {
  SoundFormat none;
  std::int64_t position = 0;
  for (int tags = 0; tags < 8; ++tags) {
    std::array<std::uint8_t, 10> id3{};
    if (ReadAt(file, position, id3) != id3.size() || std::memcmp(id3.data(), "ID3", 3) != 0) break;
    if (id3[3] < 2 || id3[3] > 4 || ((id3[6] | id3[7] | id3[8] | id3[9]) & 0x80) != 0) return none;
    const std::int64_t size = id3[6] << 21 | id3[7] << 14 | id3[8] << 7 | id3[9];
    position += 10 + size + ((id3[5] & 0x10) != 0 ? 10 : 0);  // header, body, optional footer
  }
  if (position >= fileSize) return none;
  SoundFormat format;
  if (position == 0) {
    // Without a tag the file itself must start with a frame.
    std::array<std::uint8_t, 2 * MaxMpegFrame + 4> head;
    const std::size_t got = ReadAt(file, 0, head);
    if (FindMpegFrames(std::span(head).first(got), got == static_cast<std::size_t>(fileSize), 0) !=
        0) {
      return none;
    }
    format.dataSize = fileSize;
  } else if (!LocateMpegFrames(file, position, fileSize - position, format)) {
    return none;
  }
  format.kind = SoundKind::Mpeg;
  return format;
}

// ---------------------------------------------------------------------------------------------
// Stream window
// ---------------------------------------------------------------------------------------------

struct Window {
  SDL_RWops* base;
  std::int64_t start;
  std::int64_t length;
  std::int64_t position = 0;
};

Window& WindowOf(SDL_RWops* rw) {
  return *static_cast<Window*>(rw->hidden.unknown.data1);
}

Sint64 SDLCALL WindowSize(SDL_RWops* rw) {
  return WindowOf(rw).length;
}

Sint64 SDLCALL WindowSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  Window& w = WindowOf(rw);
  Sint64 target = offset;
  if (whence == RW_SEEK_CUR) {
    target += w.position;
  } else if (whence == RW_SEEK_END) {
    target += w.length;
  } else if (whence != RW_SEEK_SET) {
    return SDL_SetError("Unknown seek origin");
  }
  if (target < 0) return SDL_SetError("Seek before the start of the stream");
  w.position = target;
  return target;
}

size_t SDLCALL WindowRead(SDL_RWops* rw, void* to, size_t size, size_t count) {
  Window& w = WindowOf(rw);
  const std::int64_t left = w.length - w.position;
  if (size == 0 || count == 0 || left <= 0) return 0;
  const std::size_t objects =
      std::min<std::uint64_t>(count, static_cast<std::uint64_t>(left) / size);
  if (objects == 0) return 0;
  if (SDL_RWseek(w.base, w.start + w.position, RW_SEEK_SET) < 0) return 0;
  const std::size_t got = SDL_RWread(w.base, to, 1, objects * size);
  w.position += static_cast<std::int64_t>(got);
  return got / size;
}

size_t SDLCALL WindowWrite(SDL_RWops*, const void*, size_t, size_t) {
  SDL_SetError("The stream is read-only");
  return 0;
}

int SDLCALL WindowClose(SDL_RWops* rw) {
  delete &WindowOf(rw);
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------------------------

SoundFormat DetectSoundFormat(SDL_RWops* file) {
  const std::int64_t fileSize = SDL_RWsize(file);
  std::array<std::uint8_t, 12> magic{};
  if (fileSize < 12 || ReadAt(file, 0, magic) != magic.size()) return {};
  if (std::memcmp(magic.data(), "RIFF", 4) == 0 && std::memcmp(&magic[8], "WAVE", 4) == 0) {
    return DetectWave(file, fileSize);
  }
  if (std::memcmp(magic.data(), "OggS", 4) == 0) {
    SoundFormat format;
    if (IsOggVorbis(file)) format.kind = SoundKind::OggVorbis;
    return format;
  }
  return DetectMpeg(file, fileSize);
}

SDL_RWops* OpenStreamWindow(SDL_RWops* base, std::int64_t offset, std::int64_t length) {
  auto* window = new (std::nothrow) Window{base, offset, length};
  if (window == nullptr) return nullptr;
  SDL_RWops* rw = SDL_AllocRW();
  if (rw == nullptr) {
    delete window;
    return nullptr;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = WindowSize;
  rw->seek = WindowSeek;
  rw->read = WindowRead;
  rw->write = WindowWrite;
  rw->close = WindowClose;
  rw->hidden.unknown.data1 = window;
  return rw;
}
