// The program itself on a private Xvfb server: its window, its ends (Escape, the window closed),
// one instance at a time, and a start without a display.
//
// It runs in a working folder holding the stand-in data, so it stays on its title screen until
// it is told to end.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "Kit.h"
#include "XHarness.h"

namespace {

constexpr const char* GameTitle = "Tessivane trial version";

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// What an exit status means, for messages.
std::string Describe(int status) {
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(Runtime());
    std::filesystem::copy(TESSIVANE_DEMO_DATA, Work(), std::filesystem::copy_options::recursive);
  }

  std::filesystem::path Work() const { return folder_.Path() / "work"; }
  std::filesystem::path Runtime() const { return folder_.Path() / "run"; }
  std::filesystem::path ErrorFile() const { return folder_.Path() / "stderr.txt"; }

  // How to start a program on this test's screen (none for an empty display name), with the
  // runtime folder, and so the instance lock, of this test alone.
  ChildOptions Options(std::vector<std::string> args, const std::string& display) const {
    ChildOptions options;
    options.args = std::move(args);
    options.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"};
    if (!display.empty()) options.set.emplace_back("DISPLAY", display);
    options.set.emplace_back("XDG_RUNTIME_DIR", Runtime().string());
    options.folder = Work();
    options.stderrFile = ErrorFile();
    return options;
  }

  // Starts the game and waits for its window, or for it to end first.
  void StartGame() {
    screen_.emplace(1024, 768);
    ASSERT_TRUE(screen_->Ready()) << "Xvfb did not start";
    watch_.emplace(screen_->X());
    game_.emplace(Options({TESSIVANE_PROGRAM}, screen_->Name()));
    ASSERT_TRUE(game_->Started()) << "could not start " << TESSIVANE_PROGRAM;
    window_ = watch_->Await(GameTitle, 30s, [&] { return !game_->Running(); });
    EXPECT_NE(window_, 0u) << "no window titled \"" << GameTitle << "\" appeared";
  }

  // Whether the screen shows the title's background: sampled where the picture is flat, so that
  // the scaling filter cannot change the colour, and above the menu, which the mouse may light.
  bool ShowsTitle() {
    std::vector<std::uint8_t> bytes;
    Picture title;
    if (!ReadWholeFile(Work() / "GDF" / "1-01.GD", bytes, 16 << 20) || bytes.size() < 2)
      return false;
    bytes[0] = 'B';
    bytes[1] = 'M';  // the file is stored blanked
    if (!DecodePicture(bytes, title)) return false;
    const auto at = [&](int x, int y) { return title.pixels[y * title.width + x] & 0xFFFFFFu; };
    int sampled = 0, matching = 0;
    for (int y = 10; y < 290; y += 20) {
      for (int x = 10; x < 630; x += 20) {
        bool flat = true;
        for (int dy = -3; dy <= 3 && flat; ++dy) {
          for (int dx = -3; dx <= 3 && flat; ++dx) flat = at(x + dx, y + dy) == at(x, y);
        }
        if (!flat) continue;
        ++sampled;
        // The 640x480 screen fills the 1024x768 display exactly: 1.6 display pixels a pixel.
        const std::uint32_t shown = ScreenPixel(screen_->X(), x * 16 / 10 + 1, y * 16 / 10 + 1);
        const std::uint32_t want = at(x, y);
        bool close = true;
        for (int shift = 0; shift <= 16; shift += 8) {
          close = close && std::abs(static_cast<int>((shown >> shift) & 0xFF) -
                                    static_cast<int>((want >> shift) & 0xFF)) <= 6;
        }
        matching += close;
      }
    }
    return sampled >= 20 && matching == sampled;
  }

  // Waits for the game to end and checks that it ended well and quietly.
  void ExpectCleanExit() {
    int status = 0;
    ASSERT_TRUE(game_->WaitForExit(30s, &status)) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ended with " << Describe(status);
    EXPECT_EQ(ReadText(ErrorFile()), "") << "the game printed on stderr";
  }

