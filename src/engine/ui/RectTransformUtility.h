// Screen points and UI rectangles. A null camera means a screen-space overlay canvas, whose world
// space is screen pixels; otherwise the point is cast from the camera onto the rectangle's plane.
#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
 public:
  static Ray ScreenPointToRay(Camera* camera, Vector2 screenPoint);
  // False when the ray runs parallel to the rectangle's plane or meets it behind the camera.
  static bool ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* camera,
                                                 Vector3& worldPoint);
  static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* camera,
                                                 Vector2& localPoint);
  static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* camera);
  static Vector2 WorldToScreenPoint(Camera* camera, Vector3 worldPoint);
};

}  // namespace engine
