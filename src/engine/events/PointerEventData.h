// What the event system knows about one pointer (a finger or the mouse) while it routes events.
#pragma once

#include <memory>

#include "engine/events/RaycastResult.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"

namespace engine {

class SceneObject;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// The event system holds each pointer's data in a shared_ptr, so a script binding can keep it.
struct PointerEventData : std::enable_shared_from_this<PointerEventData> {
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
  SceneObject* pointerDrag = nullptr;  // the object being dragged

  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  bool used = false;  // a handler may mark the event used

  // Ids of the objects above, kept in step by the event system: whoever holds this data past the
  // event reads the objects through these, never through a pointer that may have died.
  struct ObjectIds {
    ObjectId enter, press, rawPress, lastPress, drag;
  } ids;

  Vector3 worldPosition() const { return pointerCurrentRaycast.worldPosition; }

  // The objects above read through their ids: null once destroyed.
  SceneObject* liveEnter() const;
  SceneObject* livePress() const;
  SceneObject* liveRawPress() const;
  SceneObject* liveLastPress() const;
  SceneObject* liveDrag() const;
};

}  // namespace engine
