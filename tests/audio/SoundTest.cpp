// Sound playback heard through SDL's disk audio driver, which writes what the mixer mixes to a
// file: every encoding plays its tone once, a second call cuts the first, bad files and a missing
// device are silence, and nothing is printed.

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>  // setenv, mkdtemp

#include <algorithm>
#include <chrono>
#include <random>
#include <regex>
#include <string>
#include <thread>

#include "SoundCheck.h"
#include "SoundFiles.h"
#include "sdl/audio/Audio.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The disk driver writes one 23 ms buffer every 5 ms: faster than real time, so the suite is
// quick, while the mixer still runs on its own thread as it does with a sound card.
constexpr const char* DiskDelayMs = "5";

// Level (RMS) over which a 10 ms window counts as heard; the tones are written at 0.35.
constexpr double Audible = 0.05;

// ---------------------------------------------------------------------------------------------
// Fixture
// ---------------------------------------------------------------------------------------------

class Sound : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tessivane-sound-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "a temporary folder";
    folder_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(folder_);  // the game's names are relative to the working directory
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", Output().c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", DiskDelayMs, 1);
  }

  void TearDown() override {
    CloseAudio();
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  fs::path Output() const { return folder_ / "mixed.raw"; }

  // Writes sound/<file> and returns the game's name for it.
  std::string Fixture(const std::string& file, const Bytes& bytes) {
    EXPECT_TRUE(WriteBytes(folder_ / "sound" / file, bytes)) << "writing " << file;
    return ".\\sound\\" + file;
  }

  // Opens the device and notes the format the driver writes.
  void Open() {
    ASSERT_TRUE(OpenAudio()) << "the disk driver opens";
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate_, &format, &channels_), 1) << "the device reports its format";
    format_ = format;
  }

  std::uintmax_t OutputBytes() const {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(Output(), error);
    return error ? 0 : size;
  }

  std::uintmax_t FrameBytes() const {
    return static_cast<std::uintmax_t>(SDL_AUDIO_BITSIZE(format_) / 8 * channels_);
  }

  std::uintmax_t BytesFor(double seconds) const {
    return static_cast<std::uintmax_t>(seconds * rate_) * FrameBytes();
  }

  // Lets the mixer write seconds more of output (bounded, in case the driver stalls).
  bool LetMixerRun(double seconds) const {
    const std::uintmax_t target = OutputBytes() + BytesFor(seconds);
    const auto deadline = Clock::now() + 10s;
    while (OutputBytes() < target) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }

  // What the driver has written so far.
  MixedOutput Heard() const { return ReadMixedOutput(Output(), rate_, format_, channels_); }

  // Waits (bounded) until a sound has been heard and then 0.1 s of silence.
  void PlayToEnd() const {
    const auto deadline = Clock::now() + 10s;
    for (;;) {
      const MixedOutput out = Heard();
      const Span span = AudibleSpan(out, Audible);
      if (!span.Empty() && out.samples.size() >= span.end + static_cast<std::size_t>(rate_ / 10)) {
        return;
      }
      if (Clock::now() > deadline) break;
      std::this_thread::sleep_for(5ms);
    }
    ADD_FAILURE() << "no sound was heard to its end";
  }

  // Closes the device and reads back everything it mixed.
  MixedOutput Finish() {
    CloseAudio();
    return ReadMixedOutput(Output(), rate_, format_, channels_);
  }

  fs::path folder_;
  fs::path previous_;
  int rate_ = 0;
  int channels_ = 0;
  SDL_AudioFormat format_ = 0;
};

// Checks that the output holds one tone of that frequency and length and nothing else.
void ExpectTone(const MixedOutput& out, double frequency, double seconds) {
  ASSERT_FALSE(out.samples.empty()) << "the driver wrote its output";
  const Span span = AudibleSpan(out, Audible);
  ASSERT_FALSE(span.Empty()) << "the tone is heard";
  const auto tone = std::span(out.samples).subspan(span.begin, span.end - span.begin);
  EXPECT_NEAR(out.Seconds(tone.size()), seconds, 0.05) << "heard once, as long as it lasts";
  EXPECT_GT(Rms(tone), 0.25) << "at about the level it was written (0.35)";
  EXPECT_NEAR(ZeroCrossingFrequency(tone, out.rate), frequency, frequency * 0.02)
      << "its frequency";
  EXPECT_GT(ToneShare(tone, out.rate, frequency), 0.9) << "nearly all its power at that frequency";
}

