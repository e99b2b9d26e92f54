/*
 * Finds the other object through its collider's handle, or null.
 */
#include "engine/physics3d/Collision.h"

namespace engine {

SceneObject* Collision::gameObject() const {
  Collider* c = collider.get();
  return c ? c->sceneObject() : nullptr;
}

}  // namespace engine
