/*
 * Counts its own per-frame calls and quits the engine once they reach `frames`.
 */
#include "engine/scene/QuitAfterFrames.h"

#include "engine/scene/Runtime.h"

namespace engine {

void QuitAfterFrames::onUpdate() {
  if (++seen_ >= frames) Runtime::Require().Quit();
}

}  // namespace engine
