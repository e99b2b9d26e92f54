// `sprout run --scene particles` and `--scene mirror`: each demo builds its scene from its bundle,
// shows what it is for in the last frame and ends the run by itself.
#include <gtest/gtest.h>

#include <string>

#include "app/Player.h"
#include "engine/render/Texture2D.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using engine::Color32;

struct DemoRun {
  int exit;
  engine::Texture2D shot{0, 0};
};

DemoRun RunDemo(const std::string& scene, testing_support::TempDir& dir) {
  app::RunOptions options;
  options.dataFolder = dir.path("data");
  options.startScene = scene;
  options.screenshot = dir.path(scene + ".png");
  options.seconds = 30;  // a budget far beyond the demo's own end
  options.mute = true;
  app::Player player(options);
  DemoRun run{player.Run()};
  std::string png = testing_support::ReadFile(options.screenshot);
  EXPECT_TRUE(run.shot.LoadImage({reinterpret_cast<const uint8_t*>(png.data()), png.size()}));
  return run;
}

TEST(EffectDemosTest, TheParticleDemoShowsItsEmittersAndEndsByItself) {
  testing_support::TempDir dir;
  engine::LogCapture logs;
  DemoRun run = RunDemo("particles", dir);
  ASSERT_EQ(run.exit, app::kExitOk);
  EXPECT_TRUE(logs.contains("Particles>> ready"));
  EXPECT_TRUE(logs.contains("Particles>> done"));
  ASSERT_EQ(run.shot.width(), 720);
  // Rows from the bottom: the swirl's ring around y = 520, the UI panel at 170 and the night sky
  // in the corners.
  auto bright = [&](int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) {
        Color32 c = run.shot.GetPixel(x, y).ToColor32();
        count += c.r + c.g + c.b > 300;
      }
    return count;
  };
  EXPECT_GT(bright(120, 300, 600, 760), 50);  // the swirl
  EXPECT_GT(bright(80, 50, 640, 290), 20);    // the sparkles in the panel
  const Color32 sky = run.shot.GetPixel(5, 1275).ToColor32();
  EXPECT_LT(sky.r + sky.g + sky.b, 120) << sky;
}

TEST(EffectDemosTest, TheMirrorDemoShowsTheCardUpsideDownInTheFloorAndEndsByItself) {
  testing_support::TempDir dir;
  engine::LogCapture logs;
  DemoRun run = RunDemo("mirror", dir);
  ASSERT_EQ(run.exit, app::kExitOk);
  EXPECT_TRUE(logs.contains("Mirror>> done"));
  ASSERT_EQ(run.shot.width(), 720);
  auto isGreen = [](Color32 c) { return c.g > 150 && c.r < 120 && c.b < 120; };
  // The card's centre (rows from the bottom) and its image below the floor's edge.
  EXPECT_TRUE(isGreen(run.shot.GetPixel(180, 1280 - 470).ToColor32()));
  const Color32 image = run.shot.GetPixel(180, 1280 - 780).ToColor32();
  EXPECT_GT(image.g, 120) << image;
  EXPECT_GT(image.g, image.b) << image;
  // The mirror's own colour where nothing is reflected but the sky.
  const Color32 floor = run.shot.GetPixel(360, 1280 - 1000).ToColor32();
  EXPECT_GT(floor.b, floor.g) << floor;
}

}  // namespace
