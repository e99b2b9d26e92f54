// `sprout run --audio-out` and `--mute` as a library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Player.h"
#include "engine/core/Log.h"
#include "support/AudioFiles.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using app::Player;
using app::RunOptions;

TEST(PlayerAudioTest, AudioOutRecordsTheRunOrIsAClearUsageError) {
  testing_support::TempDir dir;
  RunOptions o;
  o.dataFolder = dir.path("data");
  o.noServer = true;
  o.frames = 20;
  o.mute = true;
  // The test never creates the "sound" folder; the run has to.
  o.audioOut = dir.path("sound/run.wav");
  // The player is a temporary, destroyed at the end of this statement, so the recording is read
  // only after it is gone.
  Player(o).Run();
  auto mix = testing_support::ReadRecording(o.audioOut);
  EXPECT_EQ(mix.channels, 2);
  EXPECT_EQ(mix.rate, 48000);
  EXPECT_GT(mix.frames(), 0u);  // the null output consumed the run's time

  // A regular file stands where the path needs a folder, so the recording cannot be created.
  std::ofstream(dir.path("plain")) << "a file, not a folder";
  o.audioOut = dir.path("plain/run.wav");
  // Capturing starts after the first run, so the error found below belongs to the refused one.
  engine::LogCapture logs;
  EXPECT_EQ(Player(o).Run(), app::kExitUsage);
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "--audio-out"));
}

TEST(PlayerScreenshotTest, AScreenshotPathThatCannotBeWrittenStopsTheRunBeforeItStarts) {
  testing_support::TempDir dir;
  std::ofstream(dir.path("plain")) << "a file, not a folder";
  std::filesystem::create_directories(dir.path("folder.png"));
  // Three ways to fail: the parent is a regular file, the parent does not exist, and the target
  // itself is a folder. A missing parent is refused here, whereas the audio path above gets its
  // folder made.
  for (const std::string& shot : {dir.path("plain/shot.png"), dir.path("missing/shot.png"), dir.path("folder.png")}) {
    SCOPED_TRACE(shot);
    RunOptions o;
    o.dataFolder = dir.path("data");
    o.noServer = true;
    o.frames = 2;
    o.mute = true;
    o.screenshot = shot;
    engine::LogCapture logs;
    EXPECT_EQ(Player(o).Run(), app::kExitUsage);
    EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "--screenshot"));
    EXPECT_FALSE(logs.contains("sprout: running"));  // refused before anything started
  }
}

}  // namespace
