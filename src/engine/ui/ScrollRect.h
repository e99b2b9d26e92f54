// A view that scrolls its content rectangle inside a viewport by dragging and the scroll wheel,
// with clamped or elastic edges and inertia after a flick. Positions are the content's
// anchoredPosition; bounds are in the viewport's local space. The drag, scroll and per-frame hooks
// and the post-layout rebuild are virtual so a paged view can derive from it; content, viewport,
// the view rectangle, the bounds and the flags stay reachable from there.
//
// Without content every hook does nothing and the normalised position reads 0.
#pragma once

#include "engine/core/Event.h"
#include "engine/events/PointerHandlers.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/SceneEvent.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component,
                   public CanvasElement,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 1;
  // Persistent listeners get the normalised position as a Vector2 unless they have a fixed argument.
  SceneEvent onValueChanged;
  Event<Vector2> valueChanged;

  RectTransform* content() const { return content_.get(); }
  void setContent(RectTransform* content);
  // Null: this object's own rectangle.
  RectTransform* viewport() const { return viewport_.get(); }
  void setViewport(RectTransform* viewport);
  RectTransform* viewRect() const;

  Vector2 velocity() const { return velocity_; }
  void setVelocity(Vector2 v) { velocity_ = v; }
  bool dragging() const { return dragging_; }

  Vector2 normalizedPosition() const {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
  }
  void setNormalizedPosition(Vector2 value);
  float horizontalNormalizedPosition() const;
  void setHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
  float verticalNormalizedPosition() const;
  void setVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
  void StopMovement() { velocity_ = {0, 0}; }

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;
  // The per-frame step: inertia, elastic return, clamping, value-changed events.
  virtual void LateUpdate();

  // Queues a layout and post-layout rebuild (bounds are read again after layout).
  void SetDirty();
  void Rebuild(CanvasUpdate stage) override;
  void LayoutComplete() override {}
  Object* elementObject() override { return this; }
  Transform* elementTransform() override { return transform(); }

  const Bounds& contentBounds() const { return contentBounds_; }
  const Bounds& viewBounds() const { return viewBounds_; }

  std::string typeName() const override { return "ScrollRect"; }

 protected:
  void onEnable() override;
  void onDisable() override;
  void onLateUpdate() override { LateUpdate(); }

  void UpdateBounds();
  void SetContentAnchoredPosition(Vector2 position);
  // How far the content must move to be inside the view after moving by `delta`.
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetNormalizedPosition(float value, int axis);
  bool IsActiveForDrag(const PointerEventData& data) const;

 private:
  Bounds ContentBoundsInView() const;
  void UpdatePrevData();

  Handle<RectTransform> content_;
  Handle<RectTransform> viewport_;
  Vector2 velocity_{0, 0};
  bool dragging_ = false;
  bool scrolling_ = false;
  Vector2 pointerStartLocalCursor_{0, 0};
  Vector2 contentStartPosition_{0, 0};
  Bounds contentBounds_;
  Bounds viewBounds_;
  Vector2 prevPosition_{0, 0};
  Bounds prevContentBounds_;
  Bounds prevViewBounds_;
  bool hasPrev_ = false;
  bool noEventSystemWarned_ = false;
};

}  // namespace engine
