// `sprout run --window` on a virtual display (skipped where Xvfb is not installed), and without any
// display at all.
#include "app/ScreenOutput.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/Player.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

extern char** environ;

using namespace app;
namespace fs = std::filesystem;

namespace {

std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return std::nullopt;
}

// Keeps DISPLAY / WAYLAND_DISPLAY as they were before the test.
class DisplayEnvironment {
 public:
  DisplayEnvironment() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
  }
  ~DisplayEnvironment() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

// An Xvfb server of our own for the test's lifetime.
class VirtualDisplay {
 public:
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  // False when Xvfb is missing or does not come up.
  bool Start() {
    auto xvfb = FindProgram("Xvfb");
    if (!xvfb) return false;
    // A display number unlikely to be taken by parallel test runs.
    int number = 200 + static_cast<int>(getpid() % 500);
    std::string display = ":" + std::to_string(number);
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    std::vector<std::string> args = {*xvfb, display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      pid_ = -1;
      return false;
    }
    for (int i = 0; i < 100 && !fs::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!fs::exists(socket)) return false;
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    return true;
  }

 private:
  pid_t pid_ = -1;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.Start()) GTEST_SKIP() << "no Xvfb to open a window on";
  }
#ifdef __SANITIZE_ADDRESS__
  // The X libraries SDL loads keep allocations they never free; the headless runs check ours.
  __lsan::ScopedDisabler ignoreWindowSystemLeaks_;
#endif
  RunOptions options() {
    RunOptions o;
    o.dataFolder = dir_.path("data");
    o.platform = "desktop";
    o.seconds = 30;  // a hung window fails the test instead of the whole run
    o.window = true;
    o.screenWidth = 90;
    o.screenHeight = 160;
    return o;
  }

  DisplayEnvironment environment_;
  VirtualDisplay display_;
  testing_support::TempDir dir_;
};

TEST_F(WindowTest, WindowedRunShowsTheSampleAndEndsCleanly) {
  RunOptions o = options();
  o.frames = 5;
  o.screenshot = dir_.path("window.png");
  ASSERT_EQ(Player(o).Run(), kExitOk);
  std::string png = testing_support::ReadFile(o.screenshot);
  engine::Texture2D shot(0, 0);
  ASSERT_TRUE(shot.LoadImage({reinterpret_cast<const uint8_t*>(png.data()), png.size()}));
  ASSERT_EQ(shot.width(), 90);
  ASSERT_EQ(shot.height(), 160);
  // Sky above, ground below: the window run draws the same picture as a headless one.
  engine::Color32 sky = shot.GetPixel(45, 150).ToColor32(), ground = shot.GetPixel(45, 10).ToColor32();
  EXPECT_GT(sky.b, sky.r + 60) << shot.GetPixel(45, 150);
  EXPECT_GT(ground.g, ground.r + 30) << shot.GetPixel(45, 10);
}

TEST_F(WindowTest, ClosingTheWindowQuitsWithExitZero) {
  // The close is queued before the window opens; the first frame's events deliver it. Holding
  // the video subsystem keeps the queue across the player's own start and stop.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
  RunOptions o = options();  // no frame limit: only the close ends the run before 30 s
  engine::LogCapture logs;
  EXPECT_EQ(Player(o).Run(), kExitOk);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  EXPECT_TRUE(logs.contains("(1 frames)")) << "the run went on after the window closed";
}

TEST(WindowWithoutDisplay, IsAClearErrorAndExitOne) {
  DisplayEnvironment environment;
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  testing_support::TempDir dir;
  RunOptions o;
  o.dataFolder = dir.path("data");
  o.window = true;
  o.frames = 3;
  engine::LogCapture logs;
  EXPECT_EQ(Player(o).Run(), kExitFailure);
  EXPECT_EQ(kExitFailure, 1);
  EXPECT_TRUE(logs.contains("cannot open a window: there is no display"));
}

}  // namespace
