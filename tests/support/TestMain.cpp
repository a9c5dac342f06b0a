// The main of every test program: GoogleTest with a listener that gives each test a fresh start,
// whatever ran before it in the same process. Before each test the program is back in the folder
// it started in, with the environment it started with, and the libraries it links are reset as
// tessivane_add_test's RESET chose (TESSIVANE_RESET_KIT, _HEADLESS, _GAME). Temporary files go
// to a folder of this process's own (TMPDIR), which every test must leave as it found it.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>

#if TESSIVANE_RESET_KIT
#include "Kit.h"
#endif
#if TESSIVANE_RESET_HEADLESS
#include "Headless.h"
#endif
#if TESSIVANE_RESET_GAME
#include "Game.h"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;

using Environment = std::map<std::string, std::string>;

// Every variable of the environment as it is now.
Environment ReadEnvironment() {
  Environment variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    if (equals == nullptr) continue;
    variables.emplace(std::string(*entry, equals - *entry), std::string(equals + 1));
  }
  return variables;
}

// Sets back every variable that differs from the saved environment, and removes the new ones.
void RestoreEnvironment(const Environment& saved) {
  for (const auto& [name, value] : ReadEnvironment()) {
    if (!saved.contains(name)) unsetenv(name.c_str());
  }
  for (const auto& [name, value] : saved) {
    const char* now = getenv(name.c_str());
    if (now == nullptr || value != now) setenv(name.c_str(), value.c_str(), 1);
  }
}

// The names in a folder.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code code;
  for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
    names.insert(it->path().filename().string());
  }
  return names;
}

class FreshStart : public testing::EmptyTestEventListener {
 public:
  FreshStart(fs::path folder, fs::path temporary)
      : folder_(std::move(folder)), temporary_(std::move(temporary)),
        environment_(ReadEnvironment()) {}

  // Before the test's fixture is made: the process as the program started, the libraries reset.
  void OnTestStart(const testing::TestInfo& /*test*/) override {
    std::error_code code;
    fs::current_path(folder_, code);
    if (code) {
      std::fprintf(stderr, "cannot return to %s: %s\n", folder_.c_str(), code.message().c_str());
      std::abort();
    }
    RestoreEnvironment(environment_);
    temporaryBefore_ = Entries(temporary_);
#if TESSIVANE_RESET_KIT
    ResetKit();
#endif
#if TESSIVANE_RESET_HEADLESS
    ResetHeadless();
#endif
#if TESSIVANE_RESET_GAME
    ResetGameData();
#endif
  }

  // After the test's fixture is gone: anything it left in the temporary folder is a failure of
  // the test, and removed so that the next test does not see it.
  void OnTestEnd(const testing::TestInfo& /*test*/) override {
    for (const std::string& name : Entries(temporary_)) {
      if (temporaryBefore_.contains(name)) continue;
      ADD_FAILURE() << "the test left " << name << " in the temporary folder";
      std::error_code code;
      fs::remove_all(temporary_ / name, code);
    }
  }

 private:
  fs::path folder_;
  fs::path temporary_;
  Environment environment_;
  std::set<std::string> temporaryBefore_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::error_code code;
  std::string pattern = (fs::temp_directory_path(code) / "tessivane-tests-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror(pattern.c_str());
    return 1;
  }
  // Open to other users like the system's folder, for the children that run as one of them.
  chmod(pattern.c_str(), 0755);
  setenv("TMPDIR", pattern.c_str(), 1);
  testing::UnitTest::GetInstance()->listeners().Append(
      new FreshStart(fs::current_path(), pattern));
  const int result = RUN_ALL_TESTS();
  const std::set<std::string> left = Entries(pattern);
  for (const std::string& name : left) {
    std::fprintf(stderr, "left in the temporary folder after the last test: %s\n", name.c_str());
  }
  fs::remove_all(pattern, code);
  return left.empty() ? result : 1;
}