  TempFolder folder_;
  std::optional<VirtualScreen> screen_;
  std::optional<WindowWatch> watch_;
  std::optional<ChildProcess> game_;
  Window window_ = 0;
};

}  // namespace

TEST_F(Program, ShowsItsTitleScreenAndEndsWithZeroOnEscape) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  EXPECT_TRUE(Eventually([&] { return ShowsTitle(); }, 20s)) << "the title screen did not show";
  ASSERT_TRUE(game_->Running()) << "the game ended by itself";
  PressKey(screen_->X(), XK_Escape, 100ms);
  ExpectCleanExit();
}

// A picture missing from the data: the window opens and closes at once, and the one line on
// stderr says which file and why.
TEST_F(Program, WithAPictureMissingExitsWithOneAndNamesTheFile) {
  std::filesystem::remove(Work() / "GDF" / "1-01.GD");
  VirtualScreen screen(1024, 768);
  ASSERT_TRUE(screen.Ready()) << "Xvfb did not start";
  ChildProcess game(Options({TESSIVANE_PROGRAM}, screen.Name()));
  int status = 0;
  ASSERT_TRUE(game.WaitForExit(30s, &status)) << "the game did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "ended with " << Describe(status);
  EXPECT_EQ(ReadText(ErrorFile()),
            "tessivane: cannot load .\\GDF\\1-01.GD: no such file in GDF/ (looked for 1-01.GD in "
            "any case)\n");
}

TEST_F(Program, EndsWithZeroWhenItsWindowIsClosed) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  EXPECT_TRUE(Eventually([&] { return ShowsTitle(); }, 20s)) << "the title screen did not show";
  ASSERT_TRUE(game_->Running()) << "the game ended by itself";
  // Look the window up again: the kit may have replaced the first one while choosing a renderer.
  const Window shown = AwaitWindow(screen_->X(), GameTitle, 10s);
  ASSERT_NE(shown, 0u);
  CloseWindow(screen_->X(), shown);
  ExpectCleanExit();
}

// The first instance is the kit's own loop, which keeps its window open whatever data there is.
TEST_F(Program, SecondInstanceExitsWithZeroAtOnceWhileTheFirstRuns) {
  VirtualScreen screen(1024, 768);
  ASSERT_TRUE(screen.Ready()) << "Xvfb did not start";
  ChildProcess first(Options({KIT_LOOP_PROGRAM, "hold", "first instance"}, screen.Name()));
  ASSERT_NE(AwaitWindow(screen.X(), "first instance", 30s, [&] { return !first.Running(); }), 0u)
      << "the first instance did not open its window";

  WindowWatch watch(screen.X());
  ChildProcess second(Options({TESSIVANE_PROGRAM}, screen.Name()));
  EXPECT_EQ(watch.Await(GameTitle, 20s, [&] { return !second.Running(); }), 0u)
      << "the second instance opened a window";
  int status = 0;
  ASSERT_TRUE(second.WaitForExit(20s, &status)) << "the second instance kept running";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ended with " << Describe(status);
  EXPECT_TRUE(first.Running()) << "the first instance ended";
  EXPECT_EQ(ReadText(ErrorFile()), "") << "the second instance printed on stderr";
}

TEST_F(Program, WithoutADisplayExitsWith255AndPrintsOneLine) {
  ChildProcess game(Options({TESSIVANE_PROGRAM}, ""));
  int status = 0;
  ASSERT_TRUE(game.WaitForExit(30s, &status)) << "the game did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << "ended with " << Describe(status);
  const std::string printed = ReadText(ErrorFile());
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << "printed: " << printed;
  EXPECT_TRUE(!printed.empty() && printed.back() == '\n') << "printed: " << printed;
  EXPECT_EQ(printed.rfind("tessivane: ", 0), 0u) << "printed: " << printed;
}
