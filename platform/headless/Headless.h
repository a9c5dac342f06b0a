// The headless backend: the kit without a window, for tests. Input is scripted per frame,
// every presented frame is captured, and the calls a test needs to check are recorded.
//
// A test either drives frames itself (set the mouse, call RunFrame, look at the tables and at
// PresentedPixel) or runs GameMain with a frame script that sets the input before each frame.
// Waits take no time, sounds are only recorded, and RandomUpTo can be given a fixed sequence
// (SetRandomSequence in Kit.h). No lock is taken, so test programs run in parallel.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Kit.h"

// Forgets everything scripted and recorded, a random sequence included, and clears the back
// screen: a fresh kit. The generator's state stays (SeedRandom sets it).
void ResetHeadless();

// ---------------------------------------------------------------------------------------------
// Scripted input
// ---------------------------------------------------------------------------------------------

// The mouse position ReadMousePosition reports (clamped to the screen like the real backend).
void SetScriptedMouse(int x, int y);

// The button bits ReadMouseButtons reports (ButtonLeft, ButtonRight, ButtonMiddle).
void SetScriptedButtons(int buttons);

// Holds or releases a key by the kit's scan code (ScanEscape is 1).
void SetScriptedKey(int scanCode, bool held);

// Called at the start of every PumpMessages with the number of frames presented so far, so a
// test that runs GameMain can set the input for the next frame (or close the window).
void SetFrameScript(std::function<void(int frame)> script);

// From now on PumpMessages returns -1 and waits end at once, as after closing the window.
void CloseScriptedWindow();

// The result the next InitPlatform returns (0 by default, -1 to simulate a kit that fails).
void SetInitResult(int result);

// ---------------------------------------------------------------------------------------------
// What the kit saw
// ---------------------------------------------------------------------------------------------

// Number of PresentFrame calls since the reset.
int PresentCount();

// A pixel of the last presented frame, 0x00RRGGBB (black before the first present).
std::uint32_t PresentedPixel(int x, int y);

// The whole last presented frame, ScreenWidth * ScreenHeight pixels.
const std::uint32_t* PresentedFrame();

// The calls that are not per-frame routine, in order, as text: "SetLogEnabled 0",
// "SetWindowTitle Tessivane trial version", "InitPlatform", "SetCursorVisible 1",
// "PlayAudioFile .\WAV\00.wav", "WaitMilliseconds 400",
// "ShutdownPlatform". Per-frame calls (PumpMessages, IsKeyHeld, the mouse, clears, draws,
// blend modes and presents) are not recorded; only presents are counted (PresentCount).
const std::vector<std::string>& KitCalls();

// The sound names PlayAudioFile was given, in order.
std::vector<std::string> SoundsPlayed();

// The waits asked for, in milliseconds, in order.
std::vector<int> WaitsMade();

// Drops the recorded calls (the counters and the captured frame stay).
void ClearKitCalls();

// Whether the cursor is shown (the last SetCursorVisible; hidden after InitPlatform).
bool CursorVisible();
