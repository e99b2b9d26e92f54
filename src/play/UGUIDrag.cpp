/*
 * Lifts a UI element under the finger, moves it after the pointer and lets it stay or sends it
 * back on release. OnBeginDrag saves the element's place, scale and rotation and moves it to the
 * drag parent; OnDrag only computes a target point, which onUpdate then follows frame by frame.
 * Pointer up, drag end and loss of focus meet in Release, which either leaves the element where it
 * is or hands over to BackPosition. The down and dragging flags decide which events count.
 */
#include "play/UGUIDrag.h"

#include "engine/events/BaseRaycaster.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiTweens.h"

namespace sprout {

using engine::PointerEventData;
using engine::Transform;
using engine::Tweens;
using engine::Vector3;

UGUIDrag::UGUIDrag() {
  triggerRadius = 1;
  triggerRange = {1, 1};
}

Transform* UGUIDrag::dragTransform() const { return dragTarget.get(); }

// Listeners get their own copy, which they may keep after the event system has moved on; changes
// to it do not reach the live event. Null stays null, as when focus is lost.
UGUIDrag::Pointer UGUIDrag::Copy(const PointerEventData* e) {
  return e ? std::make_shared<PointerEventData>(*e) : nullptr;
}

void UGUIDrag::onStart() {
  if (!dragTarget) dragTarget = transform()->asRect();
  Transform* t = dragTarget.get();
  if (!t) return;
  m_defaultScale = t->localScale;
  m_defaultRotation = t->localEulerAngles();
  m_defaultPosition = t->localPosition;
  m_defaultIndex = t->GetSiblingIndex();
  if (!triggerPos) triggerPos = t;
  if (!rayCastCamera) rayCastCamera = engine::Camera::main();
}

bool UGUIDrag::PlanePoint(const PointerEventData& e, Vector3& out) const {
  return engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(dragTarget.get(), e.position,
                                                                         rayCastCamera.get(), out);
}

Transform* UGUIDrag::DragParent() const {
  if (Transform* node = dragingParentNode.get()) return node;
  if (dragingParent.empty()) return nullptr;
  engine::SceneObject* found = engine::SceneObject::Find(dragingParent);
  return found ? found->transform() : nullptr;
}

void UGUIDrag::SetRaycastTarget(bool on) {
  if (auto* graphic = sceneObject()->GetComponent<engine::Graphic>()) graphic->raycastTarget = on;
}

// Starts the drag on the press itself. The validity check runs here and again in OnBeginDrag, so a
// listener can be asked twice for one press.
void UGUIDrag::OnPointerDown(PointerEventData& e) {
  if (!dragOnPointerDown) return;
  if (!DragValidCheckEvent.empty() && !DragValidCheckEvent.Ask(Copy(&e))) return;
  OnBeginDrag(e);
  e.dragging = true;
  OnDrag(e);
}

void UGUIDrag::OnPointerUp(PointerEventData& e) { OnEndDrag(e); }

void UGUIDrag::OnBeginDrag(PointerEventData& e) {
  // A press may already have begun the drag; the event system's own begin event then finds
  // m_isDown set and ends here.
  if (!enabled() || m_isDown) return;
  if (!DragValidCheckEvent.empty() && !DragValidCheckEvent.Ask(Copy(&e))) {
    m_canDrag = false;
    return;
  }
  engine::Handle<UGUIDrag> self(this);
  OnPrevBeginDragAction.Raise(this, Copy(&e));
  Transform* t = dragTarget.get();
  if (!self || !t) return;
  m_dragMoveDamp = 0.3f;
  m_isDown = m_canDrag = m_isDragging = true;
  Tweens::DOKill(t);
  SetRaycastTarget(false);
  // Saved before the lift and the reparenting, so these values are relative to the parent the
  // element returns to.
  m_cachePosition = t->localPosition;
  m_cacheScale = t->localScale;
  m_cacheRotation = t->localEulerAngles();
  m_cacheIndex = t->GetSiblingIndex();
  // Zero switches either effect off. A factor of 1.2 takes scale 1 to 1.2, and a turn of 10 takes
  // 30 degrees to 40.
  if (dragChangeScale != 0) TweenScaleTo(m_cacheScale * dragChangeScale, 0.4f);
  if (dragChangeRotate != 0) TweenRotateTo(m_cacheRotation + Vector3{0, 0, dragChangeRotate}, 0.4f);
  Vector3 lifted = t->position();
  lifted.z += dragOffsetZ;
  t->setPosition(lifted);
  Vector3 point;
  // Keeps the grabbed spot under the finger: with the element at x 5 and the touch at 4.8 the
  // offset is 0.2, so a finger at 6.8 gives 7.
  m_touchDownTargetOffset = PlanePoint(e, point) ? t->position() - point : Vector3{};
  m_worldPos = t->position();
  m_parent = t->parent();
  if (Transform* parent = DragParent()) t->SetParent(parent, true);
  OnBeginDragAction.Raise(this, Copy(&e));
}

void UGUIDrag::OnDrag(PointerEventData& e) {
  if (!enabled() || !m_canDrag || !m_isDown) return;
  Transform* t = dragTarget.get();
  if (!t) return;
  if (Transform* node = dragingParentNode.get()) {
    if (t->parent() != node) t->SetParent(node, true);
  } else if (!dragingParent.empty() && (!t->parent() || t->parent()->sceneObject()->name() != dragingParent)) {
    if (Transform* parent = DragParent()) t->SetParent(parent, true);
  }
  engine::Handle<UGUIDrag> self(this);
  if (!e.dragging) {
    OnDragAction.Raise(this, Copy(&e));
    return;
  }
  m_isDragging = true;
  Vector3 point;
  // On a miss the last target point stays in force. A dragOffset of 50 shifts the target by 0.5
  // world units.
  if (PlanePoint(e, point)) {
    m_worldPos = point;
    if (!isDragOriginPoint) m_worldPos = m_worldPos + m_touchDownTargetOffset;
    m_worldPos = m_worldPos + Vector3{dragOffset.x * 0.01f, dragOffset.y * 0.01f, 0};
  }
  if (sendHoverEvent) SendHover(rayCastMask, false);
  if (self) OnDragAction.Raise(this, Copy(&e));
}

void UGUIDrag::onUpdate() {
  if (!enabled() || !m_canDrag || !m_isDragging) return;
  Transform* t = dragTarget.get();
  if (!t) return;
  Vector3 next = Follow(t->position(), m_worldPos);
  t->setPosition(next);
  // Measured after this frame's step and without depth, so the event is raised only while there is
  // still distance to cover in x or y.
  engine::Vector2 gap{m_worldPos.x - next.x, m_worldPos.y - next.y};
  if (gap.magnitude() > 0.001f) OnDragTargetMoveAction.Raise(this);
}

void UGUIDrag::OnEndDrag(PointerEventData& e) { Release(&e); }

void UGUIDrag::onFocus(bool hasFocus) {
  if (!hasFocus && m_canDrag && m_isDragging) Release(nullptr);
}

void UGUIDrag::Release(PointerEventData* e) {
  if (!enabled() || !m_canDrag || !m_isDown) return;
  // Cleared first, so the drag end that follows a pointer up does nothing and the release is
  // handled once.
  m_isDown = m_isDragging = false;
  engine::Handle<UGUIDrag> self(this);
  OnPrevEndDragAction.Raise(this, Copy(e));
  if (!self) return;
  if (Transform* t = dragTarget.get()) {
    Tweens::DOKill(t);
    if (dragChangeScale != 0) TweenScaleTo(m_cacheScale, 0.25f);
    if (dragChangeRotate != 0) TweenRotateTo(m_cacheRotation, 0.25f);
  }
  if (sendHoverEvent) SendDrop(rayCastMask, false);
  if (!self) return;
  if (releaseAutoBack) {
    BackPosition();
  } else if (Transform* t = dragTarget.get()) {
    // Takes off the depth added at the lift; x and y stay where the element was dropped.
    Vector3 p = t->position();
    p.z -= dragOffsetZ;
    t->setPosition(p);
    if (Transform* parent = m_parent.get()) t->SetParent(parent, true);
    t->SetSiblingIndex(m_cacheIndex);
    m_canDrag = true;
  }
  if (!self) return;
  OnEndDragAction.Raise(this, Copy(e));
  if (self) SetRaycastTarget(true);
}

void UGUIDrag::BackToParent() {
  Transform* t = dragTarget.get();
  if (Transform* parent = m_parent.get(); t && parent) t->SetParent(parent, true);
}

void UGUIDrag::KeepOnTop() {
  Transform* t = dragTarget.get();
  if (!backKeepTop || !t) return;
  engine::Canvas* root = nullptr;
  // The walk goes on to the top, so the outermost canvas wins; if it sorts at 5, the element gets
  // 6. It starts at the parent, so BackToParent has to run before this.
  for (Transform* up = t->parent(); up; up = up->parent())
    if (auto* c = up->sceneObject()->GetComponent<engine::Canvas>()) root = c;
  auto* own = t->sceneObject()->GetComponent<engine::Canvas>();
  if (!own) own = t->sceneObject()->AddComponent<engine::Canvas>();
  own->overrideSorting = true;
  if (root) {
    own->sortingLayerID = root->sortingLayerID;
    own->sortingOrder = root->sortingOrder + 1;
  }
}

void UGUIDrag::RemoveTopCanvas() {
  Transform* t = dragTarget.get();
  if (!t) return;
  auto* own = t->sceneObject()->GetComponent<engine::Canvas>();
  // A canvas that shares its object with a raycaster is kept.
  if (own && !t->sceneObject()->GetComponent<engine::BaseRaycaster>()) engine::DestroyImmediate(own);
}

// The event comes last, so listeners find the element unlocked and back in its sibling place.
void UGUIDrag::GlideDone() {
  RemoveTopCanvas();
  UnlockAfterBack();
  if (Transform* t = dragTarget.get()) t->SetSiblingIndex(m_cacheIndex);
  OnTweenOverAction.Raise(this);
}

void UGUIDrag::BackPosition(DragBackEffect effect) {
  if (!BeginBack(effect)) return;
  Transform* t = dragTarget.get();
  engine::Handle<UGUIDrag> self(this);
  // The tween can outlive the component, so the callback holds a handle instead of this.
  auto glideDone = [self] {
    if (UGUIDrag* s = self.get()) s->GlideDone();
  };
  switch (effect) {
    case DragBackEffect::None:
    case DragBackEffect::Immediately:
      BackToParent();
      t->localPosition = m_cachePosition;
      t->localScale = m_cacheScale;
      t->setLocalEulerAngles(m_cacheRotation);
      t->SetSiblingIndex(m_cacheIndex);
      m_canDrag = true;
      m_isDown = m_isDragging = false;
      RemoveTopCanvas();
      break;
    case DragBackEffect::TweenPosition:
      LockForBack();
      // World placement is kept through the reparenting, so the glide starts where the element was
      // let go and ends at the cached local position.
      BackToParent();
      Tweens::DOLocalRotate(*t, m_cacheRotation, backDuring)->SetEase(tweenEase);
      Tweens::DOScale(*t, m_cacheScale, backDuring)->SetEase(tweenEase);
      KeepOnTop();
      Tweens::DOLocalMove(*t, m_cachePosition, backDuring)->SetEase(tweenEase).OnComplete(glideDone);
      break;
    case DragBackEffect::TweenScale:
      LockForBack();
      BackToParent();
      t->localPosition = m_cachePosition;
      t->localScale = {0, 0, 0};
      t->setLocalEulerAngles(m_cacheRotation);
      KeepOnTop();
      Tweens::DOScale(*t, m_cacheScale, backDuring)->SetEase(tweenEase).OnComplete(glideDone);
      break;
    case DragBackEffect::ScaleDestroy:
      LockForBack();
      ScaleDestroy([self] {
        if (UGUIDrag* s = self.get()) s->OnTweenOverAction.Raise(s);
      });
      break;
    case DragBackEffect::FadeOutDestroy: {
      LockForBack();
      auto* group = t->sceneObject()->AddComponent<engine::CanvasGroup>();
      group->blocksRaycasts = false;
      // Held apart from the component, since dragTarget may be on another object than this script.
      // Destroy takes effect at the end of the frame, so the event can still be raised after it.
      engine::Handle<engine::SceneObject> target(t->sceneObject());
      engine::UiTweens::DOFade(*group, 0, backDuring)->SetEase(tweenEase).OnComplete([self, target] {
        if (engine::SceneObject* so = target.get()) engine::Destroy(so);
        if (UGUIDrag* s = self.get()) s->OnTweenOverAction.Raise(s);
      });
      break;
    }
    default:
      break;
  }
}

void UGUIDrag::SetDefaultPosition() {
  if (Transform* t = dragTarget.get()) t->localPosition = m_defaultPosition;
}
void UGUIDrag::SetDefaultRotation() {
  if (Transform* t = dragTarget.get()) t->setLocalEulerAngles(m_defaultRotation);
}
void UGUIDrag::SetDefaultScale() {
  if (Transform* t = dragTarget.get()) t->localScale = m_defaultScale;
}
void UGUIDrag::SetDefaultIndex() {
  if (Transform* t = dragTarget.get()) t->SetSiblingIndex(m_defaultIndex);
}

}  // namespace sprout
