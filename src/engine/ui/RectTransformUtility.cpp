/*
 * Converts between screen points and points on UI rectangles. The tests build on each other: a
 * screen point becomes a ray, the ray a world point on the rectangle's plane, that a local point,
 * and the local point is compared with the rectangle's bounds. A failure at one stage is passed up
 * as false.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/math/Plane.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace engine {

Ray RectTransformUtility::ScreenPointToRay(Camera* camera, Vector2 screenPoint) {
  if (camera) return camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
  // Overlay world space is in pixels, so the ray keeps x and y and looks along +z from far in
  // front of the canvas.
  return Ray{{screenPoint.x, screenPoint.y, -100000.0f}, {0, 0, 1}};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint,
                                                              Camera* camera, Vector3& worldPoint) {
  // Cleared before the early returns, so a caller that ignores the result reads zero.
  worldPoint = {0, 0, 0};
  if (!rect) return false;
  // The plane is built from the rectangle's position and rotation, so pending layout is applied
  // first.
  rect->SyncLayoutUpwards();
  Ray ray = ScreenPointToRay(camera, screenPoint);
  Plane plane = Plane::FromNormalPoint(rect->rotation() * Vector3{0, 0, -1}, rect->position());
  // A rectangle seen edge on covers no screen point; float noise must not make it cover one far away.
  if (std::abs(Vector3::Dot(ray.direction, plane.normal)) < 1e-5f) return false;
  float enter = 0;
  if (!plane.Raycast(ray, enter)) return false;
  worldPoint = ray.GetPoint(enter);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint,
                                                              Camera* camera, Vector2& localPoint) {
  localPoint = {0, 0};
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  Vector3 local = rect->InverseTransformPoint(world);
  localPoint = {local.x, local.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint,
                                                        Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  Rect r = rect->rect();
  // The edges are inclusive, so a point on the border shared by two rectangles is in both.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(Camera* camera, Vector3 worldPoint) {
  if (!camera) return {worldPoint.x, worldPoint.y};
  Vector3 s = camera->WorldToScreenPoint(worldPoint);
  return {s.x, s.y};
}

}  // namespace engine
