// The real-window tests' harness (see XHarness.h).

#include "XHarness.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

// Starts programs as child processes, runs a private Xvfb server as one of them, and finds,
// watches and drives windows on it through Xlib and XTest. VirtualScreen builds on ChildProcess
// and learns its display name through a pipe. The window functions then work on the connection
// opened to that display. Waiting is done by polling against steady-clock deadlines, and a caller
// can supply a stop condition to give up early, for instance when the watched program has ended.
extern char** environ;

namespace {

// Windows vanish under the tests' feet (the program closes them): such errors are expected.
int IgnoreXError(Display*, XErrorEvent*) {
  // Xlib's default handler would end the test process. Returning lets the failed call report zero
  // or null instead, which the callers treat as a window without title or children.
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Folders and processes
// ---------------------------------------------------------------------------------------------

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessivane-sdl-XXXXXX").string();
  // mkdtemp fills in the X characters in place, so pattern then holds the real name. On failure
  // path_ stays empty, and the destructor removes nothing.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

ChildProcess::ChildProcess(const ChildOptions& options) {
  // Everything the child needs is built before fork: after it only exec-safe calls are made.
  std::vector<std::string> environment;
  // Inherited variables named in either unset or set are dropped, then the set pairs are appended.
  // A name in both lists, such as DISPLAY, therefore ends up once, with the value from set.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    const auto named = [&](const std::string& other) { return other == name; };
    if (std::any_of(options.unset.begin(), options.unset.end(), named)) continue;
    if (std::any_of(options.set.begin(), options.set.end(),
                    [&](const auto& pair) { return pair.first == name; })) {
      continue;
    }
    environment.push_back(text);
  }
  for (const auto& [name, value] : options.set) environment.push_back(name + "=" + value);
  std::vector<char*> envp, argv;
  // These pointers refer into the strings of environment, so that vector must not change after
  // this loop.
  for (auto& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = options.args;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string folder = options.folder.string();
  const std::string out = options.stdoutFile.empty() ? "/dev/null" : options.stdoutFile.string();
  const std::string err = options.stderrFile.empty() ? "/dev/null" : options.stderrFile.string();
  const pid_t parent = getpid();

  pid_ = fork();
  // The parent leaves here, with the child's id or with -1 when fork failed; the other methods
  // treat -1 as not running.
  if (pid_ != 0) return;
  // The child dies with the test, even when the test crashes.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The death signal only covers a parent that dies after prctl. If it died before, the child
  // already has another parent, which this comparison catches.
  if (getppid() != parent) _exit(127);
  // The files are opened before chdir, so relative paths count from the test's own folder, not
  // from options.folder.
  const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int inFd = open("/dev/null", O_RDONLY);
  if (outFd < 0 || errFd < 0 || inFd < 0) _exit(127);
  dup2(inFd, 0);
  dup2(outFd, 1);
  dup2(errFd, 2);
  // Clears close-on-exec in the child alone, so this one descriptor survives exec while the
  // parent's copy keeps its flag.
  if (options.keepFd >= 0) fcntl(options.keepFd, F_SETFD, 0);
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
  execvpe(argv[0], argv.data(), envp.data());
  _exit(127);
}

// Asks with SIGTERM first and allows three seconds, then kills. The blocking waitpid after SIGKILL
// collects the child so that no zombie remains.
ChildProcess::~ChildProcess() {
  if (pid_ <= 0 || reaped_) return;
  kill(pid_, SIGTERM);
  int status = 0;
  if (!WaitForExit(3s, &status)) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
}

// A zero timeout still makes one waitpid call, so this may collect the child; the status is kept
// for a later WaitForExit.
bool ChildProcess::Running() {
  int status = 0;
  return pid_ > 0 && !WaitForExit(0ms, &status);
}

// Once the child is reaped the loop is skipped and the stored status is returned, so repeated
// calls agree. On a timeout *status is left untouched.
bool ChildProcess::WaitForExit(std::chrono::milliseconds timeout, int* status) {
  if (pid_ <= 0) return false;
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!reaped_) {
    const pid_t done = waitpid(pid_, &status_, WNOHANG);
    if (done == pid_ || (done < 0 && errno != EINTR)) {
      reaped_ = true;
      break;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(5ms);
  }
  *status = status_;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The X server
// ---------------------------------------------------------------------------------------------

VirtualScreen::VirtualScreen(int width, int height) : width_(width), height_(height) {
  // The kit's tests drive the window from a second thread with a connection of its own.
  static const bool threads = XInitThreads() != 0;
  (void)threads;
  XSetErrorHandler(IgnoreXError);

  // Xvfb picks a free display itself and writes its number to the descriptor it is given.
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  ChildOptions options;
  options.args = {
      "Xvfb",      "-displayfd", std::to_string(ends[1]),
      "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
      "-nolisten", "tcp",        "-noreset"};
  options.keepFd = ends[1];
  server_ = std::make_unique<ChildProcess>(options);
  // With the parent's write end closed, an Xvfb that exits early gives end of file on the pipe,
  // and the loop below stops instead of waiting out its 30 seconds.
  close(ends[1]);

  std::string number;
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < end) {
    pollfd ready{ends[0], POLLIN, 0};
    // Waiting in slices of 100 ms lets the loop check its deadline. Bytes are gathered up to the
    // newline: "99\n" becomes the display name ":99".
    if (poll(&ready, 1, 100) <= 0) continue;
    char c = 0;
    if (read(ends[0], &c, 1) != 1) break;
    if (c == '\n') break;
    number += c;
  }
  close(ends[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  display_ = XOpenDisplay(name_.c_str());
}

VirtualScreen::~VirtualScreen() {
  // This runs before the members are destroyed, so the connection is closed while server_ is still
  // alive.
  if (display_ != nullptr) XCloseDisplay(display_);
}

// ---------------------------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------------------------

std::string WindowTitle(Display* x, Window window) {
  char* name = nullptr;
  if (XFetchName(x, window, &name) == 0 || name == nullptr) return "";
  std::string title = name;
  XFree(name);
  return title;
}

// Walks the tree with a list of pending windows instead of recursion. The root itself is not
// returned, and a window that vanished meanwhile is skipped.
std::vector<Window> AllWindows(Display* x) {
  std::vector<Window> found, pending{DefaultRootWindow(x)};
  while (!pending.empty()) {
    const Window parent = pending.back();
    pending.pop_back();
    Window root = 0, parentOfParent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, parent, &root, &parentOfParent, &children, &count) == 0) continue;
    for (unsigned i = 0; i < count; ++i) {
      found.push_back(children[i]);
      pending.push_back(children[i]);
    }
    if (children != nullptr) XFree(children);
  }
  return found;
}

Window AwaitWindow(Display* x, const std::string& title, std::chrono::milliseconds timeout,
                   const std::function<bool()>& stop) {
  Window found = 0;
  Eventually(
      [&] {
        for (Window window : AllWindows(x)) {
          if (WindowTitle(x, window) == title) found = window;
        }
        // stop is asked only after a full scan, so a window already there is returned even when
        // stop is true.
        return found != 0 || (stop && stop());
      },
      timeout);
  return found;
}

WindowWatch::WindowWatch(Display* x) : x_(x) {
  // Subscribing before the scan leaves no gap: a top-level window created meanwhile shows up in
  // the scan, in an event, or in both, and a double entry does no harm.
  XSelectInput(x_, DefaultRootWindow(x_), SubstructureNotifyMask);
  XSync(x_, False);
  for (Window window : AllWindows(x_)) Check(window);
}

WindowWatch::~WindowWatch() {
  XSelectInput(x_, DefaultRootWindow(x_), NoEventMask);
  // Passing True discards the events still queued on this connection, so they do not reach a later
  // watch.
  XSync(x_, True);
}

// Watches the window's properties from now on and notes its title if it has one. The server is
// held meanwhile, so the title cannot change between the two.
void WindowWatch::Check(Window window) {
  XGrabServer(x_);
  XSelectInput(x_, window, PropertyChangeMask);
  const std::string title = WindowTitle(x_, window);
  XUngrabServer(x_);
  XSync(x_, False);
  if (!title.empty()) titled_.emplace_back(window, title);
}

// Handles the queued events first, then searches the titles noted so far. Entries are never
// removed here, so a window is found even if it has since closed or changed its title; the
// returned id may no longer exist.
Window WindowWatch::Seen(const std::string& title) {
  while (XPending(x_) > 0) {
    XEvent event;
    XNextEvent(x_, &event);
    if (event.type == CreateNotify) {
      Check(event.xcreatewindow.window);
    } else if (event.type == PropertyNotify && event.xproperty.state == PropertyNewValue) {
      const std::string name = WindowTitle(x_, event.xproperty.window);
      if (!name.empty()) titled_.emplace_back(event.xproperty.window, name);
    }
  }
  for (const auto& [window, name] : titled_) {
    if (name == title) return window;
  }
  return 0;
}

Window WindowWatch::Await(const std::string& title, std::chrono::milliseconds timeout,
                          const std::function<bool()>& stop) {
  // Woken by the X connection itself, so that a window that lives for a moment is still seen.
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (const Window found = Seen(title)) return found;
    // Looks once more, because the program may have opened its window and ended between the first
    // look and the stop check.
    if ((stop && stop()) || std::chrono::steady_clock::now() >= end) return Seen(title);
    pollfd ready{ConnectionNumber(x_), POLLIN, 0};
    // The 5 ms limit brings the loop back to stop and the deadline even when no event arrives.
    poll(&ready, 1, 5);
  }
}

// Sends the WM_DELETE_WINDOW message a window manager would send. It is a request: the program
// itself has to act on it.
void CloseWindow(Display* x, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, window, False, NoEventMask, &event);
  XSync(x, False);
}

