// Sound playback on SDL2_mixer: one sound at a time, started in the background. WAVE and Ogg
// Vorbis stream as SDL2_mixer "music" straight from the open file; MPEG audio streams through
// the music hook with our own decoder (MpegStream); ADPCM WAVE files, which only SDL's own loader
// decodes, are decoded whole into a chunk (they are short effects).

#include "Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "Kit.h"
#include "MpegStream.h"
#include "SoundFormat.h"

namespace {

// The device rate and buffer: 1024 frames is about 23 ms, short enough for effects.
constexpr int DeviceRate = 44100;
constexpr int DeviceChannels = 2;
constexpr int DeviceFrames = 1024;

// Largest file decoded whole (about ten minutes of 22 kHz ADPCM): its samples are held in memory,
// several times its size once converted to the device format.
constexpr Sint64 MaxWholeFile = 16 << 20;

// The mixer channel that plays chunks.
constexpr int ChunkChannel = 0;

// True between a successful OpenAudio and CloseAudio.
bool DeviceOpen = false;

// What the last PlayAudio started. Music and MPEG streams read from file (or window, a view into
// it) while they play, so both stay open until the sound is released.
struct Sound {
  SDL_RWops* file = nullptr;
  SDL_RWops* window = nullptr;
  Mix_Music* music = nullptr;
  MpegStream* mpeg = nullptr;
  Mix_Chunk* chunk = nullptr;
};
Sound Current;

// Stops the current sound and releases everything it holds.
void ReleaseSound() {
  if (Current.music != nullptr) {
    Mix_HaltMusic();
    Mix_FreeMusic(Current.music);
  }
  if (Current.mpeg != nullptr) {
    Mix_HookMusic(nullptr, nullptr);  // waits for the mixer to leave the hook
    CloseMpegStream(Current.mpeg);
  }
  if (Current.chunk != nullptr) {
    Mix_HaltChannel(ChunkChannel);
    Mix_FreeChunk(Current.chunk);
  }
  if (Current.window != nullptr) SDL_RWclose(Current.window);
  if (Current.file != nullptr) SDL_RWclose(Current.file);
  Current = {};
}

// Streams source as music of the given type; source stays ours.
bool StartMusic(SDL_RWops* source, Mix_MusicType type) {
  if (SDL_RWseek(source, 0, RW_SEEK_SET) != 0) return false;
  Current.music = Mix_LoadMUSType_RW(source, type, 0);
  return Current.music != nullptr && Mix_PlayMusic(Current.music, 0) == 0;
}

// Decodes the whole WAVE file into a chunk and plays it; the file is no longer needed after.
bool StartChunk() {
  if (SDL_RWsize(Current.file) > MaxWholeFile) return false;
  if (SDL_RWseek(Current.file, 0, RW_SEEK_SET) != 0) return false;
  Current.chunk = Mix_LoadWAV_RW(Current.file, 0);
  SDL_RWclose(Current.file);
  Current.file = nullptr;
  return Current.chunk != nullptr &&
         Mix_PlayChannel(ChunkChannel, Current.chunk, 0) == ChunkChannel;
}

// Starts the open file as its format requires.
bool StartSound(const SoundFormat& format) {
  switch (format.kind) {
    case SoundKind::WaveStream:
      // SDL_LoadWAV reads a few layouts the streaming decoder refuses.
      if (StartMusic(Current.file, MUS_WAV)) return true;
      if (Current.music != nullptr) Mix_FreeMusic(Current.music);
      Current.music = nullptr;
      return StartChunk();
    case SoundKind::WaveWhole:
      return StartChunk();
    case SoundKind::WaveMpeg:
    case SoundKind::Mpeg:
      // The MPEG decoder sees only the frames: no RIFF header, no ID3 tag.
      Current.window = OpenStreamWindow(Current.file, format.dataOffset, format.dataSize);
      if (Current.window == nullptr) return false;
      Current.mpeg = OpenMpegStream(Current.window);
      if (Current.mpeg == nullptr) return false;
      Mix_HookMusic(MixMpegStream, Current.mpeg);
      return true;
    case SoundKind::OggVorbis:
      return StartMusic(Current.file, MUS_OGG);
    case SoundKind::Unknown:
      break;
  }
  return false;
}

}  // namespace

bool OpenAudio() {
  if (DeviceOpen) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // Should libvorbisfile fail to load, Ogg files alone fail to play.
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(DeviceRate, MIX_DEFAULT_FORMAT, DeviceChannels, DeviceFrames) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  DeviceOpen = true;
  return true;
}

void CloseAudio() {
  ReleaseSound();
  if (!DeviceOpen) return;
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  DeviceOpen = false;
}

int PlayAudio(const char* name) {
  ReleaseSound();
  if (!DeviceOpen || name == nullptr) return -1;
  std::optional<std::filesystem::path> path;
  try {
    path = ResolveDataPath(name);
  } catch (...) {  // a file system error is one more missing file
    return -1;
  }
  if (!path) return -1;
  Current.file = SDL_RWFromFile(path->c_str(), "rb");
  if (Current.file == nullptr) return -1;
  if (!StartSound(DetectSoundFormat(Current.file))) {
    ReleaseSound();
    return -1;
  }
  return 0;
}
