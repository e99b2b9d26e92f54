// Network tests need real time to pass between frames: step the manual-clock engine until a
// condition holds, sleeping a little between frames, or give up after a wall-clock limit.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/Engine.h"

namespace testing_support {

inline bool StepUntil(engine::Engine& engine, const std::function<bool()>& done, double limitSeconds = 10) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.Step();
  }
  return true;
}

}  // namespace testing_support
