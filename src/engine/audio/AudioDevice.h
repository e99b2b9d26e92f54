// Where the mix goes. A device pulls interleaved stereo float frames from its renderer on its own
// schedule: the sound card's callback (sdl/), a thread that consumes them in real time when there
// is no sound card (null/), or the frames of a stepped engine in tests (null/SteppedAudioDevice).
#pragma once

#include "engine/core/Result.h"

namespace engine {

class AudioRenderer {
 public:
  virtual ~AudioRenderer() = default;
  // Called on the device's thread; must not lock or allocate.
  virtual void Render(float* out, int frames) = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // The renderer outlives the device's running time (until Stop returns).
  [[nodiscard]] virtual Status Start(AudioRenderer& renderer) = 0;
  virtual void Stop() = 0;
  virtual int sampleRate() const = 0;
  virtual const char* name() const = 0;
};

}  // namespace engine