// ---------------------------------------------------------------------------------------------
// Encodings
// ---------------------------------------------------------------------------------------------

using Encoder = Bytes (*)(const SampledSound&);

template <WaveEncoding E>
Bytes Wave(const SampledSound& s) {
  return EncodeWave(s, E);
}
Bytes Ogg(const SampledSound& s) {
  return EncodeOggVorbis(s);
}
Bytes Mpeg(const SampledSound& s) {
  return EncodeMpeg(s, false);
}
Bytes MpegId3(const SampledSound& s) {
  return EncodeMpeg(s, true);
}

struct Encoding {
  const char* name;
  Encoder encode;
  int rate;
  int channels;
  double frequency;
};

const Encoding Encodings[] = {
    {"Pcm8", Wave<WaveEncoding::Pcm8>, 22050, 1, 500},
    {"Pcm16", Wave<WaveEncoding::Pcm16>, 44100, 2, 440},
    {"Pcm24", Wave<WaveEncoding::Pcm24>, 48000, 2, 660},
    {"Pcm24Extensible", Wave<WaveEncoding::Pcm24Extensible>, 44100, 2, 560},
    {"Pcm32", Wave<WaveEncoding::Pcm32>, 32000, 1, 550},
    {"Float32", Wave<WaveEncoding::Float32>, 44100, 2, 880},
    {"Float64", Wave<WaveEncoding::Float64>, 22050, 1, 330},
    {"MuLaw", Wave<WaveEncoding::MuLaw>, 8000, 1, 400},
    {"ALaw", Wave<WaveEncoding::ALaw>, 8000, 1, 600},
    {"ImaAdpcmMono", Wave<WaveEncoding::ImaAdpcm>, 22050, 1, 700},
    {"ImaAdpcmStereo", Wave<WaveEncoding::ImaAdpcm>, 44100, 2, 450},
    {"MsAdpcmMono", Wave<WaveEncoding::MsAdpcm>, 22050, 1, 520},
    {"MsAdpcmStereo", Wave<WaveEncoding::MsAdpcm>, 44100, 2, 740},
    {"MpegInWaveMono", Wave<WaveEncoding::MpegLayer3>, 44100, 1, 750},
    {"MpegInWaveStereo", Wave<WaveEncoding::MpegLayer3>, 22050, 2, 470},
    {"OggVorbisStereo", Ogg, 44100, 2, 440},
    {"OggVorbisMono", Ogg, 22050, 1, 620},
    {"Mpeg", Mpeg, 44100, 2, 330},
    {"MpegWithId3", MpegId3, 22050, 1, 990},
};

constexpr double ToneSeconds = 0.4;

class EveryEncoding : public Sound, public testing::WithParamInterface<Encoding> {};

TEST_P(EveryEncoding, PlaysItsToneOnceInTheBackground) {
  const Encoding& e = GetParam();
  // Every file ends in ".wav", whatever it holds.
  const std::string name =
      Fixture("tone.wav", e.encode(MakeTone(e.frequency, ToneSeconds, e.rate, e.channels)));
  Open();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int started = PlayAudio(name.c_str());
  PlayToEnd();
  const std::string printed = testing::internal::GetCapturedStdout();
  const std::string complained = testing::internal::GetCapturedStderr();
  ASSERT_EQ(started, 0) << "the sound starts";
  EXPECT_EQ(printed + complained, "") << "playing prints nothing";
  ExpectTone(Finish(), e.frequency, ToneSeconds);
}

void PrintTo(const Encoding& e, std::ostream* os) {
  *os << e.name;
}

