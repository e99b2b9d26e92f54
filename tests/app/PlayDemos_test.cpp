// `sprout run --scene tube|pages|fluid|split`: each play demo runs its script to the end by itself
// and its last frame shows what it made.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/Player.h"
#include "engine/render/Texture2D.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using engine::Color32;

bool Near(Color32 a, Color32 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Pixels of the screenshot within `tolerance` of `colour` on every channel, in the rows y0..y1.
int CountNear(const engine::Texture2D& shot, Color32 colour, int tolerance, int y0, int y1) {
  int n = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = 0; x < shot.width(); x += 2) n += Near(shot.GetPixel(x, y).ToColor32(), colour, tolerance);
  return n;
}

struct Demo {
  const char* scene;
  std::vector<std::string> lines;  // logged in this order
  std::function<void(const engine::Texture2D&)> check;
};

TEST(PlayDemosTest, EachDemoRunsToItsEndAndShowsItsResult) {
  const Demo demos[] = {
      {"tube",
       {"Tube>> ready", "Tube>> icing piped with", "Tube>> noodle hangs from", "Tube>> noodle let go and fell",
        "Tube>> finished"},
       [](const engine::Texture2D& shot) {
         // Pink icing on the cake's top half of the picture, the green noodle on the table below it.
         EXPECT_GT(CountNear(shot, {255, 209, 230, 255}, 60, 600, 900), 300);
         EXPECT_GT(CountNear(shot, {140, 230, 153, 255}, 60, 100, 500), 200);
       }},
      {"pages",
       {"Pages>> ready with 5 pages", "Pages>> showing page 1", "Pages>> showing page 2", "Pages>> showing page 3",
        "Pages>> showing page 4", "Pages>> showing page 0", "Pages>> showing page 4", "Pages>> finished"},
       [](const engine::Texture2D& shot) {
         // The last page's lilac sheet, and its dot (the fifth) lit.
         EXPECT_GT(CountNear(shot, {191, 158, 242, 255}, 12, 300, 1100), 20000);
         EXPECT_TRUE(Near(shot.GetPixel(440, 170).ToColor32(), {255, 217, 77, 255}, 12)) << shot.GetPixel(440, 170);
         EXPECT_TRUE(Near(shot.GetPixel(280, 170).ToColor32(), {128, 125, 140, 255}, 30)) << shot.GetPixel(280, 170);
       }},
      {"fluid",
       {"Fluid>> ready", "Fluid>> stirred 150 steps", "Fluid>> finished"},
       [](const engine::Texture2D& shot) {
         // Both dyes are still there, mixed along the stirring between them.
         const int warm = CountNear(shot, {255, 120, 0, 255}, 50, 300, 1000);
         const int cool = CountNear(shot, {110, 50, 220, 255}, 60, 300, 1000);
         EXPECT_GT(warm, 2000);
         EXPECT_GT(cool, 2000);
       }},
      {"split",
       {"Split>> ready", "Split>> Orange cut by 1 planes", "Split>> Orange fell apart in 2 pieces",
        "Split>> Melon cut by 6 planes", "Split>> Melon fell apart in 6 pieces", "Split>> 8 pieces in all",
        "Split>> finished"},
       [](const engine::Texture2D& shot) {
         // Orange skin on both sides of the picture.
         int left = 0, right = 0;
         for (int y = 400; y < 900; y += 2)
           for (int x = 0; x < 720; x += 2)
             if (Near(shot.GetPixel(x, y).ToColor32(), {255, 140, 25, 255}, 70)) (x < 360 ? left : right)++;
         EXPECT_GT(left, 1000);
         EXPECT_GT(right, 1000);
       }},
  };
  for (const Demo& demo : demos) {
    SCOPED_TRACE(demo.scene);
    testing_support::TempDir dir;
    app::RunOptions options;
    options.dataFolder = dir.path("data");
    options.startScene = demo.scene;
    options.screenshot = dir.path("shot.png");
    options.seconds = 40;  // a budget far beyond the demo's own end
    options.mute = true;
    engine::LogCapture logs;
    const auto started = std::chrono::steady_clock::now();
    app::Player player(options);
    ASSERT_EQ(player.Run(), app::kExitOk);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(35));
    size_t at = 0;
    for (const std::string& line : demo.lines) {
      bool found = false;
      for (; at < logs.lines().size() && !found; ++at) found = logs.lines()[at].message.rfind(line, 0) == 0;
      EXPECT_TRUE(found) << "not logged in order: " << line;
    }
    EXPECT_FALSE(logs.contains("Sample>> done"));
    std::string png = testing_support::ReadFile(options.screenshot);
    engine::Texture2D shot(0, 0);
    ASSERT_TRUE(shot.LoadImage({reinterpret_cast<const uint8_t*>(png.data()), png.size()}));
    ASSERT_EQ(shot.width(), 720);
    demo.check(shot);
  }
}

}  // namespace
