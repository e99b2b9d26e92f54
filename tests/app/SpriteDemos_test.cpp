// The sample's mask and frame demos: each opens with `sprout run --scene NAME`, shows itself and
// ends the run by itself in a headless run.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/Player.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

TEST(SpriteDemosTest, EachDemoRunsHeadlessToItsEndAndQuitsByItself) {
  struct Case {
    const char* scene;
    const char* prefix;
  };
  const Case cases[] = {{"masks", "Masks>> "}, {"frames", "Frames>> "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    testing_support::TempDir dir;
    app::RunOptions options;
    options.dataFolder = dir.path("data");
    options.startScene = c.scene;
    options.quitAfterSeconds = 0;
    options.seconds = 30;  // a budget far past the demo's own end
    options.mute = true;
    engine::LogCapture logs;
    app::Player player(options);
    const auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(player.Run(), app::kExitOk);
    // Ended by the demo, long before the budget would have ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
    EXPECT_TRUE(logs.contains(std::string(c.prefix) + "ready"));
    EXPECT_TRUE(logs.contains(std::string(c.prefix) + "done"));
    EXPECT_FALSE(logs.containsAt(engine::LogLevel::Exception, ""));
    EXPECT_FALSE(logs.contains("Sample>> home screen shown"));
  }
}

}  // namespace
