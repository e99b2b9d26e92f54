/*
 * Sends one message through each of the four log calls while a capture listens, and checks that
 * none is dropped.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

TEST(Log, ListenersSeeEveryLevel) {
  engine::LogCapture capture;
  engine::Log::Info("a>> info");
  engine::Log::Warning("b>> warning");
  engine::Log::Error("c>> error");
  engine::Log::Exception("d>> exception");
  auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].level, engine::LogLevel::Warning);
  EXPECT_TRUE(capture.containsAt(engine::LogLevel::Exception, "d>>"));
}
