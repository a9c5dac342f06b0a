// The kit: every operation the game uses below its own logic, as plain functions.
// The game includes this header and nothing else of the platform. Two backends implement it:
// platform/sdl (the real window) and platform/headless (scripted, for tests). Pictures, drawing,
// paths and sound decoding are shared code under platform/.
#pragma once

#include <cstdint>
#include <cstdio>

// A loaded picture. Positive, never reused during a run; -1 means the load failed.
using ImageHandle = std::int32_t;

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int ScreenWidth = 640;  // the back screen the game draws on
constexpr int ScreenHeight = 480;

constexpr int ScanEscape = 1;  // keyboard scan code of Escape, for IsKeyHeld

constexpr int ButtonLeft = 1;  // bits of ReadMouseButtons
constexpr int ButtonRight = 2;
constexpr int ButtonMiddle = 4;

constexpr int BackScreen = -2;  // SelectDrawTarget: the screen that PresentFrame shows

constexpr int BlendOpaque = 0;  // SelectBlendMode: pixels are copied
constexpr int BlendAlpha = 1;   // SelectBlendMode: param/255 of the new pixel over the old

constexpr int PlayBackgroundOnce = 1;  // PlayAudioFile: start once, return at once

// ---------------------------------------------------------------------------------------------
// Start and loop control
// ---------------------------------------------------------------------------------------------

// Called by GameMain before InitPlatform. 0: the kit writes no log file. Returns 0.
int SetLogEnabled(int enabled);

// Called by GameMain before InitPlatform: the caption of the window InitPlatform opens. Returns 0.
int SetWindowTitle(const char* title);

// Called once by GameMain. Opens the window (full screen, 640x480 back screen scaled to fit),
// starts input and, if it can, sound. Returns -1 when the kit cannot start, having released what
// it started. When another instance already runs, the process exits at once with status 0.
int InitPlatform();

// Called once by GameMain after the loop: closes the window and releases every resource.
int ShutdownPlatform();

// Called by GameMain before every frame. 0: go on; -1 once the window has been closed.
// While the program is in the background it does not return until it is active again or closed.
int PumpMessages();

// ---------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------

// Non-zero while the key with the kit's scan code is held (ScanEscape is 1). A key pressed and
// released again since the previous frame counts as held for the one frame that follows, so that
// a tap shorter than a frame is not lost.
int IsKeyHeld(int scanCode);

// The mouse buttons held now, as bits: ButtonLeft, ButtonRight, ButtonMiddle. A button pressed
// and released again since the previous frame (a touchpad tap, a quick click) counts as held for
// the one frame that follows, so that the game sees the click.
int ReadMouseButtons();

// The mouse position in back-screen pixels, x 0..639 and y 0..479. Returns 0.
int ReadMousePosition(int* x, int* y);

// 1 shows the mouse cursor over the window, 0 hides it. Returns 0.
int SetCursorVisible(int visible);

// ---------------------------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------------------------

// Reads the picture file named by path (the game's names: ".\GDF\1-01.GD"), recognising the
// format by content: Windows bitmap, PNG, JPEG, TGA, DDS or the raw "BGRA" layout. A file of the
// same name with "_a" before the last dot, where present and of the same size, supplies alpha.
// The file is read in full and closed before the call returns; the picture keeps its pixels
// until DeleteAllImages. Returns a new handle, or -1 for any failure (LastLoadError says why).
ImageHandle LoadImageFile(const char* path);

// Releases every loaded picture; every earlier handle draws nothing from then on. The argument
// is unused (the game passes 0). Returns 0.
int DeleteAllImages(int unused);

// Opens a data file by the game's name with the same resolution LoadImageFile uses (backslashes,
// a leading ".\", case-insensitive components, never outside the working directory). mode is
// fopen's. Returns nullptr when the file cannot be opened so (LastLoadError says why; an update
// of a file that cannot be read says that, as a plain read would).
std::FILE* OpenDataFile(const char* path, const char* mode);

// Why the latest LoadImageFile that returned -1, or OpenDataFile that returned nullptr, failed,
// as a phrase to follow the file's name in a message: the file is missing ("no such file in GDF/
// (looked for 1-01.GD in any case)"), cannot be read, cannot be written ("cannot be written
// (Read-only file system)"), is not a picture the kit reads, or is larger than the kit accepts.
// Calls that succeed leave it as it was; it is empty before the first failure. The game reads it
// right after the failed load that ends the game.
const char* LastLoadError();

// ---------------------------------------------------------------------------------------------
// Drawing (all on the back screen, clipped to the picture and to the screen)
// ---------------------------------------------------------------------------------------------

// BackScreen (-2) makes every later clear and draw go to the back screen. Returns 0, -1 otherwise.
int SelectDrawTarget(int target);

// Fills the draw target with black. Returns 0.
int ClearDrawTarget();

// Draws the w x h part of the picture that begins at (srcX, srcY) with its top-left corner at
// (x, y). transparent non-zero: pure black pixels (or the picture's alpha, where it has one) are
// not drawn. mirrored non-zero flips the part left to right. Returns -1 for an invalid handle.
int DrawImageRegion(int x, int y, int srcX, int srcY, int w, int h, ImageHandle handle,
                    int transparent, int mirrored);

// Scales the whole picture into the rectangle (x1, y1)..(x2, y2), right and bottom edges
// exclusive, sampling the nearest pixel. Returns -1 for an invalid handle.
int DrawImageStretched(int x1, int y1, int x2, int y2, ImageHandle handle, int transparent);

// Draws the whole picture scaled by scale and turned by angle radians (clockwise on the screen)
// about its centre, with that centre at (cx, cy), sampling the nearest pixel.
int DrawImageRotated(int cx, int cy, double scale, double angle, ImageHandle handle,
                     int transparent, int mirrored);

// BlendAlpha: every later draw mixes param/255 of the new pixel with the rest of the old one
// (param clamped to 0..255). BlendOpaque: pixels are copied. Returns 0.
int SelectBlendMode(int mode, int param);

// Shows the back screen and returns at the next 60 Hz tick. Clears nothing. Returns 0.
int PresentFrame();

// ---------------------------------------------------------------------------------------------
// Sound, time and chance
// ---------------------------------------------------------------------------------------------

// Stops and releases the sound the previous call started, then starts the file (RIFF WAVE with
// PCM or compressed data, Ogg Vorbis or MPEG audio, recognised by content) once in the background
// and returns at once. A missing or unknown file, or no sound device, is silence. Returns 0 when
// a sound started, -1 otherwise.
int PlayAudioFile(const char* path, int mode);

// Blocks for ms milliseconds while the window stays responsive; returns early once the window has
// been closed. Returns 0.
int WaitMilliseconds(int ms);

// A uniformly distributed integer from 0 to max inclusive; seeded from the clock at start-up.
int RandomUpTo(int max);
