// The SDL backend in a real window on a private Xvfb server: what reaches the screen, the mouse
// and keyboard as the game reads them, the pause in the background and the waits.

#include <SDL.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "Kit.h"
#include "SdlBackend.h"
#include "XHarness.h"

namespace {

// Runs the SDL backend in this process on a private X server and checks it from outside.
// KitWindow::Open starts the server, sets the environment, calls InitPlatform and finds the window
// by this title. Tests then send pointer, key, focus and close requests over X, pump the kit and
// compare what it reads or what the screen shows. Calls that block are ended by Helper, a thread
// with its own X connection. The server has to outlive the kit's window, so TearDown shuts the kit
// down before the fixture's members are destroyed.
constexpr const char* Title = "kit window test";

// The kit's window on a screen of its own, opened by InitPlatform in this process.
class KitWindow : public ::testing::Test {
 protected:
  // renderer names SDL's renderer (SDL_RENDER_DRIVER); empty leaves the choice to the kit.
  void Open(int width, int height, const std::string& renderer = "") {
    // The server starts here and not with the fixture, because each test picks its own screen
    // size.
    screen_.emplace(width, height);
    // A failed ASSERT returns from Open but not from the test that called it, which is why callers
    // wrap Open in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(screen_->Ready()) << "Xvfb did not start";
    setenv("DISPLAY", screen_->Name().c_str(), 1);
    // Even with WAYLAND_DISPLAY unset, a Wayland client tries the default socket in this
    // directory. A temporary folder keeps SDL away from the desktop the tests run on. SDL reads
    // these variables as it starts, so all of them are set before InitPlatform.
    setenv("XDG_RUNTIME_DIR", folder_.Path().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    if (renderer.empty()) {
      // The environment belongs to the whole process, so a renderer asked for by an earlier test
      // would otherwise still apply.
      unsetenv("SDL_RENDER_DRIVER");
    } else {
      setenv("SDL_RENDER_DRIVER", renderer.c_str(), 1);
    }
    SetWindowTitle(Title);
    ASSERT_EQ(InitPlatform(), 0) << "InitPlatform failed on " << screen_->Name();
    // Set only after InitPlatform succeeded, so TearDown does not shut down a kit that was not
    // opened.
    opened_ = true;
    window_ = AwaitWindow(X(), Title, 10s);
    ASSERT_NE(window_, 0u) << "no window titled \"" << Title << "\"";
  }

  void TearDown() override {
    if (opened_) ShutdownPlatform();
  }

  Display* X() { return screen_->X(); }

  // Puts the window in the background and waits until the kit has seen it.
  void SendToBackground(bool hide) {
    if (hide) {
      XUnmapWindow(X(), window_);
      // XSync makes sure the server has handled the unmap before the polling starts.
      XSync(X(), False);
    } else {
      FocusWindow(X(), 0);
    }
    ASSERT_TRUE(Eventually(
        [] {
          // Events are drained directly because PumpMessages does not return while the window is
          // in the background, and the polling would hang in it.
          DrainEvents();
          return InBackground();
        },
        5s))
        << "the kit never saw the window go to the background";
  }

  // Pumps frames until condition holds; false after the timeout.
  static bool PumpUntil(const std::function<bool()>& condition) {
    // Each try pumps one frame before testing, so condition sees the newest input. The 3 s limit
    // is checked between tries and cannot interrupt a PumpMessages that is pausing in the
    // background.
    return Eventually(
        [&] {
          PumpMessages();
          return condition();
        },
        3s);
  }

  std::optional<VirtualScreen> screen_;
  TempFolder folder_;
  bool opened_ = false;
  Window window_ = 0;
};

// Runs action on a thread with its own connection to the screen after delay.
class Helper {
 public:
  // The thread starts inside the initialiser list. Members are initialised in the order they are
  // declared, so thread_ has to stay last: its function uses window_ and done_. The arguments are
  // captured by copy, as the thread outlives the constructor call.
  Helper(const std::string& display, Window window, std::chrono::milliseconds delay,
         std::function<void(Display*)> action)
      : window_(window), thread_([=, this] {
          // The test's own thread is stuck in the kit call meanwhile, so this one talks to the
          // server over a connection of its own.
          Display* x = XOpenDisplay(display.c_str());
          std::this_thread::sleep_for(delay);
          if (x != nullptr) action(x);
          // If the call under test never returns, closing the window ends it.
          if (x != nullptr && !Eventually([&] { return done_.load(); }, 10s)) {
            CloseWindow(x, window_);
          }
          if (x != nullptr) XCloseDisplay(x);
        }) {}
  // Setting done_ first ends the thread's wait early; the join then keeps this object, and
  // whatever action refers to, alive until the thread has finished.
  ~Helper() {
    done_ = true;
    thread_.join();
  }
  void Done() { done_ = true; }

