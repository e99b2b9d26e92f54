/*
 * Finds the other object through its collider's handle, giving null once that is empty.
 */
#include "engine/physics2d/Collision2D.h"

#include "engine/physics2d/Collider2D.h"

namespace engine {

SceneObject* Collision2D::gameObject() const {
  Collider2D* c = collider.get();
  return c ? c->sceneObject() : nullptr;
}

}  // namespace engine
