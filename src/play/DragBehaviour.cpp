/*
 * Finds the 2D colliders under a trigger point, passes hover and drop news on, and supplies the
 * follow and back-effect steps that a concrete drag builds on. SendHover and SendDrop both start
 * from QueryDropTargets and then take one route: event subscribers if there are any, otherwise
 * named messages through Deliver. dragTransform() is asked again in each step, because a callback
 * or a tween can destroy the target in between. A back effect starts with BeginBack, and the
 * caller goes on only when that returns true.
 */
#include "play/DragBehaviour.h"

#include <algorithm>

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"

namespace sprout {

using engine::Collider2D;
using engine::Physics2D;
using engine::Transform;
using engine::Tweens;
using engine::Value;
using engine::ValueList;
using engine::Vector2;
using engine::Vector3;

// True leaves the press and drag flags alone, so it does not resume a drag that false has ended.
void DragBehaviour::setCanDrag(bool can) {
  m_canDrag = can;
  if (!can) m_isDown = m_isDragging = false;
}

Vector3 DragBehaviour::orginToTriggerOffset() const {
  Transform* target = dragTransform();
  Transform* trigger = triggerPos.get();
  if (!target || !trigger) return {};
  return target->position() - trigger->position();
}

DragBehaviour::Colliders DragBehaviour::QueryDropTargets(unsigned layerMask) const {
  Transform* trigger = triggerPos.get();
  if (!trigger) return {};
  // The trigger's z is not used: the depth bounds lie around zero, -100 to 100 by default,
  // wherever the trigger stands.
  Vector3 p = trigger->position();
  Vector2 centre{p.x, p.y};
  switch (triggerType) {
    case TriggerType::Point:
      return Physics2D::OverlapPointAll(centre, layerMask, -raycastDepth, raycastDepth);
    case TriggerType::Circle:
      return Physics2D::OverlapCircleAll(centre, triggerRadius, layerMask, -raycastDepth, raycastDepth);
    case TriggerType::Range:
      // triggerRange holds half extents and the box query takes full sizes: the default 0.5 by 0.5
      // becomes a 1 by 1 box, turned by the trigger's z angle.
      return Physics2D::OverlapBoxAll(centre, triggerRange * 2.0f, trigger->eulerAngles().z, layerMask,
                                      -raycastDepth, raycastDepth);
  }
  return {};
}

void DragBehaviour::Deliver(const std::string& method, const Colliders& found, bool firstOnly) {
  Transform* target = dragTransform();
  Value dragged = target ? Value(engine::ObjectRef{target->sceneObject()->id()}) : Value();
  engine::Handle<engine::SceneObject> own(sceneObject());
  std::vector<engine::Handle<Collider2D>> targets(found.begin(), found.end());
  ValueList array;
  // The array takes the ids of all colliders before the first message goes out, while the raw
  // pointers in `found` are still good; firstOnly shortens the sends, not the array.
  for (Collider2D* c : found) array.emplace_back(engine::ObjectRef{c->id()});
  for (auto& h : targets) {
    // A receiver may destroy the colliders that follow it, or our own object.
    Collider2D* c = h.get();
    if (c && c->sceneObject() != own.get()) c->sceneObject()->SendMessage(method, dragged);
    if (firstOnly) break;
  }
  if (engine::SceneObject* self = own.get()) self->SendMessage(method, Value(std::move(array)));
}

void DragBehaviour::SendHover(unsigned layerMask, bool firstOnly) {
  Colliders found = QueryDropTargets(layerMask);
  if (!found.empty()) {
    if (OnHoverColliderAction.size())
      OnHoverColliderAction.Raise(this, found);
    else
      Deliver(onHoverMethodName, found, firstOnly);
  } else if (OnHoverColliderOutAction.size()) {
    OnHoverColliderOutAction.Raise(this);
  } else {
    sceneObject()->SendMessage(onHoverOutMethodName);
  }
}

void DragBehaviour::SendDrop(unsigned layerMask, bool firstOnly) {
  Colliders found = QueryDropTargets(layerMask);
  if (found.empty()) return;
  if (OnDropColliderAction.size())
    OnDropColliderAction.Raise(this, found);
  else
    Deliver(onDropMethodName, found, firstOnly);
}

float DragBehaviour::StepDamp() {
  // From 0.3 the first call gives 0.31, and about 70 calls reach 1. The clamp catches the last
  // addition, which can pass 1 by a rounding error.
  if (m_dragMoveDamp < 1) m_dragMoveDamp += 0.01f;
  return std::clamp(m_dragMoveDamp, 0.0f, 1.0f);
}

Vector3 DragBehaviour::Follow(Vector3 current, Vector3 target) {
  return current + (target - current) * StepDamp();
}

void DragBehaviour::TweenScaleTo(Vector3 scale, float seconds) {
  if (Transform* t = dragTransform()) Tweens::DOScale(*t, scale, seconds);
}

void DragBehaviour::TweenRotateTo(Vector3 angles, float seconds) {
  if (Transform* t = dragTransform()) Tweens::DOLocalRotate(*t, angles, seconds);
}

bool DragBehaviour::BeginBack(DragBackEffect effect) {
  if (effect == DragBackEffect::Keep || !dragTransform()) return false;
  OnTweenStartAction.Raise(this);
  if (effect == DragBackEffect::Destroy) {
    DestroyTarget();
    return false;
  }
  return dragTransform() != nullptr;  // a start callback may have destroyed it
}

void DragBehaviour::LockForBack() {
  setEnabled(false);
  m_canDrag = false;
}

void DragBehaviour::UnlockAfterBack() {
  setEnabled(true);
  m_canDrag = true;
}

// On completion `done` runs whether or not the handle still finds the object; without a target at
// the start it is not called at all.
void DragBehaviour::ScaleDestroy(std::function<void()> done) {
  Transform* t = dragTransform();
  if (!t) return;
  engine::Handle<engine::SceneObject> target(t->sceneObject());
  Tweens::DOScale(*t, Vector3{0, 0, 0}, backDuring)->SetEase(tweenEase).OnComplete([target, done] {
    if (engine::SceneObject* so = target.get()) engine::Destroy(so);
    done();
  });
}

void DragBehaviour::DestroyTarget() {
  if (Transform* t = dragTransform()) engine::Destroy(t->sceneObject());
}

}  // namespace sprout
