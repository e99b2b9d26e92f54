// A device that renders only when told how much time passed: an engine on a manual clock advances
// it by each frame's time, so tests hear exactly the frames they step, on the calling thread.
#pragma once

#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class SteppedAudioDevice : public AudioDevice {
 public:
  explicit SteppedAudioDevice(int sampleRate) : rate_(sampleRate), block_(kBlockFrames * 2) {}

  Status Start(AudioRenderer& renderer) override;
  void Stop() override { renderer_ = nullptr; }
  int sampleRate() const override { return rate_; }
  const char* name() const override { return "stepped"; }

  // Renders the frames that `seconds` more of time hold (fractions carry over to the next call).
  void Advance(double seconds);
  std::int64_t renderedFrames() const { return rendered_; }

 private:
  static constexpr int kBlockFrames = 1024;
  int rate_;
  std::vector<float> block_;
  AudioRenderer* renderer_ = nullptr;
  double owed_ = 0;
  std::int64_t rendered_ = 0;
};

}  // namespace engine
