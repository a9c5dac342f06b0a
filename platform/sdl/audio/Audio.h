// Sound playback shared by the backends that have a sound device: one sound at a time, started
// in the background, decoded by content.
#pragma once

// Opens the default audio device through SDL2_mixer. false when there is none; every later
// PlayAudio is then silence. Safe to call once per InitPlatform.
bool OpenAudio();

// Stops any sound and closes the device. Safe to call when OpenAudio failed.
void CloseAudio();

// Stops and releases the sound started before, then starts the file named by the game's name
// (resolved like every data file, recognised by content) once in the background and returns at
// once; long files are read as they play. Returns 0 when a sound started, -1 when nothing plays
// (no device; a missing, unreadable or unknown file). Prints nothing. Call from one thread.
int PlayAudio(const char* name);
