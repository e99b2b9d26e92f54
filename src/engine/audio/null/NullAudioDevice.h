// No sound card: a thread takes the mix at the device rate in real time and drops it, so clips end
// and loops wrap on the wall clock exactly as they would with a card.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice : public AudioDevice {
 public:
  explicit NullAudioDevice(int sampleRate) : rate_(sampleRate) {}
  ~NullAudioDevice() override { Stop(); }

  Status Start(AudioRenderer& renderer) override;
  void Stop() override;
  int sampleRate() const override { return rate_; }
  const char* name() const override { return "null"; }

 private:
  void run(AudioRenderer& renderer);

  int rate_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<float> block_;
};

}  // namespace engine
