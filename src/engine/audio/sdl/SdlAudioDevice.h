// The sound card through SDL2's audio device: stereo float at the card's preferred rate (48 kHz
// asked for). Opening fails on machines without a card or sound server; the caller falls back to
// the null device.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioDevice.h"

namespace engine {

struct SdlLibrary;

class SdlAudioDevice : public AudioDevice {
 public:
  ~SdlAudioDevice() override;

  // Opens the default output, paused until Start.
  static Result<std::unique_ptr<SdlAudioDevice>> Open(int preferredRate);

  Status Start(AudioRenderer& renderer) override;
  void Stop() override;
  int sampleRate() const override { return rate_; }
  const char* name() const override { return "sdl"; }

 private:
  SdlAudioDevice() = default;
  static void Callback(void* user, std::uint8_t* stream, int length);

  const SdlLibrary* sdl_ = nullptr;
  std::uint32_t device_ = 0;
  int rate_ = 0;
  AudioRenderer* renderer_ = nullptr;
};

}  // namespace engine
