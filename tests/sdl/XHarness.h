// What the real-window tests need around the program: a private Xvfb server, child processes
// that never outlive the test, a private folder, and a client of their own on the X server to
// find, watch, drive and read the window. Include it after gtest (as the include order puts it):
// Xlib's macros None and Bool break gtest's headers.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// How to start a child: its arguments, the environment changes from ours, its working folder
// and where its output goes (nothing means /dev/null).
struct ChildOptions {
  std::vector<std::string> args;                         // args[0] is the program
  std::vector<std::pair<std::string, std::string>> set;  // variables to set
  std::vector<std::string> unset;                        // variables to remove
  std::filesystem::path folder;                          // empty: ours
  std::filesystem::path stdoutFile, stderrFile;          // empty: /dev/null
  int keepFd = -1;                                       // a descriptor the child inherits
};

// A child process. It is killed if the test process dies, and killed and reaped when this object
// goes, so that no test leaves a process behind whatever way it ends.
class ChildProcess {
 public:
  explicit ChildProcess(const ChildOptions& options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  bool Running();
  // Waits for the child to end; true with its wait status when it did within the timeout.
  bool WaitForExit(std::chrono::milliseconds timeout, int* status);
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

// An Xvfb server on a free display of its own, with this test's connection to it.
class VirtualScreen {
 public:
  VirtualScreen(int width, int height);
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  bool Ready() const { return display_ != nullptr; }
  const std::string& Name() const { return name_; }  // ":N", for DISPLAY
  Display* X() const { return display_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_, height_;
  std::string name_;
  std::unique_ptr<ChildProcess> server_;
  Display* display_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------------------------

// The window's title (WM_NAME), or "" when it has none or no longer exists.
std::string WindowTitle(Display* x, Window window);

// Every window below the root, depth first.
std::vector<Window> AllWindows(Display* x);

// Polls until a window with this title exists; 0 when none did within the timeout or stop()
// became true first.
Window AwaitWindow(Display* x, const std::string& title, std::chrono::milliseconds timeout,
                   const std::function<bool()>& stop = {});

// Watches the windows that clients create, from before a program starts: sees a window get its
// title even if the program closes it a moment later.
class WindowWatch {
 public:
  explicit WindowWatch(Display* x);
  ~WindowWatch();
  // Handles the X events that have come; the window that got this title, 0 while none has.
  Window Seen(const std::string& title);
  // Polls Seen until found, the timeout, or stop() (checked between polls).
  Window Await(const std::string& title, std::chrono::milliseconds timeout,
               const std::function<bool()>& stop = {});

 private:
  void Check(Window window);
  Display* x_;
  std::vector<std::pair<Window, std::string>> titled_;
};

// Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
void CloseWindow(Display* x, Window window);

// Gives the window the keyboard focus, or takes it from every window (window 0).
void FocusWindow(Display* x, Window window);

// The key or button goes down or up, through XTest (as real devices do).
void SetKey(Display* x, unsigned long keysym, bool down);
void SetButton(Display* x, unsigned button, bool down);

// The key or button goes down and, after hold, up again.
void PressKey(Display* x, unsigned long keysym, std::chrono::milliseconds hold);
void PressButton(Display* x, unsigned button, std::chrono::milliseconds hold);

// Moves the pointer to (x, y) on the screen.
void MovePointer(Display* x, int screenX, int screenY);

// The screen's pixel at (x, y) as 0x00RRGGBB.
std::uint32_t ScreenPixel(Display* x, int screenX, int screenY);

// Polls condition every 10 ms until it is true or the timeout passes; returns its last value.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
