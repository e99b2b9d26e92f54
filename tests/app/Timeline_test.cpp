// The launch timeline as the launch benchmark reads it: wall-clock microseconds and a mark per
// line, readable while the process still runs.
#include "app/Timeline.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "app/Player.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace app;

namespace {

std::vector<std::pair<std::int64_t, std::string>> ReadMarks(const std::string& path) {
  std::vector<std::pair<std::int64_t, std::string>> marks;
  std::istringstream in(testing_support::ReadFile(path));
  std::int64_t micros = 0;
  std::string mark;
  while (in >> micros >> mark) marks.emplace_back(micros, mark);
  return marks;
}

std::vector<std::string> Names(const std::vector<std::pair<std::int64_t, std::string>>& marks) {
  std::vector<std::string> names;
  for (const auto& m : marks) names.push_back(m.second);
  return names;
}

TEST(TimelineTest, MarksAreOnTheWallClockAndOnDiskAtOnce) {
  testing_support::TempDir dir;
  const std::string path = dir.path("timeline.txt");
  std::ofstream(path) << "0 stale\n";  // an earlier run's marks
  Timeline timeline;
  timeline.Mark("before-open");  // not opened: nothing, and no crash
  ASSERT_TRUE(timeline.Open(path));
  const std::int64_t before = Timeline::NowMicroseconds();
  timeline.Mark("engine");
  timeline.Mark("first-frame");
  const std::int64_t after = Timeline::NowMicroseconds();
  // Read while the timeline is still open: a hung launch leaves what it reached.
  const auto marks = ReadMarks(path);
  EXPECT_EQ(Names(marks), (std::vector<std::string>{"engine", "first-frame"}));
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_GE(marks[0].first, before);
  EXPECT_LE(marks[0].first, marks[1].first);
  EXPECT_LE(marks[1].first, after);
}

TEST(TimelineTest, AFileThatCannotBeWrittenIsAnError) {
  testing_support::TempDir dir;
  Timeline timeline;
  engine::Status opened = timeline.Open(dir.path("no/such/folder/timeline.txt"));
  ASSERT_FALSE(opened);
  EXPECT_NE(opened.error().find("no/such/folder"), std::string::npos);
  EXPECT_FALSE(timeline.isOpen());
}

// What the launch benchmark reads: the run's own marks and the launch's steps, in launch order.
TEST(TimelineTest, ARunMarksItsLaunchInOrder) {
  testing_support::TempDir dir;
  RunOptions o;
  o.dataFolder = dir.path("data");
  o.seconds = 30;  // a hung launch fails the test instead of the whole run
  o.quitAfterSeconds = 0;
  o.mute = true;
  o.timeline = dir.path("timeline.txt");
  ASSERT_EQ(Player(o).Run(), kExitOk);
  const auto marks = ReadMarks(o.timeline);
  std::vector<std::string> names;
  for (const auto& name : Names(marks))
    if (name == "engine" || name == "first-frame" || name == "launch-page" || name == "lua-main" ||
        name == "quit")
      names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"engine", "first-frame", "launch-page", "lua-main", "quit"}));
  for (std::size_t i = 1; i < marks.size(); ++i) EXPECT_LE(marks[i - 1].first, marks[i].first);
  // The launch's prescribed waits are marked at both ends (a first start goes through all three),
  // so the benchmark takes off what the run waited rather than what the code says it waits.
  for (const std::string wait : {"page", "subapps", "install"}) {
    SCOPED_TRACE(wait);
    std::int64_t began = -1, ended = -1;
    for (const auto& [micros, name] : marks) {
      if (name == wait + "-wait") began = micros;
      if (name == wait + "-waited") ended = micros;
    }
    ASSERT_GE(began, 0);
    ASSERT_GE(ended, began);
    EXPECT_GE(ended - began, 80'000);  // the frame's time is read at its start, before the mark
  }

  o.timeline = dir.path("missing/timeline.txt");
  engine::LogCapture logs;
  EXPECT_EQ(Player(o).Run(), kExitUsage);
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "--timeline"));
}

}  // namespace
