/*
 * Turns a pointer position into event results by sending the camera's ray through the 2D
 * colliders. Raycast takes the camera on its own object, combines its culling mask with the event
 * mask, and appends one result per hit, in the order the world sorted them. Results already in the
 * list are left in place.
 */
#include "engine/physics2d/Physics2DRaycaster.h"

#include "engine/physics2d/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Camera* Physics2DRaycaster::eventCamera() const {
  return sceneObject() ? sceneObject()->GetComponent<Camera>() : nullptr;
}

unsigned Physics2DRaycaster::finalEventMask() const {
  Camera* camera = eventCamera();
  // A layer must be in both masks: 0b0110 and 0b0011 leave 0b0010. Without a camera the event mask
  // stands alone.
  return camera ? camera->cullingMask & eventMask : eventMask;
}

void Physics2DRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
  Camera* camera = eventCamera();
  if (!camera || !camera->isActiveAndEnabled() || !camera->pixelRect().Contains(data.position)) return;
  Ray ray = camera->ScreenPointToRay({data.position.x, data.position.y, 0});
  int index = 0;
  for (const RaycastHit2D& hit :
       Physics2D::GetRayIntersectionAll(ray, camera->farClipPlane, finalEventMask())) {
    Collider2D* collider = hit.collider.get();
    RaycastResult r;
    r.gameObject = collider->sceneObject();
    r.module = this;
    r.distance = hit.distance;
    // Numbers the hits of this cast from 0, so the world's order can be recovered after results
    // are merged.
    r.index = static_cast<float>(index++);
    // An object without a renderer keeps the default sorting values of RaycastResult.
    if (auto* renderer = r.gameObject->GetComponent<Renderer>()) {
      r.sortingLayer = SortingLayer::GetLayerValueFromID(renderer->sortingLayerID);
      r.sortingOrder = renderer->sortingOrder;
    }
    // The hit distance is the ray parameter at the collider's z, so this point lies on the
    // collider's plane.
    r.worldPosition = ray.GetPoint(hit.distance);
    r.worldNormal = Vector3{0, 0, -1};
    r.screenPosition = data.position;
    results.push_back(r);
  }
}

}  // namespace engine
