/*
 * Turns elapsed seconds into whole frames and renders them in blocks on the caller's thread.
 */
#include "engine/audio/null/SteppedAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {

Status SteppedAudioDevice::Start(AudioRenderer& renderer) {
  renderer_ = &renderer;
  owed_ = 0;
  return Ok();
}

void SteppedAudioDevice::Advance(double seconds) {
  if (!renderer_ || !(seconds > 0)) return;
  owed_ += seconds * rate_;
  // The small addition keeps a sum like 799.9999999 from losing a frame to rounding.
  auto frames = static_cast<std::int64_t>(std::floor(owed_ + 1e-6));
  owed_ -= static_cast<double>(frames);
  while (frames > 0) {
    const int n = static_cast<int>(std::min<std::int64_t>(kBlockFrames, frames));
    renderer_->Render(block_.data(), n);
    frames -= n;
    rendered_ += n;
  }
}

}  // namespace engine
