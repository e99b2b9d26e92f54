/*
 * Renders on its own thread in small blocks, as many frames as the clock says are due.
 */
#include "engine/audio/null/NullAudioDevice.h"

#include <algorithm>
#include <chrono>

namespace engine {

namespace {
constexpr int kBlockFrames = 512;
}

Status NullAudioDevice::Start(AudioRenderer& renderer) {
  // Assigning to a thread that is still joinable would end the program.
  Stop();
  block_.assign(kBlockFrames * 2, 0.0f);
  stop_ = false;
  thread_ = std::thread([this, &renderer] { run(renderer); });
  return Ok();
}

void NullAudioDevice::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void NullAudioDevice::run(AudioRenderer& renderer) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  std::int64_t rendered = 0;
  while (!stop_.load(std::memory_order_relaxed)) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // Counted from the start, so late wake-ups do not add up. If 1000 frames are due, blocks of
    // 512 and 488 follow.
    const auto due = static_cast<std::int64_t>(elapsed * rate_);
    while (rendered < due) {
      const int n = static_cast<int>(std::min<std::int64_t>(kBlockFrames, due - rendered));
      renderer.Render(block_.data(), n);
      rendered += n;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace engine
