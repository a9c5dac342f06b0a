// The sound encoders (see SoundEncoders.h). The WAVE writers follow the published formats: the
// IMA/DVI step tables and Microsoft's ADPCM with its standard coefficients.

#include "SoundEncoders.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Turns clips of interleaved float samples into encoded bytes: WAVE files with PCM, IMA ADPCM, MS
// ADPCM or MPEG data, bare Ogg Vorbis and MPEG streams, and an ID3 tag. The WAVE writers build
// their sample data and format extension first, then hand both to WaveFile, which lays out the
// chunks and sizes. The ADPCM encoders track the value a decoder will rebuild, so rounding errors
// do not pile up. Frame counts are samples divided by channels, so channels must not be zero.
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

}  // namespace

// ---------------------------------------------------------------------------------------------
// RIFF WAVE
// ---------------------------------------------------------------------------------------------

std::int16_t ToInt16(float sample) {
  // Clamping first keeps loud samples from wrapping round. The scale is symmetric: -1.0 gives
  // -32767, so -32768 does not occur.
  return std::int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767));
}

Bytes WaveFile(const SoundClip& clip, const WaveFormat& format, const Bytes& extra, bool withFact,
               const Bytes& data) {
  Bytes out;
  PutTag(out, "RIFF");
  // Placeholder for the RIFF size, patched at the end once the length is known.
  Put32(out, 0);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  // The extension counts towards the chunk size, and its own leading length field must already be
  // in extra. PCM passes none and gets the plain 16 bytes.
  Put32(out, std::uint32_t(16 + extra.size()));
  Put16(out, format.tag);
  Put16(out, std::uint32_t(clip.channels));
  Put32(out, std::uint32_t(clip.rate));
  Put32(out, format.byteRate);
  Put16(out, format.blockAlign);
  Put16(out, format.bits);
  out.insert(out.end(), extra.begin(), extra.end());
  if (withFact) {
    PutTag(out, "fact");
    Put32(out, 4);
    // Counts frames, not single samples, and takes them from clip, so callers must pass the clip
    // before any block padding.
    Put32(out, std::uint32_t(clip.samples.size() / clip.channels));
  }
  PutTag(out, "data");
  Put32(out, std::uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  // RIFF chunks start on even offsets. The pad byte is left out of the data size above but is
  // counted in the RIFF size below.
  if (data.size() % 2) out.push_back(0);
  const std::uint32_t riff = std::uint32_t(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = (riff >> (8 * i)) & 0xFF;
  return out;
}

Bytes PcmWave(const SoundClip& clip, int bits) {
  Bytes data;
  for (float s : clip.samples) {
    if (bits == 8) {
      // 8-bit WAVE samples are unsigned with silence at 128: 1.0 gives 255 and -1.0 gives 1. The
      // clamp catches input beyond that range, so 1.5 also ends at 255.
      data.push_back(std::uint8_t(std::clamp(128 + std::lround(s * 127), 0L, 255L)));
    } else {
      Put16(data, std::uint16_t(ToInt16(s)));
    }
  }
  // Bytes per frame: 16-bit stereo gives 2 * 16 / 8 = 4, and at 22050 Hz a byte rate of 88200.
  const std::uint16_t block = std::uint16_t(clip.channels * bits / 8);
  return WaveFile(clip, {1, std::uint32_t(clip.rate) * block, block, std::uint16_t(bits)}, {},
                  false, data);
}

// ---------------------------------------------------------------------------------------------
// IMA ADPCM
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int ImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the 4-bit code. The sign bit does not matter, so both halves are the same: small
// differences shrink the step slowly, large ones grow it fast.
constexpr int ImaIndexStep[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// What the decoder will know after each code: the last rebuilt sample, and the position in
// ImaSteps, kept within 0 to 88.
struct ImaState {
  int predictor = 0;
  int index = 0;
};

// Measures the difference against step, step/2 and step/4 in turn and sets one bit for each that
// fits, with bit 8 as the sign. From a fresh state (step 7), sample 100 sets all three bits: code
// 7, delta 0 + 7 + 3 + 1 = 11, so the predictor becomes 11 and the index 8.
int ImaEncode(ImaState& state, int sample) {
  int step = ImaSteps[state.index];
  int diff = sample - state.predictor;
  int code = 0;
  if (diff < 0) {
    code = 8;
    diff = -diff;
  }
  // The decoder adds this eighth of a step whatever the code, so it has to be in the delta here
  // too.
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
  // Moves to the rebuilt value, not to the real sample. Using the real one would let encoder and
  // decoder drift apart.
  state.predictor = std::clamp(state.predictor + ((code & 8) ? -delta : delta), -32768, 32767);
  state.index = std::clamp(state.index + ImaIndexStep[code], 0, 88);
  return code;
}

}  // namespace

Bytes ImaAdpcmWave(const SoundClip& source) {
  const int channels = source.channels;
  const int blockAlign = 256 * channels * (source.rate > 11025 ? 2 : 1);
  // Each channel spends 4 bytes on its header, which holds one sample, and the rest holds two
  // samples per byte. Mono at 22050 Hz: (512 - 4) * 8 / 4 + 1 = 1017.
  const int perBlock = (blockAlign - 4 * channels) * 8 / (4 * channels) + 1;
  SoundClip clip = source;
  const std::size_t frames = clip.samples.size() / channels;
  const std::size_t blocks = (frames + perBlock - 1) / perBlock;
  clip.samples.resize(blocks * perBlock * channels, 0.0f);  // whole blocks only
  Bytes data;
  // Declared outside the block loop because the step index carries over from block to block. Only
  // the predictor is set anew in each header.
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
          // The 1 skips the sample already stored in the block header.
          const std::size_t i = base + 1 + group * 8 + k * 2;
          // The low nibble must be encoded before the high one, since each call advances the
          // channel's state.
          const int lo = ImaEncode(states[c], ToInt16(clip.samples[i * channels + c]));
          const int hi = ImaEncode(states[c], ToInt16(clip.samples[(i + 1) * channels + c]));
          data.push_back(std::uint8_t(lo | hi << 4));
        }
      }
    }
  }
  Bytes extra;
  // Length of the extension after this field: the two bytes of the samples-per-block count.
  Put16(extra, 2);
  Put16(extra, std::uint32_t(perBlock));
  // Average bytes per second, rounded down: 22050 * 512 / 1017 gives 11100. The product is taken
  // in 64 bits so that it cannot overflow.
  const std::uint32_t avg = std::uint32_t(std::uint64_t(clip.rate) * blockAlign / perBlock);
  SoundClip counted = source;  // the fact chunk counts the real samples
  return WaveFile(counted, {0x11, avg, std::uint16_t(blockAlign), 4}, extra, true, data);
}

