// The SDL backend's start and end: the one-instance lock, the full-screen window with its
// renderer and texture, sound, and the release of all of it.

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Kit.h"
#include "SdlBackend.h"
#include "audio/Audio.h"

BackendState Backend;

namespace {

// The caption SetWindowTitle chose, applied when the window opens.
std::string Title;

// The open lock file that marks this process as the running instance, or -1.
int LockFile = -1;

// SDL's own messages go nowhere: the program prints only the one line of a failed start.
void DiscardLog(void*, int, SDL_LogPriority, const char*) {}

// The lock file lives in the user's runtime folder, or in /tmp under a name with the user id.
std::string LockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/tessivane.lock";
  return "/tmp/tessivane-" + std::to_string(getuid()) + ".lock";
}

// Takes the instance lock; when another process holds it, this one ends at once with 0. When
// the lock cannot be taken for any other reason the game runs unlocked rather than not at all.
void TakeInstanceLock() {
  LockFile = open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (LockFile < 0) return;
  if (flock(LockFile, LOCK_EX | LOCK_NB) == 0) return;
  const bool heldElsewhere = errno == EWOULDBLOCK;
  close(LockFile);
  LockFile = -1;
  if (heldElsewhere) std::exit(0);
}

void ReleaseInstanceLock() {
  if (LockFile >= 0) close(LockFile);
  LockFile = -1;
}

// Starts SDL's video on a real display. When it finds none SDL falls back to drivers that show
// nothing (offscreen, dummy); those count only when asked for by name (SDL_VIDEODRIVER).
bool VideoStarted() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
      (requested == nullptr || requested[0] == '\0')) {
    SDL_SetError("no display found");
    return false;
  }
  if (SDL_GetNumVideoDisplays() > 0) return true;
  SDL_SetError("no display found");
  return false;
}

// Some virtual X servers report no screen through XRandR although the core protocol sees one,
// so a failed start is tried once more without it.
bool StartVideo(std::string& error) {
  if (VideoStarted()) return true;
  error = SDL_GetError();
  SDL_Quit();
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_XRANDR, "0", SDL_HINT_OVERRIDE);
  if (VideoStarted()) return true;
  SDL_Quit();
  if (error.empty()) error = "no display found";
  return false;
}

// Vsync paces presents only where the display refreshes at 60 Hz; elsewhere the frame clock
// does it alone.
bool DisplayRunsAt60Hz(SDL_Window* window) {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return false;
  return mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
}

// True when the renderer's GL draws on the CPU (Mesa's llvmpipe and kin: Xvfb, or a machine
// without a GPU driver).
bool DrawsOnTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  constexpr unsigned GlRenderer = 0x1F01;
  const unsigned char* name = getString(GlRenderer);
  if (name == nullptr) return false;
  const std::string text = reinterpret_cast<const char*>(name);
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (text.find(software) != std::string::npos) return true;
  }
  return false;
}

// True when the window is on an X display that offers no direct rendering (neither DRI3 nor
// DRI2: Xvfb, or an X server without a GPU driver). Any GL there is Mesa's software one, whose
// LLVM alone would take some 50 MB of a process that otherwise needs 30, so it is not even
// loaded to ask. Xlib is already loaded by SDL's X11 driver and is only looked up.
bool DisplayHasOnlySoftwareGl(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) != SDL_TRUE || wm.subsystem != SDL_SYSWM_X11 ||
      wm.info.x11.display == nullptr) {
    return false;
  }
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return false;
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  const auto query = reinterpret_cast<QueryExtension>(dlsym(xlib, "XQueryExtension"));
  bool direct = true;
  if (query != nullptr) {
    int opcode = 0, event = 0, error = 0;
    direct = query(wm.info.x11.display, "DRI3", &opcode, &event, &error) != 0 ||
             query(wm.info.x11.display, "DRI2", &opcode, &event, &error) != 0;
  }
  dlclose(xlib);
  return !direct;
}

