// `sprout run --scene paint`: the sample opens its painting demo, the shipped stroke paints across
// the flower, and the script logs the checker's progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "BuildSettings.h"
#include "app/Player.h"
#include "engine/render/Texture2D.h"
#include "support/EngineFixture.h"
#include "support/ScriptFixture.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using engine::Color32;

const std::string kStroke =
    std::string(build_settings::kSourceDir) + "/content/sample/input/paint-stroke.json";

int LargestChannelDifference(Color32 a, Color32 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Every progress value the demo logged, in order.
std::vector<double> LoggedProgress(const engine::LogCapture& logs) {
  const std::string prefix = "Paint>> progress ";
  std::vector<double> values;
  for (const auto& line : logs.lines())
    if (line.message.rfind(prefix, 0) == 0) values.push_back(std::stod(line.message.substr(prefix.size())));
  return values;
}

TEST(PaintDemoTest, TheScriptedStrokeRevealsThePictureAlongItsPath) {
  testing_support::TempDir dir;
  app::RunOptions options;
  options.dataFolder = dir.path("data");
  options.startScene = "paint";
  options.inputFile = kStroke;
  options.screenshot = dir.path("paint.png");
  options.seconds = 7;  // the stroke runs from 4 s to 5.2 s
  options.mute = true;
  engine::LogCapture logs;
  app::Player player(options);
  ASSERT_EQ(player.Run(), app::kExitOk);
  ASSERT_TRUE(logs.contains("Paint>> ready"));
  EXPECT_FALSE(logs.contains("Sample>> done"));  // the home screen never ran

  const std::vector<double> progress = LoggedProgress(logs);
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_GT(progress.back(), 0.05);
  EXPECT_LT(progress.back(), 0.5);  // one stroke is not the whole flower

  std::string png = testing_support::ReadFile(options.screenshot);
  engine::Texture2D shot(0, 0);
  ASSERT_TRUE(shot.LoadImage({reinterpret_cast<const uint8_t*>(png.data()), png.size()}));
  ASSERT_EQ(shot.width(), 720);
  // The stroke runs along y = 640 (rows from the bottom, as the input's) over petals and heart;
  // 100 pixels above and below, the flower is still only hinted on the paper.
  for (int x : {180, 260, 360, 460, 540}) {
    SCOPED_TRACE(x);
    const Color32 painted = shot.GetPixel(x, 640).ToColor32();
    for (int y : {540, 740}) {
      const Color32 unpainted = shot.GetPixel(x, y).ToColor32();
      EXPECT_GT(LargestChannelDifference(painted, unpainted), 80) << painted << " against " << unpainted;
    }
  }
}

using StartSceneTest = testing_support::ScriptTest<>;

TEST_F(StartSceneTest, ScriptsReadTheRunsStartSceneAndCannotChangeIt) {
  auto read = [&] { return lua.DoString("return Engine.Application.startScene")[0].asString(); };
  EXPECT_EQ(read(), "");
  engine::Engine::Require().application().startScene = "paint";
  EXPECT_EQ(read(), "paint");
  EXPECT_ANY_THROW(lua.DoString("Engine.Application.startScene = 'home'"));
  EXPECT_EQ(read(), "paint");
}

}  // namespace