// ---------------------------------------------------------------------------------------------
// MS ADPCM
// ---------------------------------------------------------------------------------------------

namespace {

// Weights for the last two samples in units of 1/256. The pair 512, -256 continues a straight
// line: twice the newest minus the one before. The index is stored in each block header, so the
// order must match the table written to the format chunk.
constexpr int MsCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                      {240, 0}, {460, -208}, {392, -232}};
// Factors for the next delta in units of 1/256, indexed by the code's low four bits. Negative
// codes therefore use the upper half: -8 reads entry 8 and triples the delta, -1 reads entry 15
// and shrinks it.
constexpr int MsAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                  768, 614, 512, 409, 307, 230, 230, 230};

// sample1 is the newer sample and sample2 the older. MsAdpcmWave fills this struct by position, so
// the field order matters.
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
  // With samples 100 and 90 and the pair 512, -256 the prediction is 110. A sample of 150 at delta
  // 16 gives 40 / 16 = 2.5, rounded to code 3 and rebuilt as 158.
  int code = int(std::lround(double(sample - predicted) / s.delta));
  code = std::clamp(code, -8, 7);
  const int value = std::clamp(predicted + code * s.delta, -32768, 32767);
  s.sample2 = s.sample1;
  s.sample1 = value;
  s.delta = std::max(16, s.delta * MsAdaptation[code & 15] / 256);
  return code & 15;
}

}  // namespace

