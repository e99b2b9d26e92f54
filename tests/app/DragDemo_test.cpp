// `sprout run --scene drag`: the shipped gestures drag fruit into the basket, one back and one
// away, the sticker onto the board and tap the pile; the scene scripts log each event and the run
// ends by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "app/Player.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

const std::string kGestures =
    std::string(build_settings::kSourceDir) + "/content/sample/input/drag-gestures.json";

TEST(DragDemoTest, TheShippedGesturesRunToTheEndWithTheirEvents) {
  testing_support::TempDir dir;
  app::RunOptions options;
  options.dataFolder = dir.path("data");
  options.startScene = "drag";
  options.inputFile = kGestures;
  options.seconds = 45;  // a budget only: the demo quits once its gestures are done (about 19 s)
  options.mute = true;
  engine::LogCapture logs;
  app::Player player(options);
  auto began = std::chrono::steady_clock::now();
  ASSERT_EQ(player.Run(), app::kExitOk);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

  std::vector<std::string> drag;
  for (const auto& line : logs.lines())
    if (line.message.rfind("Drag>> ", 0) == 0) drag.push_back(line.message.substr(7));
  // In this order, with nothing else in between that matters here.
  const std::vector<std::string> expected{
      "ready",          "pick apple",         "drop apple basket", "basket holds 1", "pick pear",
      "drop pear basket", "basket holds 2",   "pick plum",         "release plum",   "back plum",
      "pick lemon",     "drop lemon basket",  "basket holds 3",    "gone lemon",     "pick Sticker",
      "drop Sticker board", "tap Card3",      "done"};
  std::size_t at = 0;
  for (const std::string& line : drag)
    if (at < expected.size() && line == expected[at]) ++at;
  EXPECT_EQ(at, expected.size()) << "missing from \"" << (at < expected.size() ? expected[at] : "") << "\" on";
  // The plum was let go beside the basket: it never reached it.
  EXPECT_EQ(std::count(drag.begin(), drag.end(), "drop plum basket"), 0);
  EXPECT_EQ(std::count(drag.begin(), drag.end(), "tap Card1") + std::count(drag.begin(), drag.end(), "tap Card2"), 0);
  EXPECT_FALSE(logs.contains("Sample>> done"));
  EXPECT_LT(seconds, 40);  // it ended by itself, not at the budget
}

}  // namespace
