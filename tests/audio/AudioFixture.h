// An engine on a manual clock (so the stepped audio output renders exactly the stepped time) with a
// package folder and a persistent data folder to put sound files in.
#pragma once

#include <sndfile.h>

#include <filesystem>
#include <string>

#include "support/AudioFiles.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace testing_support {

class AudioHostTest : public EngineTest {
 protected:
  AudioHostTest() {
    engine().application().paths().Set({dir_.path("package"), dir_.path("data"), dir_.path("cache"), ""});
  }

  // A constant-level WAV of `seconds` at 48 kHz under the package or data folder.
  std::string sound(const std::string& relative, double seconds, float level = 0.25f) {
    std::filesystem::path path = dir_.path(relative);
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(
        WriteSound(path.string(), Tone(seconds, 48000, 1, level), 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    return path.string();
  }
  // Steps 60 frames a second for `seconds`.
  void run(double seconds) { step(static_cast<int>(std::lround(seconds * 60)), 1.0 / 60); }

  TempDir dir_;
};

}  // namespace testing_support
