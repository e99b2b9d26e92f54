// `sprout run --input FILE`: a malformed script is refused before the run starts.
#include <gtest/gtest.h>

#include <fstream>

#include "app/Player.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Runs a player twice on one set of options, first with a script whose second line has an event
// type it does not know, then with a path where no file exists. Each run must end with the usage
// exit code and log the file's name.
TEST(RunInput, AMalformedScriptIsAUsageErrorNamingItsLine) {
  testing_support::TempDir dir;
  const std::string script = dir.path("touches.json");
  std::ofstream(script) << "{\"frame\": 1, \"type\": \"down\", \"x\": 10, \"y\": 10}\n"
                           "{\"frame\": 2, \"type\": \"swipe\", \"x\": 10, \"y\": 10}\n";
  app::RunOptions options;
  options.dataFolder = dir.path("data");
  options.inputFile = script;
  options.frames = 1;
  engine::LogCapture log;
  EXPECT_EQ(app::Player(options).Run(), app::kExitUsage);
  EXPECT_TRUE(log.contains("touches.json line 2: unknown event type \"swipe\""))
      << log.lines().back().message;

  // The earlier run's log is still captured, but it had only touches.json to name.
  options.inputFile = dir.path("missing.json");
  EXPECT_EQ(app::Player(options).Run(), app::kExitUsage);
  EXPECT_TRUE(log.contains("missing.json"));
}

}  // namespace
