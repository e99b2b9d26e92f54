// Makes a UI element draggable with one finger onto 2D physics targets. Driven by the event
// system's pointer and drag events; while lifted the element lives under a drag parent (the
// object named "Canvas" by default) and goes back to its parent and sibling place afterwards.
#pragma once

#include <memory>
#include <string>

#include "engine/events/PointerEventData.h"
#include "engine/events/PointerHandlers.h"
#include "engine/render/Camera.h"
#include "play/DragBehaviour.h"

namespace engine {
class Canvas;
}

namespace sprout {

// Fields left unset are filled in onStart: the drag target becomes the component's own rect
// transform and the camera becomes the main one.
class UGUIDrag : public DragBehaviour,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::BeginDragHandler,
                 public engine::DragHandler,
                 public engine::EndDragHandler {
 public:
  using Pointer = std::shared_ptr<engine::PointerEventData>;
  using PointerAction = engine::Event<DragBehaviour*, Pointer>;

  UGUIDrag();

  engine::Handle<engine::RectTransform> dragTarget;
  engine::Handle<engine::Camera> rayCastCamera;
  // Handed to SendHover and SendDrop when sendHoverEvent is on.
  unsigned rayCastMask = 0;
  // Wins over dragingParent, which is looked up by object name; with neither found the element
  // keeps its parent.
  engine::Handle<engine::Transform> dragingParentNode;
  std::string dragingParent = "Canvas";
  bool dragOnPointerDown = true;
  bool backKeepTop = true;

  // Raised in this order over a drag, with OnDragAction repeating. The pointer is null when a loss
  // of focus ended the drag.
  PointerAction OnPrevBeginDragAction, OnBeginDragAction, OnDragAction, OnPrevEndDragAction, OnEndDragAction;
  engine::Event<DragBehaviour*> OnDragTargetMoveAction;
  // Raised when an animated return or a destroying effect finishes; None and Immediately do not
  // raise it.
  engine::Event<DragBehaviour*> OnTweenOverAction;
  DragValidCheck<Pointer> DragValidCheckEvent;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  void BackPosition() { BackPosition(backEffect); }
  void BackPosition(DragBackEffect effect);
  void SetDefaultPosition();
  void SetDefaultRotation();
  void SetDefaultScale();
  void SetDefaultIndex();

  engine::Transform* prevParent() const { return m_parent.get(); }
  engine::Vector3 dragTargetWorldPos() const { return m_worldPos; }
  // The next drag event that hits the element's plane overwrites this.
  void setDragTargetWorldPos(engine::Vector3 p) { m_worldPos = p; }
  float dragMoveDamp() const { return m_dragMoveDamp; }

  engine::Transform* dragTransform() const override;
  std::string typeName() const override { return "UGUIDrag"; }

 protected:
  void onStart() override;
  void onUpdate() override;
  void onFocus(bool hasFocus) override;

 private:
  // Takes null when no pointer event caused the release.
  void Release(engine::PointerEventData* e);
  bool PlanePoint(const engine::PointerEventData& e, engine::Vector3& out) const;
  engine::Transform* DragParent() const;
  void SetRaycastTarget(bool on);
  void BackToParent();
  void KeepOnTop();
  void RemoveTopCanvas();
  void GlideDone();
  static Pointer Copy(const engine::PointerEventData* e);

  // State at the last lift, local to m_parent; BackPosition returns to it.
  engine::Vector3 m_cachePosition, m_cacheScale, m_cacheRotation;
  int m_cacheIndex = 0;
  // State read in onStart, untouched by later drags.
  engine::Vector3 m_defaultPosition, m_defaultScale, m_defaultRotation;
  int m_defaultIndex = 0;
  engine::Vector3 m_worldPos;
  // Element position minus touch point, in world space, taken at the lift.
  engine::Vector3 m_touchDownTargetOffset;
  // The parent before the lift, held as a handle since it may be destroyed during the drag.
  engine::Handle<engine::Transform> m_parent;
};

}  // namespace sprout
