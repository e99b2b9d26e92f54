/*
 * Keeps the shared list of enabled raycasters in step with the enable and disable hooks.
 */
#include "engine/events/BaseRaycaster.h"

#include <algorithm>

namespace engine {
namespace {

const std::vector<BaseRaycaster*>& Raycasters() { return EnabledSet<BaseRaycaster>::All(); }

}  // namespace

BaseRaycaster::~BaseRaycaster() {
  // Leaving here too covers destruction without a prior onDisable.
  listed_.Leave(this);
}

const std::vector<BaseRaycaster*>& BaseRaycaster::All() { return Raycasters(); }

void BaseRaycaster::onEnable() {
  listed_.Join(this);
}

void BaseRaycaster::onDisable() {
  listed_.Leave(this);
}

}  // namespace engine
