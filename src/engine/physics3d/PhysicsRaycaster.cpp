/*
 * Turns a pointer position into a ray through the camera on the same object and appends one result
 * for each 3D collider hit.
 */
#include "engine/physics3d/PhysicsRaycaster.h"

#include "engine/physics3d/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Camera* PhysicsRaycaster::eventCamera() const {
  return sceneObject() ? sceneObject()->GetComponent<Camera>() : nullptr;
}

unsigned PhysicsRaycaster::finalEventMask() const {
  Camera* camera = eventCamera();
  // A layer must be in both masses' common bits: culling mask 6 and event mask 3 leave 2.
  return camera ? camera->cullingMask & eventMask : eventMask;
}

void PhysicsRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
  Camera* camera = eventCamera();
  if (!camera || !camera->isActiveAndEnabled() || !camera->pixelRect().Contains(data.position)) return;
  Ray ray = camera->ScreenPointToRay({data.position.x, data.position.y, 0});
  int index = 0;
  // The far clip plane bounds the cast, and index numbers the hits in the order RaycastAll returns
  // them.
  for (const RaycastHit& hit : Physics::RaycastAll(ray, camera->farClipPlane, finalEventMask())) {
    RaycastResult r;
    r.gameObject = hit.collider->sceneObject();
    r.module = this;
    r.distance = hit.distance;
    r.index = static_cast<float>(index++);
    r.worldPosition = hit.point;
    r.worldNormal = hit.normal;
    r.screenPosition = data.position;
    results.push_back(r);
  }
}

}  // namespace engine
