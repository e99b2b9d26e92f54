/*
 * Keeps the list of enabled raycasters; `listed_` prevents double entries, and the destructor also
 * unlists, so the list never holds a pointer to a destroyed raycaster.
 */
#include "engine/events/BaseRaycaster.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<BaseRaycaster*>& Raycasters() {
  static std::vector<BaseRaycaster*> list;
  return list;
}

}  // namespace

BaseRaycaster::~BaseRaycaster() {
  if (listed_) std::erase(Raycasters(), this);
}

const std::vector<BaseRaycaster*>& BaseRaycaster::All() { return Raycasters(); }

void BaseRaycaster::onEnable() {
  if (!listed_) Raycasters().push_back(this);
  listed_ = true;
}

void BaseRaycaster::onDisable() {
  if (listed_) std::erase(Raycasters(), this);
  listed_ = false;
}

}  // namespace engine
