// The headless backend (see Headless.h).

#include "Headless.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// Test controls write this state and the kit operations read it back, so a test and the game code
// it runs meet only in these variables. They last for the whole process until ResetHeadless.
int MouseX = 0, MouseY = 0, MouseButtons = 0;
std::set<int> KeysHeld;
std::function<void(int)> FrameScript;
bool WindowClosed = false;
int InitResult = 0;
bool Cursor = false;

int Presents = 0;
// Static storage starts as zeros, which is why the frame reads as black before the first present.
std::uint32_t Presented[ScreenWidth * ScreenHeight];
std::vector<std::string> Calls;
std::vector<std::string> Sounds;
std::vector<int> Waits;

void Record(std::string call) {
  Calls.push_back(std::move(call));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Test controls
// ---------------------------------------------------------------------------------------------

void ResetHeadless() {
  MouseX = MouseY = MouseButtons = 0;
  KeysHeld.clear();
  FrameScript = nullptr;
  WindowClosed = false;
  InitResult = 0;
  Cursor = false;
  Presents = 0;
  std::memset(Presented, 0, sizeof Presented);
  Calls.clear();
  Sounds.clear();
  Waits.clear();
  // An empty sequence sends RandomUpTo back to its generator.
  SetRandomSequence({});
  ResetDrawState();
}

void SetScriptedMouse(int x, int y) {
  // For example, (700, -5) becomes (639, 0).
  MouseX = std::clamp(x, 0, ScreenWidth - 1);
  MouseY = std::clamp(y, 0, ScreenHeight - 1);
}

void SetScriptedButtons(int buttons) {
  // The bits stay held over later frames until set again, so a scripted click needs a second call
  // with 0.
  MouseButtons = buttons;
}

void SetScriptedKey(int scanCode, bool held) {
  if (held) {
    KeysHeld.insert(scanCode);
  } else {
    KeysHeld.erase(scanCode);
  }
}

void SetFrameScript(std::function<void(int)> script) {
  FrameScript = std::move(script);
}
void CloseScriptedWindow() {
  WindowClosed = true;
}
void SetInitResult(int result) {
  InitResult = result;
}

int PresentCount() {
  return Presents;
}
const std::uint32_t* PresentedFrame() {
  // This is the live buffer: the next PresentFrame overwrites what the pointer shows.
  return Presented;
}
std::uint32_t PresentedPixel(int x, int y) {
  // Outside the screen the result is 0, the same as a black pixel.
  if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return 0;
  return Presented[y * ScreenWidth + x];
}
const std::vector<std::string>& KitCalls() {
  return Calls;
}
std::vector<std::string> SoundsPlayed() {
  return Sounds;
}
std::vector<int> WaitsMade() {
  return Waits;
}
void ClearKitCalls() {
  Calls.clear();
  Sounds.clear();
  Waits.clear();
}
bool CursorVisible() {
  return Cursor;
}

// ---------------------------------------------------------------------------------------------
// Kit operations
// ---------------------------------------------------------------------------------------------

int SetLogEnabled(int enabled) {
  Record("SetLogEnabled " + std::to_string(enabled));
  return 0;
}

int SetWindowTitle(const char* title) {
  Record(std::string("SetWindowTitle ") + (title ? title : ""));
  return 0;
}

int InitPlatform() {
  Record("InitPlatform");
  // Only -1 leaves early, with the cursor and draw state untouched; the call is already recorded
  // by then.
  if (InitResult == -1) return -1;
  Cursor = false;
  ResetDrawState();
  return InitResult;
}

int ShutdownPlatform() {
  Record("ShutdownPlatform");
  DeleteAllImages(0);
  ReleasePictureBuffers();
  return 0;
}

int PumpMessages() {
  // The script runs before the closed flag is read, so a script that closes the window ends the
  // loop in this same call. Its first argument is 0, as nothing has been presented yet.
  if (FrameScript) FrameScript(Presents);
  return WindowClosed ? -1 : 0;
}

int IsKeyHeld(int scanCode) {
  return KeysHeld.count(scanCode) ? 1 : 0;
}
int ReadMouseButtons() {
  return MouseButtons;
}

int ReadMousePosition(int* x, int* y) {
  if (x) *x = MouseX;
  if (y) *y = MouseY;
  return 0;
}

int SetCursorVisible(int visible) {
  Record("SetCursorVisible " + std::to_string(visible));
  Cursor = visible != 0;
  return 0;
}

int PresentFrame() {
  // A copy keeps the captured frame unchanged while the game draws the next one.
  std::memcpy(Presented, BackScreenPixels(), sizeof Presented);
  ++Presents;
  return 0;
}

int PlayAudioFile(const char* path, int mode) {
  const std::string name = path ? path : "";
  Record("PlayAudioFile " + name);
  // The name is listed before the file is opened, so a missing sound still shows up in
  // SoundsPlayed.
  Sounds.push_back(name);
  (void)mode;
  // Opening only proves that the file can be read; its content is not decoded, so an unknown
  // format also returns 0.
  std::FILE* file = OpenDataFile(name.c_str(), "rb");
  if (file == nullptr) return -1;
  std::fclose(file);
  return 0;
}

int WaitMilliseconds(int ms) {
  Record("WaitMilliseconds " + std::to_string(ms));
  Waits.push_back(ms);
  return 0;
}
