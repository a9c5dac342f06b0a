// MPEG audio played through SDL2_mixer's music hook, decoded by libmpg123 on the mixer's thread.
// Our own handle rather than SDL2_mixer's MP3 music, which leaves libmpg123 free to print its
// notes about damaged frames on stderr.
#pragma once

#include <SDL_rwops.h>
#include <SDL_stdinc.h>

struct MpegStream;

// Opens source (MPEG frames from its start; it must outlive the stream) and decodes its first
// frame to learn the format. Call with the device open. nullptr when it holds no MPEG audio.
MpegStream* OpenMpegStream(SDL_RWops* source);

// Frees the stream; first take it off the hook (Mix_HookMusic(nullptr, nullptr)).
void CloseMpegStream(MpegStream* stream);

// The music hook: fills bytes of the device's format, silence after the end.
void SDLCALL MixMpegStream(void* stream, Uint8* out, int bytes);
