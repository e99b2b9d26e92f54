/*
 * Looks up the hit object by id instead of following gameObject.
 */
#include "engine/events/RaycastResult.h"

#include "engine/scene/SceneObject.h"

namespace engine {

SceneObject* RaycastResult::liveObject() const {
  return static_cast<SceneObject*>(Object::Resolve(objectId));
}

}  // namespace engine