 private:
  Window window_;
  // Written by the test's thread and read by the helper's, hence atomic.
  std::atomic<bool> done_ = false;
  std::thread thread_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Presentation
// ---------------------------------------------------------------------------------------------

class KitPresent : public KitWindow, public ::testing::WithParamInterface<std::string> {};

// A 1280x720 screen scales 640x480 by 1.5 into 960x720 with 160-pixel bars left and right. Under
// Xvfb the kit picks SDL's software renderer; the GL renderer, used with a GPU, is asked for.
TEST_P(KitPresent, ShowsTheBackScreenLetterboxedAndKeepsIt) {
  ASSERT_NO_FATAL_FAILURE(Open(1280, 720, GetParam()));
  std::uint32_t* back = BackScreenPixels();
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) back[i] = 0x000000FFu;  // blue
  back[0] = 0x00FFFFFFu;                                                       // top left
  back[ScreenWidth * ScreenHeight - 1] = 0x00FF0000u;                          // bottom right
  PresentFrame();

  struct Expected {
    int x, y;
    std::uint32_t colour;
    const char* what;
  };
  // Each back screen pixel covers 1.5 screen pixels. Column 639 runs from 160 + 958.5 to 1120, so
  // its last full screen column is 1119; row 479 ends at 720 and so shows in row 719. The points
  // one step further out must be black.
  const Expected first[] = {
      {160, 0, 0xFFFFFF, "the back screen's top-left pixel at the bar's edge"},
      {1119, 719, 0xFF0000, "its bottom-right pixel at the other bar's edge"},
      {640, 360, 0x0000FF, "its middle"},
      {159, 0, 0x000000, "the left bar"},
      {1120, 719, 0x000000, "the right bar"},
      {0, 360, 0x000000, "the left edge of the screen"},
  };
  for (const auto& point : first) {
    // The server shows a frame some time after PresentFrame, so the pixel is polled rather than
    // read once.
    EXPECT_TRUE(Eventually([&] { return ScreenPixel(X(), point.x, point.y) == point.colour; }, 3s))
        << point.what << " at (" << point.x << ", " << point.y << "): 0x" << std::hex
        << ScreenPixel(X(), point.x, point.y) << ", expected 0x" << point.colour;
  }

