// `sprout new`: the game it writes runs as it is, headless, and its button counts a score into the
// key-value store.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "app/Cli.h"
#include "app/Player.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "resources/SQLite.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Runs the command line inside the test process, with the program name put in front as argv[0].
// `argv` points into the strings of `args`, which is taken by value and outlives the call, so
// nothing may be added to `args` once the pointers are collected.
int Sprout(std::vector<std::string> args) {
  args.insert(args.begin(), "sprout");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  return app::RunCli(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

TEST(NewGameTest, RunsAsWrittenAndItsButtonKeepsAScore) {
  testing_support::TempDir dir;
  const fs::path game = dir.path("game");
  ASSERT_EQ(Sprout({"new", game.string()}), app::kExitOk);
  for (const char* file : {"config.json", "scenes.json", "mainapp.txt", "lua.zip", "mainapp.zip",
                           "mainappraw.zip", "lua/lua_comm.abx", "src/lua/Comm/Main.lua", "README.md"})
    EXPECT_TRUE(fs::exists(game / file)) << file;
  std::ifstream readme(game / "README.md");
  int lines = 0;
  for (std::string line; std::getline(readme, line);) ++lines;
  EXPECT_EQ(lines, 4);
  // The same folder again: the first call filled it, so this one must fail.
  EXPECT_EQ(Sprout({"new", game.string()}), app::kExitFailure) << "an existing game is not overwritten";

  // Taps on the button's centre (720x1280, from the bottom-left) until the game counts one.
  {
    // The block closes the stream, which flushes the taps to disk before the player opens the
    // file.
    std::ofstream taps(dir.path("taps.json"));
    // 60 taps half a second apart, from 0.5 s to 30.0 s, each held for 0.1 s; the last one ends at
    // 30.1 s, inside the 40-second budget. The doubled braces are fmt's escape for a literal one.
    for (int i = 0; i < 60; ++i) {
      const double at = 0.5 + i * 0.5;
      taps << fmt::format("{{\"time\": {}, \"type\": \"down\", \"x\": 360, \"y\": 340}}\n", at);
      taps << fmt::format("{{\"time\": {}, \"type\": \"up\", \"x\": 360, \"y\": 340}}\n", at + 0.1);
    }
  }
  app::RunOptions o;
  o.packageFolder = game.string();
  o.dataFolder = dir.path("data");
  o.inputFile = dir.path("taps.json");
  o.screenshot = dir.path("shot.png");
  o.seconds = 40;
  engine::LogCapture logs;
  std::atomic<bool> stop{false};
  // The listener holds a reference to `stop`, so it is removed as soon as the run is over.
  int token = engine::Log::AddListener([&stop](engine::LogLevel, const std::string& message) {
    if (message.find("Game>> score 1") != std::string::npos) stop = true;
  });
  app::Player player(o);
  const int code = player.Run(&stop);
  engine::Log::RemoveListener(token);
  // Being interrupted is the success here: only the listener sets `stop`, and only once the score
  // is logged. A run that uses up its budget ends with another code.
  EXPECT_EQ(code, app::kExitInterrupted) << "the score never reached 1";
  EXPECT_TRUE(player.report().luaStarted);
  EXPECT_FALSE(player.report().luaMainFailed);
  EXPECT_TRUE(logs.contains("Game>> score 0"));
  // The text means "file does not exist".
  EXPECT_EQ(logs.count("文件不存在"), 0);

  SQLiteExtension::SQLite store(
      (fs::path(dir.path("data")) / SQLiteExtension::SQLite::kDatabaseFile).string());
  // Exactly 1: the run has to stop before the next tap, half a second later, is counted as well.
  EXPECT_EQ(store.GetValue("Game", "score", 0), 1);

  const std::string png = testing_support::ReadFile(o.screenshot);
  engine::Texture2D shot(0, 0);
  ASSERT_TRUE(shot.LoadImage({reinterpret_cast<const uint8_t*>(png.data()), png.size()}));
  ASSERT_EQ(shot.width(), 720);
  // Green must lead both red and blue by more than 40, which leaves room for shading: (60, 120,
  // 70) passes, (90, 120, 70) does not.
  auto greenish = [&](int x, int y) {
    engine::Color32 c = shot.GetPixel(x, y).ToColor32();
    return c.g > c.r + 40 && c.g > c.b + 40;
  };
  const engine::Color32 sky = shot.GetPixel(40, 1240).ToColor32();
  EXPECT_GT(sky.b, sky.r + 40) << "the camera's sky";
  EXPECT_TRUE(greenish(360, 340)) << "the button " << shot.GetPixel(360, 340);
  EXPECT_TRUE(greenish(360, 790)) << "the sprite's stem " << shot.GetPixel(360, 790);
  EXPECT_FALSE(greenish(360, 640)) << "between them, the sky";
  // The label's text, dark on the sky, across its rectangle (600 x 80 around y = 140) and nowhere
  // beside it.
  auto darkPixels = [&](int x0, int x1, int y0, int y1) {
    // The upper bounds are exclusive, so the label's call covers x 60 to 659 and y 100 to 179.
    // Blue is not tested.
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (engine::Color32 c = shot.GetPixel(x, y).ToColor32(); c.r < 100 && c.g < 100) ++n;
    return n;
  };
  EXPECT_GT(darkPixels(60, 660, 100, 180), 200) << "the score's text";
  EXPECT_EQ(darkPixels(60, 660, 200, 280), 0) << "above the label";
}