INSTANTIATE_TEST_SUITE_P(Sound, EveryEncoding, testing::ValuesIn(Encodings),
                         [](const testing::TestParamInfo<Encoding>& info) {
                           return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// One sound at a time
// ---------------------------------------------------------------------------------------------

struct Cut {
  const char* name;
  Encoding first;   // a long sound, cut
  Encoding second;  // a short one, heard to its end
};

constexpr double FirstSeconds = 3.0;
constexpr double SecondSeconds = 0.3;

const Cut Cuts[] = {
    {"MusicByChunk",
     {"", Wave<WaveEncoding::Pcm16>, 44100, 2, 440},
     {"", Wave<WaveEncoding::ImaAdpcm>, 22050, 1, 1000}},
    {"ChunkByMusic", {"", Wave<WaveEncoding::MsAdpcm>, 22050, 1, 440}, {"", Ogg, 44100, 2, 1000}},
    {"OggByMpegInWave",
     {"", Ogg, 44100, 2, 440},
     {"", Wave<WaveEncoding::MpegLayer3>, 44100, 1, 1000}},
    {"MpegByMpeg", {"", MpegId3, 44100, 2, 440}, {"", Mpeg, 22050, 1, 1000}},
};

class SecondCall : public Sound, public testing::WithParamInterface<Cut> {};

TEST_P(SecondCall, CutsTheFirstSound) {
  const Encoding& a = GetParam().first;
  const Encoding& b = GetParam().second;
  const std::string first =
      Fixture("first.wav", a.encode(MakeTone(a.frequency, FirstSeconds, a.rate, a.channels)));
  const std::string second =
      Fixture("second.wav", b.encode(MakeTone(b.frequency, SecondSeconds, b.rate, b.channels)));
  Open();
  ASSERT_EQ(PlayAudio(first.c_str()), 0) << "the first sound starts";
  ASSERT_TRUE(LetMixerRun(0.3)) << "the mixer runs";
  ASSERT_EQ(PlayAudio(second.c_str()), 0) << "the second sound starts";
  PlayToEnd();
  const MixedOutput out = Finish();
  ASSERT_FALSE(out.samples.empty()) << "the driver wrote its output";

  // Sort the 20 ms windows by what they hold: '.' silence, 'a' the first tone, 'b' the second,
  // '?' neither (where a sound begins or ends within the window).
  const auto window = static_cast<std::size_t>(out.rate / 50);
  std::string timeline;
  for (std::size_t at = 0; at + window <= out.samples.size(); at += window) {
    const auto part = std::span(out.samples).subspan(at, window);
    if (Rms(part) < Audible) {
      timeline += '.';
    } else if (ToneShare(part, out.rate, a.frequency) > 0.8) {
      timeline += 'a';
    } else if (ToneShare(part, out.rate, b.frequency) > 0.8) {
      timeline += 'b';
    } else {
      timeline += '?';
    }
  }
  SCOPED_TRACE("windows: " + timeline);
  EXPECT_TRUE(std::regex_match(timeline, std::regex(R"(\.*\??a+\?{0,2}b+\??\.*)")))
      << "the first sound, then straight away the second, once each";
  const double firstHeard =
      static_cast<double>(std::count(timeline.begin(), timeline.end(), 'a')) * 0.02;
  const double secondHeard =
      static_cast<double>(std::count(timeline.begin(), timeline.end(), 'b')) * 0.02;
  EXPECT_GE(firstHeard, 0.15) << "the first sound was heard before the second call";
  EXPECT_LT(firstHeard, FirstSeconds - 1.0) << "and stopped when the second started";
  EXPECT_NEAR(secondHeard, SecondSeconds, 0.05) << "the second is heard in full";
}

void PrintTo(const Cut& c, std::ostream* os) {
  *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Sound, SecondCall, testing::ValuesIn(Cuts),
                         [](const testing::TestParamInfo<Cut>& info) {
                           return std::string(info.param.name);
                         });

// A call that fails still stops what the call before started.
TEST_F(Sound, FailedCallStopsTheSoundBefore) {
  const std::string tone =
      Fixture("long.wav", EncodeWave(MakeTone(440, FirstSeconds, 44100, 2), WaveEncoding::Pcm16));
  Open();
  ASSERT_EQ(PlayAudio(tone.c_str()), 0) << "the sound starts";
  ASSERT_TRUE(LetMixerRun(0.3)) << "the mixer runs";
  EXPECT_EQ(PlayAudio(".\\sound\\absent.wav"), -1) << "a missing file";
  ASSERT_TRUE(LetMixerRun(0.3)) << "the mixer runs";
  const MixedOutput out = Finish();
  const Span span = AudibleSpan(out, Audible);
  ASSERT_FALSE(span.Empty()) << "the first sound was heard";
  EXPECT_LT(out.Seconds(span.end - span.begin), FirstSeconds - 1.0) << "and cut";
  EXPECT_GE(out.Seconds(out.samples.size() - span.end), 0.2) << "silence after the failed call";
}

// ---------------------------------------------------------------------------------------------
// Bad files and no device
// ---------------------------------------------------------------------------------------------

Bytes Noise(std::size_t size) {
  std::mt19937 random(1234);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

Bytes Join(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// A RIFF WAVE file with the given format chunk and a data chunk of noise.
Bytes WaveWith(const Bytes& fmt, bool withData = true) {
  auto le32 = [](std::uint32_t v) {
    return Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                 static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  };
  Bytes body = Join(Text("WAVEfmt "), le32(static_cast<std::uint32_t>(fmt.size())));
  body = Join(body, fmt);
  if (withData) body = Join(Join(Join(body, Text("data")), le32(4000)), Noise(4000));
  return Join(Join(Text("RIFF"), le32(static_cast<std::uint32_t>(body.size()))), body);
}

// tag, channels, rate, byte rate, block align, bits
Bytes Fmt(std::uint8_t tag, std::uint8_t channels) {
  return {tag, 0, channels, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0};
}

TEST_F(Sound, BadFilesAreSilenceAndTheGameGoesOn) {
  const Bytes ogg = EncodeOggVorbis(MakeTone(440, 0.2, 44100, 1));
  const std::size_t firstOggPage = 27 + 1 + 30;  // one segment holding the identification header
  const struct {
    const char* what;
    const char* file;  // nullptr: no file is written
    Bytes bytes;
  } bad[] = {
      {"a missing file", nullptr, {}},
      {"an empty file", "empty.wav", {}},
      {"noise", "noise.wav", Noise(65536)},
      {"text", "text.wav", Text("This is not a sound, only its name says so.\n")},
      {"a RIFF header alone", "riff.wav", Text("RIFF\x04\0\0\0WAVE")},
      {"a WAVE of an unknown encoding", "wma.wav", WaveWith(Fmt(0x61, 2))},
      {"a WAVE without data", "nodata.wav", WaveWith(Fmt(1, 2), false)},
      {"a WAVE with no channels", "nochannels.wav", WaveWith(Fmt(1, 0))},
      {"a WAVE with a short format chunk", "shortfmt.wav", WaveWith(Bytes{1, 0, 2, 0})},
      {"MPEG in WAVE holding noise", "mpegnoise.wav", WaveWith(Fmt(0x55, 2))},
      {"ADPCM in WAVE holding noise", "adpcmnoise.wav", WaveWith(Fmt(0x11, 2))},
      {"Ogg pages of noise", "oggnoise.wav", Join(Text("OggS"), Noise(8000))},
      {"Ogg Vorbis cut after its first page", "oggcut.wav",
       Bytes(ogg.begin(), ogg.begin() + firstOggPage)},
      {"an ID3 tag before noise", "id3noise.wav",
       Join(Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Noise(8000))},
      {"an MPEG frame header before noise", "mpegheader.wav",
       Join(Bytes{0xFF, 0xFB, 0x90, 0x64}, Noise(8000))},
  };
  std::vector<std::string> names;
  for (const auto& b : bad) {
    names.push_back(b.file ? Fixture(b.file, b.bytes) : ".\\sound\\absent.wav");
  }
  const std::string tone =
      Fixture("tone.wav", EncodeWave(MakeTone(440, ToneSeconds, 44100, 2), WaveEncoding::Pcm16));
  fs::create_directories(folder_ / "sound" / "folder.wav");

  Open();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(PlayAudio(names[i].c_str()), -1) << bad[i].what;
  }
  EXPECT_EQ(PlayAudio(".\\sound\\folder.wav"), -1) << "a folder";
  EXPECT_EQ(PlayAudio("..\\outside.wav"), -1) << "a name outside the working directory";
  EXPECT_EQ(PlayAudio(nullptr), -1) << "no name";
  EXPECT_TRUE(LetMixerRun(0.2)) << "the mixer runs";
  const std::string printed = testing::internal::GetCapturedStdout();
  const std::string complained = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed + complained, "") << "failing prints nothing";

  // Everything so far was silence; a good file still plays after all that.
  const std::uintmax_t silentBytes = OutputBytes();
  ASSERT_EQ(PlayAudio(tone.c_str()), 0) << "a good file after the bad ones";
  PlayToEnd();
  const MixedOutput out = Finish();
  const auto silentSamples = static_cast<std::size_t>(silentBytes / FrameBytes());
  ASSERT_GE(out.samples.size(), silentSamples) << "the output holds what was written";
  EXPECT_LT(Rms(std::span(out.samples).first(silentSamples)), 0.001) << "silence before the tone";
  ExpectTone(out, 440, ToneSeconds);
}

// Damage in headers, in the coded data, or a file cut short: whatever plays, nothing crashes and
// nothing is printed.
TEST_F(Sound, DamagedFilesNeverCrash) {
  const SampledSound tone = MakeTone(440, 0.1, 22050, 2);
  const Bytes originals[] = {
      EncodeWave(tone, WaveEncoding::Pcm16),
      EncodeWave(tone, WaveEncoding::Float32),
      EncodeWave(tone, WaveEncoding::MuLaw),
      EncodeWave(tone, WaveEncoding::ImaAdpcm),
      EncodeWave(tone, WaveEncoding::MsAdpcm),
      EncodeWave(tone, WaveEncoding::MpegLayer3),
      EncodeOggVorbis(tone),
      EncodeMpeg(tone, true),
  };
  std::mt19937 random(99);
  Open();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int variant = 0, started = 0;
  for (const Bytes& original : originals) {
    for (int i = 0; i < 24; ++i) {
      Bytes damaged = original;
      if (i % 4 == 3) {
        damaged.resize(random() % damaged.size());
      } else {
        // Mostly in the first 128 bytes, where the headers are; every fourth anywhere.
        const std::size_t reach =
            i % 4 == 2 ? damaged.size() : std::min<std::size_t>(damaged.size(), 128);
        for (int hits = 1 + static_cast<int>(random() % 4); hits > 0; --hits) {
          damaged[random() % reach] = static_cast<std::uint8_t>(random());
        }
      }
      // A new file each time: the sound before may still be reading its own.
      const std::string name = Fixture("damaged" + std::to_string(variant++) + ".wav", damaged);
      if (PlayAudio(name.c_str()) == 0) {
        ++started;
        LetMixerRun(0.03);
      }
    }
  }
  PlayAudio(nullptr);
  const std::string printed = testing::internal::GetCapturedStdout();
  const std::string complained = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed + complained, "") << "damaged files print nothing";
  EXPECT_GT(started, 0) << "some damaged files still play, so their decoders ran";
}

TEST_F(Sound, WithoutADeviceEverythingIsSilence) {
  setenv("SDL_AUDIODRIVER", "nonexistent", 1);
  const std::string tone =
      Fixture("tone.wav", EncodeWave(MakeTone(440, ToneSeconds, 44100, 2), WaveEncoding::Pcm16));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(OpenAudio()) << "no device to open";
  EXPECT_EQ(PlayAudio(tone.c_str()), -1) << "a good file without a device";
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "no device is open";
  CloseAudio();
  CloseAudio();
  const std::string printed = testing::internal::GetCapturedStdout();
  const std::string complained = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed + complained, "") << "a missing device prints nothing";
}

TEST_F(Sound, PlaysOnlyWhileTheDeviceIsOpen) {
  const std::string tone =
      Fixture("tone.wav", EncodeWave(MakeTone(440, ToneSeconds, 44100, 2), WaveEncoding::Pcm16));
  const std::string longer =
      Fixture("long.wav", EncodeOggVorbis(MakeTone(880, FirstSeconds, 44100, 2)));
  CloseAudio();  // before any OpenAudio
  EXPECT_EQ(PlayAudio(tone.c_str()), -1) << "before OpenAudio";

  Open();
  ASSERT_EQ(PlayAudio(longer.c_str()), 0) << "the first sound starts";
  CloseAudio();  // while it plays
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the device is closed";
  EXPECT_EQ(PlayAudio(tone.c_str()), -1) << "after CloseAudio";

  // The device opens again (the driver starts a new output file) and plays as before.
  Open();
  ASSERT_EQ(PlayAudio(tone.c_str()), 0) << "after opening again";
  PlayToEnd();
  ExpectTone(Finish(), 440, ToneSeconds);
}

}  // namespace
