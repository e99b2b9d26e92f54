/*
 * Counts updates and requests a quit once `frames` is reached.
 */
#include "engine/scene/QuitAfterFrames.h"

#include "engine/Engine.h"

namespace engine {

void QuitAfterFrames::onUpdate() {
  if (++seen_ >= frames) Engine::Require().Quit();
}

}  // namespace engine
