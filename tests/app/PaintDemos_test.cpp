// `sprout run --scene paint3d` and `--scene paintflat`: the shipped strokes paint the cake and the
// rainbow, the scripts log the checkers' rising progress, and each run ends by itself once the
// demo is done.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "app/Player.h"
#include "engine/render/Texture2D.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

struct Demo {
  const char* scene;
  const char* input;
  const char* prefix;  // of the demo's log lines
  double atLeast;      // progress after the three strokes
};

std::vector<double> Progress(const engine::LogCapture& logs, const std::string& prefix) {
  std::vector<double> values;
  for (const auto& line : logs.lines())
    if (line.message.rfind(prefix + "progress ", 0) == 0)
      values.push_back(std::stod(line.message.substr(prefix.size() + 9)));
  return values;
}

// Frames the run took, from the player's closing summary.
long FramesRun(const engine::LogCapture& logs) {
  for (const auto& line : logs.lines())
    if (auto at = line.message.find(" frames)"); at != std::string::npos) {
      const auto open = line.message.rfind('(', at);
      return std::stol(line.message.substr(open + 1, at - open - 1));
    }
  return -1;
}

TEST(PaintDemosTest, EachDemoPaintsItsScriptedStrokesAndEndsByItself) {
  const Demo demos[] = {
      {"paint3d", "paint3d-strokes.json", "Paint3D>> ", 0.04},
      {"paintflat", "paintflat-strokes.json", "PaintFlat>> ", 0.15},
  };
  for (const Demo& demo : demos) {
    SCOPED_TRACE(demo.scene);
    testing_support::TempDir dir;
    app::RunOptions options;
    options.dataFolder = dir.path("data");
    options.startScene = demo.scene;
    options.inputFile = std::string(build_settings::kSourceDir) + "/content/sample/input/" + demo.input;
    options.screenshot = dir.path("shot.png");
    options.seconds = 30;  // a budget the demo never reaches: its strokes end by 8 s
    options.mute = true;
    engine::LogCapture logs;
    app::Player player(options);
    ASSERT_EQ(player.Run(), app::kExitOk);
    EXPECT_TRUE(logs.contains(std::string(demo.prefix) + "done after 3 strokes"));
    const long frames = FramesRun(logs);
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 15 * 60) << "the demo quits once done";

    const std::vector<double> progress = Progress(logs, demo.prefix);
    ASSERT_GE(progress.size(), 3u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GE(progress.back(), demo.atLeast);
    EXPECT_LT(progress.back(), 0.9);
    EXPECT_FALSE(logs.contains("no graphics device"));

    std::string png = testing_support::ReadFile(options.screenshot);
    engine::Texture2D shot(0, 0);
    ASSERT_TRUE(shot.LoadImage({reinterpret_cast<const uint8_t*>(png.data()), png.size()}));
    EXPECT_EQ(shot.width(), 720);
  }
}

}  // namespace
