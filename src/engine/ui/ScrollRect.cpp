/*
 * Scrolls a content rectangle within a view by changing its anchored position. Drags, wheel input
 * and normalized positions move it at once, and LateUpdate then applies spring or inertia and
 * reports changes. The decisions rest on two cached boxes in the view's local space, viewBounds_
 * and contentBounds_, so UpdateBounds must run after anything moves or resizes and before
 * CalculateOffset is asked. A snapshot of the boxes and position from the last report serves to
 * detect change and to measure drag speed.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/events/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {

// A critically damped spring towards `target` that takes about `smoothTime` to arrive.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when elasticity is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // The polynomial approximates e^-x cheaply: x = 0.2 gives 0.8189 against 0.8187.
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // No overshoot past the target.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = dt > 0 ? (output - target) / dt : 0;
  }
  return output;
}

// Dragging past the edge moves the content less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
  // The result approaches viewSize but never reaches it. In a view of 100, an overshoot of 100
  // gives s = 1.55 and a result of about 35.5; the sign follows the overshoot.
  if (viewSize <= 0) return 0;
  float s = std::abs(overStretching) * 0.55f / viewSize + 1.0f;
  return (1.0f - 1.0f / s) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// Zero without a runtime, which also turns off the velocity sampling in LateUpdate.
float DeltaTime() {
  Runtime* engine = Runtime::Current();
  return engine ? static_cast<float>(engine->time().unscaledDeltaTime) : 0.0f;
}

// Without a canvas this is null, which RectTransformUtility treats as a screen-space overlay.
Camera* EventCameraOf(const Component& c) {
  Canvas* canvas = Canvas::Of(c.transform());
  return canvas ? canvas->eventCamera() : nullptr;
}

}  // namespace

void ScrollRect::setContent(RectTransform* content) {
  content_ = content;
  SetDirty();
}

void ScrollRect::setViewport(RectTransform* viewport) {
  viewport_ = viewport;
  SetDirty();
}

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport_.get()) return v;
  return transform()->asRect();
}

void ScrollRect::onEnable() {
  SetDirty();
  EventSystem::ExpectFor(*this, &noEventSystemWarned_);
}

// Motion and drag state are dropped so that enabling it again does not resume an old coast or
// drag.
void ScrollRect::onDisable() {
  CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
  velocity_ = {0, 0};
  dragging_ = false;
  scrolling_ = false;
}

void ScrollRect::SetDirty() {
  if (isActiveAndEnabled()) CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
}

// The snapshot after layout is taken from freshly measured boxes, so the next LateUpdate compares
// against the laid-out state.
void ScrollRect::Rebuild(CanvasUpdate stage) {
  if (stage == CanvasUpdate::Prelayout) UpdatePrevData();
  if (stage == CanvasUpdate::PostLayout) {
    UpdateBounds();
    UpdatePrevData();
  }
}

bool ScrollRect::IsActiveForDrag(const PointerEventData& data) const {
  return data.button == PointerButton::Left && isActiveAndEnabled() && content_.get() && viewRect();
}

// Takes the extremes of all four corners because content that is rotated relative to the view has
// no fixed lowest or highest corner.
Bounds ScrollRect::ContentBoundsInView() const {
  RectTransform* content = content_.get();
  RectTransform* view = viewRect();
  if (!content || !view) return {};
  Vector3 corners[4];
  content->GetWorldCorners(corners);
  Matrix4x4 toView = view->worldToLocalMatrix();
  Vector3 lo = toView.MultiplyPoint3x4(corners[0]), hi = lo;
  for (Vector3& c : corners) {
    Vector3 p = toView.MultiplyPoint3x4(c);
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  return Bounds::FromMinMax(lo, hi);
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  if (!view) return;
  view->SyncLayoutUpwards();
  Rect r = view->rect();
  viewBounds_ = Bounds::FromMinMax({r.xMin(), r.yMin(), 0}, {r.xMax(), r.yMax(), 0});
  if (!content_.get()) {
    contentBounds_ = {};
    return;
  }
  contentBounds_ = ContentBoundsInView();
  // Content smaller than the view is treated as the view's size, grown around its pivot, so it
  // rests where its pivot puts it instead of jittering between the edges.
  Vector3 size = contentBounds_.size(), center = contentBounds_.center;
  Vector2 pivot = content_->pivot;
  // With a view of 100 and content spanning 0 to 60, the excess is 40. Pivot 0 moves the centre
  // from 30 to 50, so the box spans 0 to 100 and the left edge stays put; pivot 1 would hold the
  // right edge instead.
  Vector3 excess = viewBounds_.size() - size;
  if (excess.x > 0) {
    center.x -= excess.x * (pivot.x - 0.5f);
    size.x = viewBounds_.size().x;
  }
  if (excess.y > 0) {
    center.y -= excess.y * (pivot.y - 0.5f);
    size.y = viewBounds_.size().y;
  }
  contentBounds_ = Bounds::FromCenterSize(center, size);
}

// Returns the correction to add after moving the content by `delta` so that it covers the view
// again. With a view of 0 to 100 and content of 0 to 300, a delta of 20 gives -20, and a delta of
// -250 leaves the right edge at 50 and gives 50. UpdateBounds makes the content box at least as
// large as the view, so both edges of an axis cannot be uncovered at once. An axis that does not
// scroll stays 0.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{0, 0};
  if (movementType == MovementType::Unrestricted) return offset;
  Vector3 lo = contentBounds_.min(), hi = contentBounds_.max();
  Vector3 vlo = viewBounds_.min(), vhi = viewBounds_.max();
  if (horizontal) {
    float a = lo.x + delta.x, b = hi.x + delta.x;
    if (a > vlo.x)
      offset.x = vlo.x - a;
    else if (b < vhi.x)
      offset.x = vhi.x - b;
  }
  if (vertical) {
    float a = lo.y + delta.y, b = hi.y + delta.y;
    if (b < vhi.y)
      offset.y = vhi.y - b;
    else if (a > vlo.y)
      offset.y = vlo.y - a;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* content = content_.get();
  if (!content) return;
  content->SyncLayout();
  // An axis that does not scroll keeps its position whatever the caller computed.
  if (!horizontal) position.x = content->anchoredPosition.x;
  if (!vertical) position.y = content->anchoredPosition.y;
  if (position.x == content->anchoredPosition.x && position.y == content->anchoredPosition.y) return;
  content->anchoredPosition = position;
  content->SyncLayout();
  // The boxes must follow the move, or the next offset or normalized position would be worked out
  // from the old place.
  UpdateBounds();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  // Pressing stops content that is still coasting, even if no drag follows.
  velocity_ = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (!IsActiveForDrag(data)) return;
  UpdateBounds();
  pointerStartLocalCursor_ = {0, 0};
  RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), data.position, EventCameraOf(*this),
                                                           pointerStartLocalCursor_);
  content_->SyncLayout();
  // OnDrag measures from this fixed pair of cursor and content positions instead of adding up
  // steps, so errors do not accumulate and the content returns when the pointer does.
  contentStartPosition_ = content_->anchoredPosition;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  // The flag matters because OnBeginDrag may have refused this drag and left the start positions
  // stale.
  if (!dragging_ || !IsActiveForDrag(data)) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), data.position,
                                                                EventCameraOf(*this), local))
    return;
  UpdateBounds();
  Vector2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
  content_->SyncLayout();
  // The offset is asked for relative to the current position, since that is where contentBounds_
  // was measured.
  Vector2 offset = CalculateOffset(position - content_->anchoredPosition);
  position = position + offset;
  // The offset has just put the content on its edge; this gives back a damped part of the
  // overshoot. Dragged 100 too far right in a view of 100, offset.x is -100 and the content rests
  // about 35.5 past the edge.
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  // Velocity is kept, so LateUpdate carries on with the speed gathered during the drag.
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
  if (!isActiveAndEnabled() || !content_.get()) return;
  UpdateBounds();
  Vector2 delta = data.scrollDelta;
  // Screen wheels scroll down with positive y; content moves up.
  delta.y = -delta.y;
  if (vertical && !horizontal) {
    // With one scrolling axis the stronger wheel direction drives it, so a sideways wheel can
    // still scroll a vertical list.
    if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  content_->SyncLayout();
  Vector2 position = content_->anchoredPosition + delta * scrollSensitivity;
  // Only clamped movement is limited here; elastic content may pass its edge and is pulled back by
  // LateUpdate.
  if (movementType == MovementType::Clamped)
    position = position + CalculateOffset(position - content_->anchoredPosition);
  SetContentAnchoredPosition(position);
  UpdateBounds();
}

void ScrollRect::LateUpdate() {
  RectTransform* content = content_.get();
  if (!content || !viewRect()) return;
  UpdateBounds();
  // A changed view or content size is a layout change: rebuild (and tell subclasses) after layout.
  if (hasPrev_ && (!(viewBounds_.size() == prevViewBounds_.size()) ||
                   !(contentBounds_.size() == prevContentBounds_.size())))
    SetDirty();
  float dt = DeltaTime();
  // A zero delta asks how far the content is out of place already.
  Vector2 offset = CalculateOffset({0, 0});
  content->SyncLayout();
  if (!dragging_ && (offset != Vector2{0, 0} || velocity_ != Vector2{0, 0})) {
    Vector2 position = content->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == MovementType::Elastic && offset[axis] != 0) {
        float speed = velocity_[axis];
        float smoothTime = scrolling_ ? elasticity * 3 : elasticity;
        // The spring aims at the current position plus the offset, which is the edge itself.
        position[axis] = SmoothDamp(content->anchoredPosition[axis],
                                    content->anchoredPosition[axis] + offset[axis], speed, smoothTime, dt);
        if (std::abs(speed) < 1) speed = 0;
        velocity_[axis] = speed;
      } else if (inertia) {
        // The rate is the share of speed left after one second, so the result does not depend on
        // frame rate: at 0.25, two frames of half a second each halve the speed.
        velocity_[axis] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
        // Exponential decay never reaches zero, so speeds below 1 unit per second are cut off to
        // end the motion.
        if (std::abs(velocity_[axis]) < 1) velocity_[axis] = 0;
        position[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // Asked again for the new position, because coasting may have carried the content over an
      // edge in this step.
      offset = CalculateOffset(position - content->anchoredPosition);
      position = position + offset;
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0) {
    // This needs the position of the previous snapshot, so it has to run before UpdatePrevData
    // below.
    Vector2 fresh = (content->anchoredPosition - prevPosition_) * (1.0f / dt);
    // Blending smooths uneven pointer input: at dt = 0.02 the fresh speed counts for a fifth.
    velocity_ = Vector2::Lerp(velocity_, fresh, dt * 10);
  }
  if (!hasPrev_ || !(viewBounds_.center == prevViewBounds_.center) ||
      !(viewBounds_.size() == prevViewBounds_.size()) ||
      !(contentBounds_.center == prevContentBounds_.center) ||
      !(contentBounds_.size() == prevContentBounds_.size()) || content->anchoredPosition != prevPosition_) {
    Vector2 value = normalizedPosition();
    onValueChanged.Invoke(Value(value));
    valueChanged.Raise(value);
    // Taken after the listeners, so a listener that calls setNormalizedPosition does not cause
    // another report next frame for its own move.
    UpdatePrevData();
  }
  scrolling_ = false;
}

void ScrollRect::UpdatePrevData() {
  if (RectTransform* content = content_.get()) {
    content->SyncLayout();
    prevPosition_ = content->anchoredPosition;
  } else {
    prevPosition_ = {0, 0};
  }
  prevViewBounds_ = viewBounds_;
  prevContentBounds_ = contentBounds_;
  hasPrev_ = true;
}

float ScrollRect::horizontalNormalizedPosition() const {
  if (!content_.get()) return 0;
  // With content 300 wide, a view of 100 and the content's left edge 50 beyond the view's, the
  // result is 50 / 200 = 0.25. It is not clamped: content pulled 20 inside the edge gives -0.1.
  // When nothing is hidden, the answer is just 0 or 1.
  float hidden = contentBounds_.size().x - viewBounds_.size().x;
  if (hidden <= 0) return viewBounds_.min().x > contentBounds_.min().x ? 1.0f : 0.0f;
  return (viewBounds_.min().x - contentBounds_.min().x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
  if (!content_.get()) return 0;
  // Measured from the lower edges, so 0 shows the bottom of the content and 1 the top.
  float hidden = contentBounds_.size().y - viewBounds_.size().y;
  if (hidden <= 0) return viewBounds_.min().y > contentBounds_.min().y ? 1.0f : 0.0f;
  return (viewBounds_.min().y - contentBounds_.min().y) / hidden;
}

void ScrollRect::setNormalizedPosition(Vector2 value) {
  SetNormalizedPosition(value.x, 0);
  SetNormalizedPosition(value.y, 1);
}

// Inverts the getters: it finds where the content's lower edge must lie for `value` and shifts the
// position by the difference. With 200 hidden and the view starting at 0, a value of 0.25 puts
// that edge at -50. The value is not clamped, and the axis is moved even if scrolling on it is
// off.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* content = content_.get();
  if (!content || std::isnan(value)) return;
  UpdateBounds();
  float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
  float minPosition = viewBounds_.min()[axis] - value * hidden;
  content->SyncLayout();
  float target = content->anchoredPosition[axis] + minPosition - contentBounds_.min()[axis];
  // The tolerance keeps rounding noise from moving the content and cancelling its velocity.
  if (std::abs(content->anchoredPosition[axis] - target) > 0.01f) {
    Vector2 position = content->anchoredPosition;
    position[axis] = target;
    content->anchoredPosition = position;
    content->SyncLayout();
    // Left in place, the old speed would carry the content away from the position just set.
    velocity_[axis] = 0;
    UpdateBounds();
  }
}

}  // namespace engine