  // A changed screen replaces the old one; an unchanged one stays shown, not cleared.
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) back[i] = 0x0000FF00u;
  // The pointer taken before the first present is used again: the back screen stays at the same
  // address from frame to frame.
  PresentFrame();
  EXPECT_TRUE(Eventually([&] { return ScreenPixel(X(), 160, 0) == 0x00FF00u; }, 3s))
      << "the second frame did not replace the first";
  for (int frame = 0; frame < 10; ++frame) PresentFrame();
  // Read once, without polling: the green must still be there, not come back after a while.
  EXPECT_EQ(ScreenPixel(X(), 640, 360), 0x00FF00u) << "an unchanged frame was not kept on screen";
  EXPECT_EQ(ScreenPixel(X(), 100, 360), 0x000000u) << "the bar after unchanged frames";
}

INSTANTIATE_TEST_SUITE_P(Renderers, KitPresent, ::testing::Values("", "opengl"),
                         [](const auto& info) {
                           // A test name may not be empty, so the empty parameter gets a word of
                           // its own.
                           return info.param.empty() ? std::string("Chosen") : info.param;
                         });

// ---------------------------------------------------------------------------------------------
// Mouse and keyboard
// ---------------------------------------------------------------------------------------------

TEST_F(KitWindow, MousePositionIsMappedThroughTheLetterboxAndClamped) {
  ASSERT_NO_FATAL_FAILURE(Open(1280, 720));
  struct Case {
    int screenX, screenY, x, y;
    const char* what;
  };
  // A screen point maps to ((x - 160) / 1.5, y / 1.5), rounded down: (400, 150) gives (160, 100).
  // On the left bar (10, 300) gives x -100, clamped to 0, with y 200; on the right bar (1270, 5)
  // gives x 740, clamped to 639, with y 3.
  const Case cases[] = {
      {161, 1, 0, 0, "top-left pixel"},
      {1119, 719, 639, 479, "bottom-right pixel"},
      {640, 360, 320, 240, "middle"},
      {400, 150, 160, 100, "inside"},
      {10, 300, 0, 200, "on the left bar: clamped to x 0"},
      {1270, 5, 639, 3, "on the right bar: clamped to x 639"},
  };
  for (const auto& c : cases) {
    MovePointer(X(), c.screenX, c.screenY);
    // The values start at -1, which no case expects, and keep the last reading for the failure
    // message.
    int x = -1, y = -1;
    const bool reached = PumpUntil([&] {
      ReadMousePosition(&x, &y);
      return x == c.x && y == c.y;
    });
    EXPECT_TRUE(reached) << c.what << ": screen (" << c.screenX << ", " << c.screenY
                         << ") read as (" << x << ", " << y << "), expected (" << c.x << ", " << c.y
                         << ")";
  }
}

// Each input as the game reads it: a press shorter than a frame (down and up before the same
// PumpMessages) is held for exactly that frame; a long press is held until released.
TEST_F(KitWindow, PressesReachTheGameAsHeldKeysAndButtons) {
  ASSERT_NO_FATAL_FAILURE(Open(1024, 768));
  // The screen is 1.6 times the back screen both ways, so there are no bars, and the buttons are
  // pressed in the middle of the picture.
  MovePointer(X(), 512, 384);
  struct Case {
    const char* what;
    unsigned long keysym;  // 0 for a button
    unsigned button;
    int scanCode;  // the kit's code read back, or
    int bit;       // the ReadMouseButtons bit
  };
  // X numbers the buttons 1 left, 2 middle and 3 right. Up is an extended key, so its scan code is
  // 0x48 with 0x80 added.
  const Case cases[] = {
      {"Escape", XK_Escape, 0, ScanEscape, 0}, {"A", XK_a, 0, 0x1E, 0},
      {"Space", XK_space, 0, 0x39, 0},         {"Return", XK_Return, 0, 0x1C, 0},
      {"Up (extended)", XK_Up, 0, 0xC8, 0},    {"left button", 0, 1, 0, ButtonLeft},
      {"right button", 0, 3, 0, ButtonRight},  {"middle button", 0, 2, 0, ButtonMiddle},
  };
  for (const auto& c : cases) {
    const auto held = [&] {
      // The button's bit is reduced to 0 or 1, so keys and buttons can be compared with the same
      // values.
      return c.keysym != 0 ? IsKeyHeld(c.scanCode) : (ReadMouseButtons() & c.bit) != 0 ? 1 : 0;
    };
    const auto press = [&](std::chrono::milliseconds hold) {
      if (c.keysym != 0) {
        PressKey(X(), c.keysym, hold);
      } else {
        PressButton(X(), c.button, hold);
      }
    };

    // Quick: both events are queued before the frame's PumpMessages sees either.
    press(0ms);
    // Gives both events time to arrive without pumping, so that one PumpMessages finds the press
    // and the release together.
    std::this_thread::sleep_for(100ms);
    PumpMessages();
    EXPECT_EQ(held(), 1) << c.what << ": a press shorter than a frame was lost";
    // The key was already up when the first pump ran, so the second has to let it go without any
    // new event.
    PumpMessages();
    EXPECT_EQ(held(), 0) << c.what << ": a short press was held for a second frame";

    // Long: held while down, over many frames.
    const auto set = [&](bool down) {
      if (c.keysym != 0) {
        SetKey(X(), c.keysym, down);
      } else {
        SetButton(X(), c.button, down);
      }
    };
    set(true);
    EXPECT_TRUE(PumpUntil([&] { return held() == 1; })) << c.what << ": never held";
    for (int frame = 0; frame < 5; ++frame) {
      PumpMessages();
      EXPECT_EQ(held(), 1) << c.what << ": let go while still down, frame " << frame;
    }
    // Q is in none of the cases, so it reads as held only if a press marks the wrong entry.
    EXPECT_EQ(IsKeyHeld(0x10), 0) << c.what << ": Q reads as held too";
    set(false);
    EXPECT_TRUE(PumpUntil([&] { return held() == 0; })) << c.what << ": still held after release";
  }
  // Codes outside the table must read as not held instead of reaching past its ends.
  EXPECT_EQ(IsKeyHeld(-1), 0) << "a negative scan code";
  EXPECT_EQ(IsKeyHeld(100000), 0) << "a scan code past the table";
}

TEST_F(KitWindow, CursorIsHiddenAtStartAndShownOnRequest) {
  ASSERT_NO_FATAL_FAILURE(Open(1024, 768));
  // SDL_QUERY asks for the cursor's state without changing it.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "InitPlatform leaves the cursor hidden";
  SetCursorVisible(1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "SetCursorVisible(1)";
  SetCursorVisible(0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "SetCursorVisible(0)";
}

TEST_F(KitWindow, SetWindowTitleRenamesTheOpenWindow) {
  ASSERT_NO_FATAL_FAILURE(Open(1024, 768));
  SetWindowTitle("renamed");
  PumpMessages();
  // The title reaches the server with a delay, so it is polled over the test's own connection.
  EXPECT_TRUE(Eventually([&] { return WindowTitle(X(), window_) == "renamed"; }, 3s))
      << "title now \"" << WindowTitle(X(), window_) << "\"";
}

// ---------------------------------------------------------------------------------------------
// Closing and waiting
// ---------------------------------------------------------------------------------------------

TEST_F(KitWindow, ClosingTheWindowDuringAWaitEndsIt) {
  ASSERT_NO_FATAL_FAILURE(Open(1024, 768));
  const Window window = window_;
  // The window is closed 300 ms into a wait of 10 s. The limit of 8 s below tells an ended wait
  // from a full one and still leaves room for a slow machine.
  Helper helper(screen_->Name(), window, 300ms, [window](Display* x) { CloseWindow(x, window); });
  const auto start = std::chrono::steady_clock::now();
  WaitMilliseconds(10000);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, 8s) << "the wait did not end when the window was closed";
  EXPECT_EQ(PumpMessages(), -1) << "PumpMessages after the close";
  // The close is remembered: a second call finds no new event and still reports it.
  EXPECT_EQ(PumpMessages(), -1) << "PumpMessages stays -1";

  const auto again = std::chrono::steady_clock::now();
  // A wait that begins after the close has to end early as well, though no close event arrives
  // during it.
  WaitMilliseconds(10000);
  EXPECT_LT(std::chrono::steady_clock::now() - again, 8s) << "a wait after the close";
  EXPECT_EQ(PresentFrame(), 0) << "PresentFrame after the close";
}

TEST_F(KitWindow, WaitLastsItsTimeWhileTheWindowStaysOpen) {
  ASSERT_NO_FATAL_FAILURE(Open(1024, 768));
  const auto start = std::chrono::steady_clock::now();
  WaitMilliseconds(300);
  // Only the lower limit is checked, since a busy machine may stretch any wait.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms) << "the wait returned early";
  EXPECT_EQ(PumpMessages(), 0) << "the window is still open";
}

// ---------------------------------------------------------------------------------------------
// The background
// ---------------------------------------------------------------------------------------------

struct BackgroundCase {
  const char* name;
  bool hide;                  // unmapped (as when minimised) rather than losing the focus
  std::function<int()> call;  // the kit call that must not return while in the background
};

// GoogleTest finds this function through the parameter's type and uses it in failure messages;
// without it the parameter would be printed as raw bytes.
void PrintTo(const BackgroundCase& c, std::ostream* out) {
  *out << c.name << (c.hide ? " while hidden" : " while unfocused");
}

class KitBackground : public KitWindow, public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(KitBackground, CallDoesNotReturnUntilTheWindowIsActiveAgain) {
  ASSERT_NO_FATAL_FAILURE(Open(1024, 768));
  ASSERT_NO_FATAL_FAILURE(SendToBackground(GetParam().hide));
  std::atomic<bool> restored = false;
  const Window window = window_;
  const bool hide = GetParam().hide;
  int result = 0;
  {
    Helper helper(screen_->Name(), window, 500ms, [&, window, hide](Display* x) {
      restored = true;
      // An unmapped window cannot take the focus in X, so it is mapped first.
      if (hide) XMapWindow(x, window);
      FocusWindow(x, window);
    });
    result = GetParam().call();
    helper.Done();
  }
  EXPECT_TRUE(restored) << GetParam().name << " returned while in the background";
  EXPECT_EQ(result, 0) << GetParam().name;
  EXPECT_FALSE(InBackground()) << "still in the background after the window came back";
  // If the call hangs, Helper closes the window after its own 10 s limit. The call then ends, but
  // PumpMessages gives -1 here and the test fails.
  EXPECT_EQ(PumpMessages(), 0) << "the window was closed: the call never returned";
}

// Three calls, each with the window unfocused and hidden. WaitMilliseconds is given 0, so any time
// it takes comes from the pause and not from the wait itself.
INSTANTIATE_TEST_SUITE_P(
    Calls, KitBackground,
    ::testing::Values(BackgroundCase{"PumpMessages", false, [] { return PumpMessages(); }},
                      BackgroundCase{"WaitMilliseconds", false, [] { return WaitMilliseconds(0); }},
                      BackgroundCase{"PresentFrame", false, [] { return PresentFrame(); }},
                      BackgroundCase{"PumpMessages", true, [] { return PumpMessages(); }},
                      BackgroundCase{"WaitMilliseconds", true, [] { return WaitMilliseconds(0); }},
                      BackgroundCase{"PresentFrame", true, [] { return PresentFrame(); }}),
    [](const auto& info) {
      return std::string(info.param.hide ? "Hidden" : "Unfocused") + info.param.name;
    });

TEST_F(KitWindow, ClosingTheWindowInTheBackgroundEndsThePause) {
  ASSERT_NO_FATAL_FAILURE(Open(1024, 768));
  ASSERT_NO_FATAL_FAILURE(SendToBackground(false));
  const Window window = window_;
  Helper helper(screen_->Name(), window, 300ms, [window](Display* x) { CloseWindow(x, window); });
  // A paused PumpMessages has to notice the close by itself, as the window never becomes active
  // again.
  EXPECT_EQ(PumpMessages(), -1) << "PumpMessages after a close in the background";
}

// ---------------------------------------------------------------------------------------------
// No display
// ---------------------------------------------------------------------------------------------

TEST(KitWithoutDisplay, InitFailsWithOneLineAndLeavesTheKitSafe) {
  TempFolder folder;
  setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
  // With neither display variable set and no Wayland socket in the temporary folder, SDL has no
  // desktop to open a window on.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  ::testing::internal::CaptureStderr();
  const int result = InitPlatform();
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, -1) << "InitPlatform without a display";
  // Searching backwards from position 0 can match only at the start, so this tests the prefix.
  // With one newline, and that at the end, the output is a single complete line.
  EXPECT_EQ(printed.rfind("tessivane: ", 0), 0u) << "printed: " << printed;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << "printed: " << printed;
  EXPECT_EQ(printed.back(), '\n') << "printed: " << printed;

  // The -1 matters to loops that run while PumpMessages gives 0: after a failed start they end at
  // once.
  EXPECT_EQ(PumpMessages(), -1) << "PumpMessages without a window";
  EXPECT_EQ(PresentFrame(), 0) << "PresentFrame without a window";
  EXPECT_EQ(WaitMilliseconds(10), 0) << "WaitMilliseconds without a window";
  // Starting from -1 shows that the zeros below were written by the call.
  int x = -1, y = -1;
  ReadMousePosition(&x, &y);
  EXPECT_EQ(x, 0) << "mouse x without a window";
  EXPECT_EQ(y, 0) << "mouse y without a window";
  EXPECT_EQ(ReadMouseButtons(), 0) << "buttons without a window";
  EXPECT_EQ(IsKeyHeld(ScanEscape), 0) << "Escape without a window";
  EXPECT_EQ(ShutdownPlatform(), 0) << "ShutdownPlatform after a failed start";
}
