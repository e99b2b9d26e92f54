// Routes pointer events each frame, in the input phase after the input is sampled and before any
// per-frame hook: every enabled raycaster is asked what lies under each pointer, the hits are
// sorted into one front-to-back list and the topmost object gets the events (handlers of
// PointerHandlers.h, looked up from the hit object through its parents).
//
// Touches are routed per finger (pointer id = finger id) whenever any is on the screen; otherwise
// the real mouse's left button is (pointer id -1). A mouse that only follows the first finger is
// not routed a second time.
//
// A press goes to the object with a pointer-down handler (or else a click handler); the same
// object gets pointer up on release, and a click when the pointer is released over it and no drag
// began. Moving a pressed pointer past the drag threshold begins a drag of the object with a drag
// handler: begin drag, drag on every move, then on release drop (to the object under the pointer)
// before end drag. The mouse wheel scrolls the object under the mouse (or its nearest ancestor
// with a scroll handler).
#pragma once

#include <memory>
#include <vector>

#include "engine/events/BaseRaycaster.h"
#include "engine/events/PointerEventData.h"
#include "engine/events/RaycastResult.h"
#include "engine/scene/Component.h"

namespace engine {

class Runtime;
class InputState;

class EventSystem : public Component {
 public:
  static constexpr int kMousePointerId = -1;
  // Two presses of the same object closer than this count as one click sequence.
  static constexpr double kClickSequenceSeconds = 0.3;

  ~EventSystem() override;

  // The first enabled event system; null when there is none.
  static EventSystem* current();

  // Pixels a pressed pointer must move before a drag begins.
  int pixelDragThreshold = 10;

  // Whether a UI graphic was under the pointer when it was last routed. Only UI raycasters count:
  // 2D and 3D colliders never do.
  bool IsPointerOverGameObject(int pointerId = kMousePointerId) const;

  // Every enabled raycaster's hits for `data.position`, topmost first (the routing order).
  static void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);
  // The same over the UI raycasters only.
  static void RaycastUI(const PointerEventData& data, std::vector<RaycastResult>& results);
  // Sorts hits of several raycasters into routing order.
  static void SortResults(std::vector<RaycastResult>& results);

  // For pointer targets as they are enabled: when the next frame begins without any event system,
  // nothing would ever route them an event, so one warning names the object. `warned` is the
  // target's own flag: each target is named once.
  static void ExpectFor(Component& target, bool* warned);

  // The data of a pointer routed in the last frame; null when there is none.
  const PointerEventData* pointerData(int pointerId) const;

  // One frame of routing; the engine's input phase calls it for the current event system.
  void Process();

 protected:
  void onEnable() override;
  void onDisable() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  struct Pointer {
    std::shared_ptr<PointerEventData> data;
    bool overUI = false;
    bool released = false;          // a finger lifted in the last frame
    std::vector<ObjectId> hovered;  // objects that got enter and not yet exit
  };

  void routeAll(InputState& input);
  Pointer& pointer(int pointerId, Vector2 position, bool* created);
  // A cancelled pointer (focus lost) is released without a click or a drop.
  void route(Pointer& p, Vector2 position, bool pressed, bool released, bool canceled, bool removeOnRelease);
  void raycast(Pointer& p);
  void press(Pointer& p, SceneObject* current);
  void release(Pointer& p, SceneObject* current, bool canceled);
  void drag(Pointer& p);
  void enterExit(Pointer& p, SceneObject* target);
  // Sends H to `target` (or its hierarchy); afterwards objects destroyed by the handler read null.
  template <class H>
  SceneObject* send(Pointer& p, SceneObject* target, void (H::*fn)(PointerEventData&), bool hierarchy);
  static void recordIds(PointerEventData& data);
  static void dropDead(PointerEventData& data);

  std::vector<Pointer> pointers_;
  std::vector<RaycastResult> hits_;
  int hook_ = 0;
  bool processing_ = false;
  bool clearPending_ = false;
  Runtime* hookEngine_ = nullptr;
};

}  // namespace engine
