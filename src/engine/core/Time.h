#pragma once

#include <cstdint>

namespace engine {

// The frame clock as components see it. Scaled values follow timeScale; unscaled and real-time
// values do not.
struct Time {
  double time = 0;                 // scaled seconds since start-up, advanced per frame
  double unscaledTime = 0;
  double deltaTime = 0;            // scaled duration of the current frame
  double unscaledDeltaTime = 0;
  double realtimeSinceStartup = 0; // read from the clock, also between frames
  double timeScale = 1;
  double fixedDeltaTime = 0.02;
  double fixedTime = 0;
  double maximumDeltaTime = 1.0 / 3.0;  // longer frames are clipped so fixed steps cannot pile up
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
