// What the event system knows about one pointer (a finger or the mouse) while it routes events.
#pragma once

#include "engine/events/RaycastResult.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class SceneObject;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
  int pointerId = -1;  // finger id, or -1 for the left mouse button
  PointerButton button = PointerButton::Left;
  Vector2 position;       // screen pixels, (0, 0) bottom left
  Vector2 delta;          // since the previous frame
  Vector2 pressPosition;  // where the press began
  Vector2 scrollDelta;
  int clickCount = 0;
  double clickTime = 0;

  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  SceneObject* pointerEnter = nullptr;  // the object the pointer is over
  SceneObject* pointerPress = nullptr;  // the object that received the press
  SceneObject* rawPointerPress = nullptr;
  SceneObject* lastPress = nullptr;
  SceneObject* pointerDrag = nullptr;   // the object being dragged

  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  bool used = false;  // a handler may mark the event used

  Vector3 worldPosition() const { return pointerCurrentRaycast.worldPosition; }
};

}  // namespace engine
