// Whether the pointer is over the UI, so play components can leave touches meant for the UI alone.
// A script may force the answer with `isOnUI` (while a dialog it draws itself is up, say).
#pragma once

#include <vector>

#include "engine/events/RaycastResult.h"
#include "engine/math/Vector3.h"

namespace engine {
class Canvas;
}

namespace sprout {

class InputUtil {
 public:
  // Set by scripts only: while true the pointer counts as over the UI.
  static bool isOnUI;

  // `isOnUI`, else whether the mouse or any finger is over a UI element.
  static bool CheckMouseOnUI();
  // `isOnUI`, else whether the canvas's UI hit tester finds an element at the screen position;
  // false without an event system or without a hit tester on the canvas's object.
  static bool IsPointerOverGameObject(engine::Canvas* canvas, engine::Vector3 screenPosition);

 private:
  static bool PointerOnUI();

  // Reused between calls so a test per frame does not allocate.
  static std::vector<engine::RaycastResult> m_list;
};

}  // namespace sprout
