/*
 * Runs a drag as a small state machine driven by onUpdate: a press on the object's own collider
 * sets m_isDown, the next held frame starts the drag, further held frames move the target, and
 * letting go ends it. DragStart caches the target's position, scale and rotation before lifting
 * it, and Release and BackPosition restore from that cache. The m_default values are separate:
 * onStart takes them once, for the SetDefault methods. Event handlers may destroy this component,
 * so code that goes on after raising one checks a handle first.
 */
#include "play/SpriteDrag.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "play/InputUtil.h"

namespace sprout {

using engine::Input;
using engine::SpriteRenderer;
using engine::Transform;
using engine::Tweens;
using engine::Vector3;

namespace {

// Walks depth first with the parent ahead of its children, so the front of the list is the topmost
// sprite in the tree.
void CollectSprites(Transform* t, std::vector<SpriteRenderer*>& out) {
  for (SpriteRenderer* r : t->sceneObject()->GetComponents<SpriteRenderer>()) out.push_back(r);
  for (Transform* child : t->children()) CollectSprites(child, out);
}

std::vector<SpriteRenderer*> SpritesOf(Transform* t) {
  std::vector<SpriteRenderer*> out;
  if (t) CollectSprites(t, out);
  return out;
}

double RealTime() { return engine::Engine::Require().time().realtimeSinceStartup; }

}  // namespace

SpriteDrag::SpriteDrag() = default;

engine::Camera* SpriteDrag::camera() const {
  engine::Camera* c = rayCastCamera.get();
  return c ? c : engine::Camera::main();
}

void SpriteDrag::onStart() {
  // The order matters: triggerPos falls back to dragTarget, which must have its own fallback by
  // then.
  if (!dragTarget) dragTarget = transform();
  if (!triggerPos) triggerPos = dragTarget;
  if (!rayCastCamera) rayCastCamera = engine::Camera::main();
  Transform* t = dragTarget.get();
  m_defaultScale = t->localScale;
  m_defaultRotation = t->localEulerAngles();
  m_defaultPosition = t->position();
  auto sprites = SpritesOf(t);
  // One layer name stands for the whole tree: RestoreSorting later gives it to each sprite under
  // the target.
  if (!sprites.empty()) m_sortLayerName = sprites.front()->sortingLayerName();
  if (dragSortLayerName.empty()) dragSortLayerName = m_sortLayerName;
}

// The depth is a distance from the camera, as WorldToScreenPoint returns in z. With no camera the
// raw pointer coordinates are used as world units.
Vector3 SpriteDrag::FingerWorldPoint(float depth) const {
  engine::Camera* c = camera();
  Vector3 pointer = Input::mousePosition();
  if (!c) return {pointer.x, pointer.y, depth};
  return c->ScreenToWorldPoint({pointer.x, pointer.y, depth});
}

void SpriteDrag::onUpdate() {
  if (Input::touchCount() > 1) return;
  if (Input::GetMouseButtonDown(0)) {
    Press();
  } else if (m_isDown) {
    if (Input::GetMouseButton(0))
      DragStep();
    else if (Input::GetMouseButtonUp(0))
      Release();
  }
}

void SpriteDrag::Press() {
  if (m_isDown || InputUtil::isOnUI || (dragCheckUGUI && InputUtil::CheckMouseOnUI())) return;
  Transform* t = dragTarget.get();
  engine::Camera* c = camera();
  if (!t || !c) return;
  // Taking the target's own depth puts the pointer on the target's plane, which matters under a
  // perspective camera.
  Vector3 world = FingerWorldPoint(c->WorldToScreenPoint(t->position()).z);
  // A zero direction and zero length turn the ray cast into a query at one point.
  auto hits = engine::Physics2D::RaycastAll({world.x, world.y}, {0, 0}, 0, dragRayCastMask);
  bool accepted = false;
  for (auto& hit : hits) {
    engine::Collider2D* collider = hit.collider.get();
    if (!collider) continue;
    // The collider has to sit on this component's object, even when dragTarget is another one.
    if (collider->sceneObject() == sceneObject()) {
      accepted = true;
      break;
    }
    // With dragIgnoreTop set, only the first hit with a live collider counts, so another object
    // ahead of this one blocks the press; cleared, the search goes on through the remaining hits.
    if (dragIgnoreTop) break;
  }
  if (!accepted) return;
  m_isDown = true;
  m_downTime = static_cast<float>(RealTime());
  m_mousePressPosition = Input::mousePosition();
}

void SpriteDrag::DragStep() {
  // A start refused by the check leaves m_isDragging false, so the check is asked again on each
  // held frame.
  if (enabled() && !m_isDragging) DragStart();
  if (!enabled() || !m_isDragging) return;
  Transform* t = dragTarget.get();
  if (!t) return;
  engine::Camera* c = camera();
  m_screenPosition = c ? c->WorldToScreenPoint(t->position()) : t->position();
  Vector3 finger = FingerWorldPoint(m_screenPosition.z);
  Vector3 offset = isDragOriginPoint ? Vector3{dragOffset.x, dragOffset.y, 0} : m_dragOffset;
  m_currentPosition = Follow(t->position(), finger + offset);
  t->setPosition(m_currentPosition);
  // Taken before the hover is sent, to tell afterwards whether this component still exists.
  engine::Handle<SpriteDrag> self(this);
  if (sendHoverEvent) SendHover(dropRayCastMask, dropIgnoreBottom);
  if (self) OnDragAction.Raise(this);
}

void SpriteDrag::DragStart() {
  if (!enabled() || !m_isDown) return;
  if (!DragValidCheckEvent.empty() && !DragValidCheckEvent.Ask()) {
    m_canDrag = false;
    return;
  }
  OnPrevBeginDragAction.Raise(this);
  // Read after the event, so a handler can still change or clear the target.
  Transform* t = dragTarget.get();
  if (!t) return;
  m_dragMoveDamp = 0.3f;
  m_isDragging = true;
  m_canDrag = true;
  // Tweens still running on the target would pull against the finger and the lift.
  Tweens::DOKill(t);
  // Cached ahead of the scale, tilt and z changes below, so that going back means the state before
  // the lift.
  m_cachePosition = t->position();
  m_cacheScale = t->localScale;
  m_cacheRotation = t->localEulerAngles();
  if (dragChangeScale != 1) TweenScaleTo(m_cacheScale * dragChangeScale, 0.25f);
  if (dragChangeRotate != 0) TweenRotateTo(m_cacheRotation + Vector3{0, 0, dragChangeRotate}, 0.4f);
  Vector3 lifted = t->position();
  lifted.z += dragOffsetZ;
  t->setPosition(lifted);
  m_currentPosition = m_cachePosition;
  m_dragOffset = {};
  // Orders shift by the same amount and keep their relative layering: 1 and 3 with a change of 10
  // become 11 and 13. RestoreSorting subtracts the current dragChangeOrder, so it must not change
  // during a drag.
  for (SpriteRenderer* r : SpritesOf(t)) {
    r->setSortingLayerName(dragSortLayerName);
    r->sortingOrder += dragChangeOrder;
  }
  engine::Camera* c = camera();
  m_screenPosition = c ? c->WorldToScreenPoint(t->position()) : t->position();
  // Measured after the lift, at the new depth. A target at x 3 grabbed at x 2.5 keeps an offset of
  // 0.5 and does not jump to the finger.
  if (!isDragOriginPoint) m_dragOffset = t->position() - FingerWorldPoint(m_screenPosition.z);
  OnBeginDragAction.Raise(this);
}

void SpriteDrag::Release() {
  // Cleared ahead of the test, so a press that never became a drag ends here too.
  m_isDown = false;
  if (!enabled() || !m_isDragging) return;
  m_isDragging = false;
  engine::Handle<SpriteDrag> self(this);
  OnPrevEndDragAction.Raise(this);
  if (!self) return;
  if (Transform* t = dragTarget.get()) {
    Tweens::DOKill(t);
    if (dragChangeScale != 1) TweenScaleTo(m_cacheScale, 0.25f);
    if (dragChangeRotate != 0) TweenRotateTo(m_cacheRotation, 0.25f);
    if (releaseAutoBack) {
      BackPosition();
    } else {
      // Without a return the target stays where it was dropped, and only the lift in z and the
      // sorting are undone.
      Vector3 p = t->position();
      p.z -= dragOffsetZ;
      t->setPosition(p);
      RestoreSorting();
    }
  }
  if (!self) return;
  if (sendHoverEvent) SendDrop(dropRayCastMask, dropIgnoreBottom);
  if (self) OnEndDragAction.Raise(this);
}

// The button may come up while another window has the focus and go unseen, so losing focus counts
// as letting go.
void SpriteDrag::onFocus(bool hasFocus) {
  if (!hasFocus && m_canDrag && m_isDragging) Release();
}

void SpriteDrag::RestoreSorting() {
  for (SpriteRenderer* r : SpritesOf(dragTarget.get())) {
    r->setSortingLayerName(m_sortLayerName);
    r->sortingOrder -= dragChangeOrder;
  }
}

void SpriteDrag::BackPosition(DragBackEffect effect) {
  if (!BeginBack(effect)) return;
  Transform* t = dragTarget.get();
  engine::Handle<SpriteDrag> self(this);
  // The tweens finish later, perhaps after this component is gone, so the callback holds a handle
  // and not a bare pointer.
  auto tweenBack = [self] {
    if (SpriteDrag* s = self.get()) s->OnTweenBackAction.Raise(s);
  };
  switch (effect) {
    case DragBackEffect::None:
    case DragBackEffect::Immediately:
      RestoreSorting();
      t->setPosition(m_cachePosition);
      t->setLocalEulerAngles(m_cacheRotation);
      t->localScale = m_cacheScale;
      break;
    case DragBackEffect::TweenPosition: {
      LockForBack();
      Tweens::DOLocalRotate(*t, m_cacheRotation, backDuring)->SetEase(tweenEase);
      Tweens::DOScale(*t, m_cacheScale, backDuring)->SetEase(tweenEase);
      // The flight keeps the current z so the sprite stays lifted on its way: from z -1 to a
      // cached (1, 2, 0) it flies to (1, 2, -1), and the completion sets z to 0.
      Vector3 to{m_cachePosition.x, m_cachePosition.y, t->position().z};
      Tweens::DOMove(*t, to, backDuring)->SetEase(tweenEase).OnComplete([self, tweenBack] {
        SpriteDrag* s = self.get();
        if (!s) return;
        s->UnlockAfterBack();
        if (Transform* target = s->dragTarget.get()) target->setPosition(s->m_cachePosition);
        s->RestoreSorting();
        // Raised last, so handlers see the target home, unlocked and sorted.
        tweenBack();
      });
      break;
    }
    case DragBackEffect::TweenScale:
      LockForBack();
      RestoreSorting();
      t->setPosition(m_cachePosition);
      // The target jumps home at zero size and grows back there, so no flight is seen.
      t->localScale = {0, 0, 0};
      t->setLocalEulerAngles(m_cacheRotation);
      Tweens::DOScale(*t, m_cacheScale, backDuring)->SetEase(tweenEase).OnComplete([self, tweenBack] {
        if (SpriteDrag* s = self.get()) s->UnlockAfterBack();
        tweenBack();
      });
      break;
    case DragBackEffect::ScaleDestroy:
      LockForBack();
      ScaleDestroy(tweenBack);
      break;
    case DragBackEffect::FadeOutDestroy:
      LockForBack();
      for (SpriteRenderer* r : SpritesOf(t)) Tweens::DOFade(*r, 0, backDuring);
      // The extra 0.1 seconds let the fade finish before the object goes.
      engine::Destroy(t->sceneObject(), backDuring + 0.1f);
      break;
    default:
      break;
  }
}

void SpriteDrag::SetDefaultPosition() {
  if (Transform* t = dragTarget.get()) t->setPosition(m_defaultPosition);
}
void SpriteDrag::SetDefaultRotation() {
  if (Transform* t = dragTarget.get()) t->setLocalEulerAngles(m_defaultRotation);
}
void SpriteDrag::SetDefaultScale() {
  if (Transform* t = dragTarget.get()) t->localScale = m_defaultScale;
}

}  // namespace sprout