// Creates SDL's software renderer, which writes straight into the window; false (with error)
// when it cannot.
bool StartSoftwareRenderer(std::string& error) {
  // Without this SDL would put the window's pixels in a GL texture, drawn on the CPU too.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Backend.renderer = SDL_CreateRenderer(Backend.window, -1, SDL_RENDERER_SOFTWARE);
  if (Backend.renderer == nullptr) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

// Creates the renderer and the back screen's texture; false (with error) when it cannot.
bool StartRenderer(std::string& error) {
  const bool vsync = DisplayRunsAt60Hz(Backend.window);
  // A GL drawn on the CPU spends most of a core on each changed frame; SDL's own software
  // renderer writing straight into the window needs a tenth of that. A renderer named by the
  // user (SDL_RENDER_DRIVER) is kept.
  const char* requested = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool chooseFreely = requested == nullptr || requested[0] == '\0';
  if (chooseFreely && DisplayHasOnlySoftwareGl(Backend.window)) {
    if (!StartSoftwareRenderer(error)) return false;
  } else {
    if (!chooseFreely && SDL_strcasecmp(requested, "software") == 0 &&
        DisplayHasOnlySoftwareGl(Backend.window)) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    Backend.renderer =
        SDL_CreateRenderer(Backend.window, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (Backend.renderer == nullptr) {
      error = SDL_GetError();
      return false;
    }
    if (chooseFreely && DrawsOnTheCpu(Backend.renderer)) {
      SDL_DestroyRenderer(Backend.renderer);
      if (!StartSoftwareRenderer(error)) return false;
    }
  }
  // SDL's software renderer imitates vsync with its own timer, which fights the frame clock.
  SDL_RendererInfo info;
  if (vsync && SDL_GetRendererInfo(Backend.renderer, &info) == 0 &&
      (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
    SDL_RenderSetVSync(Backend.renderer, 0);
  }
  // Letterboxed: the 640x480 screen is scaled to fit with its aspect kept, black bars around.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_RenderSetLogicalSize(Backend.renderer, ScreenWidth, ScreenHeight) != 0) {
    error = SDL_GetError();
    return false;
  }
  Backend.frame = SDL_CreateTexture(Backend.renderer, SDL_PIXELFORMAT_RGB888,
                                    SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight);
  if (Backend.frame == nullptr) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

// Releases the window and SDL, whatever part of them was started.
void StopVideo() {
  if (Backend.frame != nullptr) SDL_DestroyTexture(Backend.frame);
  if (Backend.renderer != nullptr) SDL_DestroyRenderer(Backend.renderer);
  if (Backend.window != nullptr) SDL_DestroyWindow(Backend.window);
  SDL_Quit();
  Backend = BackendState{};
}

// Opens the window and its renderer; false with what failed and why.
bool OpenWindow(const char*& what, std::string& error) {
  what = "cannot open a window";
  if (!StartVideo(error)) return false;
  // A click that brings the window to the front is a click in the game too.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_StopTextInput();
  // Made as large as the desktop from the start: without a window manager to act on the
  // full-screen request (a bare X server) the window keeps the size it was made with.
  SDL_Rect desktop{SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, ScreenWidth, ScreenHeight};
  SDL_GetDisplayBounds(0, &desktop);
  Backend.window = SDL_CreateWindow(Title.c_str(), desktop.x, desktop.y, desktop.w, desktop.h,
                                    SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (Backend.window == nullptr) {
    error = SDL_GetError();
    return false;
  }
  what = "cannot start the renderer";
  return StartRenderer(error);
}

// The libraries below SDL (the sound system's, the graphics driver's) print their own complaints
// on stderr; while they start and stop, stderr goes to /dev/null.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Kit operations
// ---------------------------------------------------------------------------------------------

// The kit writes no log file whatever the game asks.
int SetLogEnabled(int enabled) {
  (void)enabled;
  return 0;
}

int SetWindowTitle(const char* title) {
  Title = title != nullptr ? title : "";
  if (Backend.window != nullptr) SDL_SetWindowTitle(Backend.window, Title.c_str());
  return 0;
}

int InitPlatform() {
  if (Backend.window != nullptr) return 0;
  TakeInstanceLock();
  SDL_LogSetOutputFunction(DiscardLog, nullptr);
  const char* what = "";
  std::string error;
  bool opened = false;
  {
    QuietStderr quiet;
    opened = OpenWindow(what, error);
    if (opened) {
      // Without sound the game runs silently.
      OpenAudio();
    } else {
      StopVideo();
    }
  }
  if (!opened) {
    ReleaseInstanceLock();
    std::fprintf(stderr, "tessivane: %s: %s\n", what, error.c_str());
    return -1;
  }
  SDL_ShowCursor(SDL_DISABLE);
  ResetInput();
  ResetDrawState();
  ResetPresentation();
  ResetFrameClock();
  return 0;
}

int ShutdownPlatform() {
  {
    QuietStderr quiet;
    CloseAudio();
    StopVideo();
  }
  DeleteAllImages(0);
  ReleasePictureBuffers();
  ResetInput();
  ResetPresentation();
  ReleaseInstanceLock();
  return 0;
}

int PlayAudioFile(const char* path, int mode) {
  (void)mode;  // the game only starts sounds once in the background
  return PlayAudio(path);
}