void FocusWindow(Display* x, Window window) {
  // Window 0 takes the focus from every window, and key events are then discarded until a new
  // focus is set.
  XSetInputFocus(x, window != 0 ? window : None, RevertToNone, CurrentTime);
  XSync(x, False);
}

void SetKey(Display* x, unsigned long keysym, bool down) {
  // XTest takes keycodes, so the keysym is translated through the server's current keyboard
  // mapping. The key goes to whichever window has the focus.
  XTestFakeKeyEvent(x, XKeysymToKeycode(x, keysym), down ? True : False, CurrentTime);
  XSync(x, False);
}

void SetButton(Display* x, unsigned button, bool down) {
  XTestFakeButtonEvent(x, button, down ? True : False, CurrentTime);
  XSync(x, False);
}

// Blocks the calling thread for the whole hold, so that a program which polls key state has time
// to see the key down.
void PressKey(Display* x, unsigned long keysym, std::chrono::milliseconds hold) {
  SetKey(x, keysym, true);
  std::this_thread::sleep_for(hold);
  SetKey(x, keysym, false);
}

void PressButton(Display* x, unsigned button, std::chrono::milliseconds hold) {
  SetButton(x, button, true);
  std::this_thread::sleep_for(hold);
  SetButton(x, button, false);
}

void MovePointer(Display* x, int screenX, int screenY) {
  XWarpPointer(x, None, DefaultRootWindow(x), 0, 0, 0, 0, screenX, screenY);
  XSync(x, False);
}

std::uint32_t ScreenPixel(Display* x, int screenX, int screenY) {
  // Reading from the root window includes the visible windows above it, so this is the colour on
  // the screen. The failure value 0xFFFFFFFF cannot equal a real pixel, which is masked to 24
  // bits.
  XImage* image = XGetImage(x, DefaultRootWindow(x), screenX, screenY, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0xFFFFFFFFu;
  const std::uint32_t pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
  XDestroyImage(image);
  return pixel;
}

// The condition is tested before the clock, so it runs at least once even with a zero timeout.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(10ms);
  }
}
