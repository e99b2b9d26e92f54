// What the sprite drag and the UI drag share: the lift and drop settings, the drop-target query
// around the trigger point, the named messages to the targets found, the follow factor and the
// parts of the back effects that do not depend on how the dragged thing is placed or sorted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"

namespace engine {
class Collider2D;
}

namespace sprout {

// What happens to the dragged thing after it is let go (with releaseAutoBack) or on BackPosition.
enum class DragBackEffect { None, Immediately, TweenPosition, TweenScale, ScaleDestroy, FadeOutDestroy, Destroy, Keep };
// The shape of the drop-target query around the trigger point.
enum class TriggerType { Point, Circle, Range };

// The last subscriber's answer counts; no subscriber is no answer.
template <class... A>
class DragValidCheck {
 public:
  int Add(std::function<bool(A...)> check) {
    if (!check) return 0;
    checks_.emplace_back(next_, std::move(check));
    return next_++;
  }
  void Remove(int token) {
    std::erase_if(checks_, [token](const auto& c) { return c.first == token; });
  }
  int Count() const { return static_cast<int>(checks_.size()); }
  bool empty() const { return checks_.empty(); }
  bool Ask(A... args) const {
    bool answer = true;
    auto snapshot = checks_;  // a check may unsubscribe itself
    for (auto& [token, check] : snapshot) answer = check(args...);
    return answer;
  }

 private:
  std::vector<std::pair<int, std::function<bool(A...)>>> checks_;
  int next_ = 1;
};

class DragBehaviour : public engine::Component {
 public:
  using Colliders = std::vector<engine::Collider2D*>;

  engine::Handle<engine::Transform> triggerPos;
  float raycastDepth = 100;
  bool isDragOriginPoint = false;
  engine::Vector2 dragOffset;
  float dragOffsetZ = 0;
  float dragChangeScale = 1;
  float dragChangeRotate = 0;
  TriggerType triggerType = TriggerType::Point;
  float triggerRadius = 0.5f;
  engine::Vector2 triggerRange{0.5f, 0.5f};
  bool sendHoverEvent = false;
  std::string onHoverMethodName = "OnHover";
  std::string onHoverOutMethodName = "OnHoverOut";
  std::string onDropMethodName = "OnDrop";
  bool releaseAutoBack = false;
  DragBackEffect backEffect = DragBackEffect::None;
  float backDuring = 0.5f;
  engine::Ease tweenEase = engine::Ease::Linear;

  engine::Event<DragBehaviour*> OnTweenStartAction;
  engine::Event<DragBehaviour*> OnHoverColliderOutAction;
  engine::Event<DragBehaviour*, Colliders> OnHoverColliderAction;
  engine::Event<DragBehaviour*, Colliders> OnDropColliderAction;

  bool isDragging() const { return m_isDragging && m_isDown; }
  bool canDrag() const { return m_canDrag; }
  void setCanDrag(bool can);
  // The dragged thing's world position minus the trigger's.
  engine::Vector3 orginToTriggerOffset() const;

  // Every 2D collider under the trigger on `layerMask`, in the order the physics reports them.
  Colliders QueryDropTargets(unsigned layerMask) const;

  virtual engine::Transform* dragTransform() const = 0;

 protected:
  // The colliders found under the trigger while dragging: to the hover subscribers, or by message.
  void SendHover(unsigned layerMask, bool firstOnly);
  // The same on release with the drop callback and message; nothing when no target is found.
  void SendDrop(unsigned layerMask, bool firstOnly);

  // The follow factor grows by 0.01 a frame up to 1; the clamped factor of this frame.
  float StepDamp();
  // Moves `current` the damped part of the way to `target`.
  engine::Vector3 Follow(engine::Vector3 current, engine::Vector3 target);

  // Tweens the lift (scale factor, added z angle) towards `scale` and `angles` when asked.
  void TweenScaleTo(engine::Vector3 scale, float seconds);
  void TweenRotateTo(engine::Vector3 angles, float seconds);

  // The effect-independent part of the back effects: Keep and a missing target do nothing; the
  // start callback; the destroy effects. True when the caller goes on with `effect`'s placing.
  bool BeginBack(DragBackEffect effect);
  // The component takes no presses while a back tween runs.
  void LockForBack();
  void UnlockAfterBack();
  // Shrinks the target to nothing, then destroys it and calls `done`.
  void ScaleDestroy(std::function<void()> done);
  void DestroyTarget();

  void onEnable() override { m_isDown = m_isDragging = false; }
  void onDisable() override { m_isDown = m_isDragging = false; }

  float m_dragMoveDamp = 0.3f;
  bool m_isDown = false;
  bool m_isDragging = false;
  bool m_canDrag = true;

 private:
  // Targets other than our own object get the dragged object, then our own object gets the array.
  void Deliver(const std::string& method, const Colliders& found, bool firstOnly);
};

}  // namespace sprout
