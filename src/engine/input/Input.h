// What scripts and components read of the current engine's pointer state this frame. Without a
// running engine every query answers "nothing pressed, no touches".
#pragma once

#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class InputState;

class Input {
 public:
  static Vector3 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mouseScrollDelta();
  static int touchCount();
  // Raises ArgumentError for an index outside 0..touchCount-1.
  static Touch GetTouch(int index);
  // The application's multi-touch switch: when off, a second finger is ignored while one is down.
  static bool multiTouchEnabled();
  static void setMultiTouchEnabled(bool enabled);
  // True on a phone or tablet, or once a finger has touched.
  static bool touchSupported();

  // The current engine's state; null without an engine.
  static InputState* state();
};

}  // namespace engine