Bytes MsAdpcmWave(const SoundClip& source) {
  const int channels = source.channels;
  const int blockAlign = 256 * channels * (source.rate > 11025 ? 2 : 1);
  // The header takes 7 bytes per channel and holds two samples. Mono at 22050 Hz: (512 - 7) * 8 /
  // 4 + 2 = 1012.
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
      // Half the first jump is the starting guess. Samples lie within ±32767, so it is at most
      // 32767 and fits the signed 16-bit header field.
      const int initialDelta = std::max(16, std::abs(at(base + 1, c) - at(base, c)) / 2);
      double bestError = -1;
      // Encodes the whole block with each coefficient pair and sums the absolute errors of the
      // rebuilt samples. On a tie the lower index stays.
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
      // The trials changed their own copies, so the real pass restarts from the same opening
      // values.
      states[c] = MsState{at(base + 1, c), at(base, c), initialDelta,
                          MsCoefficients[predictors[c]][0], MsCoefficients[predictors[c]][1]};
    }
    // The header is grouped by field, not by channel, and must be written before MsEncode changes
    // the states. The newer sample goes before the older one.
    for (int c = 0; c < channels; ++c) data.push_back(std::uint8_t(predictors[c]));
    for (int c = 0; c < channels; ++c) Put16(data, std::uint16_t(std::int16_t(states[c].delta)));
    for (int c = 0; c < channels; ++c) Put16(data, std::uint16_t(std::int16_t(states[c].sample1)));
    for (int c = 0; c < channels; ++c) Put16(data, std::uint16_t(std::int16_t(states[c].sample2)));
    // Nibbles, high first, channels interleaved sample by sample.
    int pending = -1;
    for (int i = 2; i < perBlock; ++i) {
      for (int c = 0; c < channels; ++c) {
        const int code = MsEncode(states[c], at(base + i, c));
        // Codes are 0 to 15, so -1 can mark an empty slot. In mono two successive samples share a
        // byte; in stereo the left one takes the high half and the right one the low half.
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
  // Extension length: 4 bytes for the two counts plus 7 pairs of 4 bytes, 32 in all.
  Put16(extra, 4 + 7 * 4);
  Put16(extra, std::uint32_t(perBlock));
  Put16(extra, 7);
  for (const auto& pair : MsCoefficients) {
    Put16(extra, std::uint16_t(std::int16_t(pair[0])));
    Put16(extra, std::uint16_t(std::int16_t(pair[1])));
  }
  const std::uint32_t avg = std::uint32_t(std::uint64_t(clip.rate) * blockAlign / perBlock);
  return WaveFile(source, {0x02, avg, std::uint16_t(blockAlign), 4}, extra, true, data);
}

// ---------------------------------------------------------------------------------------------
// Ogg Vorbis
// ---------------------------------------------------------------------------------------------

bool VorbisStream(const SoundClip& clip, float quality, std::string_view title, Bytes& out) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, clip.channels, clip.rate, quality) != 0) {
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
  // The serial depends only on the title's length, so repeated runs give the stream the same one.
  ogg_stream_init(&stream, 0x7E551 + int(title.size()));
  ogg_page page;
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  // A Vorbis stream must open with these three packets in this order. The flush below closes their
  // last page, so that audio begins on a fresh one.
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
    // Feeds at most 1024 frames per round. 2500 frames go in as 1024, 1024 and 452, and then a
    // chunk of 0 tells the library that the input has ended.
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
      // With no packet passed here, the result goes through the bitrate calls below, which hand
      // out the finished packets.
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
    // Ends the loop after the closing round even if no last page came out, since pageout may hold
    // back a part-filled one. The flush that follows writes it.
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

namespace {

// Swallows the library's messages so that encoding prints nothing.
void Quiet(const char*, va_list) {}

}  // namespace

bool MpegStream(const SoundClip& clip, int kbps, bool withInfoTag, Bytes& out) {
  lame_global_flags* lame = lame_init();
  if (!lame) return false;
  lame_set_errorf(lame, Quiet);
  lame_set_debugf(lame, Quiet);
  lame_set_msgf(lame, Quiet);
  lame_set_in_samplerate(lame, clip.rate);
  lame_set_out_samplerate(lame, clip.rate);
  lame_set_num_channels(lame, clip.channels);
  lame_set_mode(lame, clip.channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(lame, kbps);
  lame_set_quality(lame, 5);
  lame_set_bWriteVbrTag(lame, withInfoTag ? 1 : 0);
  // Must come after all the settings above, which it checks and puts into effect.
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    return false;
  }
  const std::size_t frames = clip.samples.size() / clip.channels;
  std::vector<short> left(frames), right(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    left[i] = ToInt16(clip.samples[i * clip.channels]);
    // For mono the added term is 0, so right repeats left. For stereo it is 1 and picks the second
    // channel.
    right[i] = ToInt16(clip.samples[i * clip.channels + clip.channels - 1]);
  }
  // LAME's worst case is 1.25 bytes per sample plus 7200, with 16384 spare on top: 22050 frames
  // get 51146 bytes.
  std::vector<unsigned char> buffer(frames * 5 / 4 + 7200 + 16384);
  int written = lame_encode_buffer(lame, left.data(), right.data(), int(frames), buffer.data(),
                                   int(buffer.size()));
  if (written < 0) {
    lame_close(lame);
    return false;
  }
  out.assign(buffer.begin(), buffer.begin() + written);
  // Fetches the audio the encoder still holds. The buffer can be reused because its first contents
  // are already in out.
  written = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
  if (written < 0) {
    lame_close(lame);
    return false;
  }
  out.insert(out.end(), buffer.begin(), buffer.begin() + written);
  if (withInfoTag) {
    // The info frame went out first as a placeholder; now that the length is known, fill it in.
    unsigned char tag[2880];
    const std::size_t size = lame_get_lametag_frame(lame, tag, sizeof tag);
    // Overwrites the start of out, which is the placeholder because assign above dropped any
    // earlier contents.
    if (size > 0 && size <= out.size()) std::memcpy(out.data(), tag, size);
  }
  lame_close(lame);
  return !out.empty();
}

// An ID3v2.3 tag with a title and an artist, plus some padding, as tagging tools write them.
Bytes Id3Tag(std::string_view title) {
  Bytes frames;
  auto frame = [&frames](const char* id, std::string_view text) {
    frames.insert(frames.end(), id, id + 4);
    // The frame size covers the encoding byte and the text but not the 10-byte frame header:
    // "Wind" gives 5.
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
  // The tag size uses 7 bits per byte, unlike the plain frame sizes above, and includes the
  // padding but not this header. A size of 300 becomes 0, 0, 2, 44.
  for (int shift = 21; shift >= 0; shift -= 7) tag.push_back(std::uint8_t((size >> shift) & 0x7F));
  tag.insert(tag.end(), frames.begin(), frames.end());
  return tag;
}

Bytes MpegWave(const SoundClip& clip, int kbps, const Bytes& frames) {
  Bytes extra;
  Put16(extra, 12);
  Put16(extra, 1);  // MPEGLAYER3_ID_MPEG
  Put32(extra, 2);  // padding off
  // Bytes per MPEG frame without padding, rounded down: 128 kbps at 44100 Hz gives 417.
  Put16(extra, std::uint32_t(144 * kbps * 1000 / clip.rate));
  Put16(extra, 1);
  Put16(extra, 1393);
  // frames must already be encoded MPEG data, made from this clip at this bitrate, because the
  // byte rate and the fact count are worked out from clip and kbps alone.
  return WaveFile(clip, {0x55, std::uint32_t(kbps * 1000 / 8), 1, 0}, extra, true, frames);
}
