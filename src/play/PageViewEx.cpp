/*
 * Turns a ScrollRect into a pager. Init numbers the children with PageItem and aims at the first
 * one; GotoPage stores the content position of another page in m_end and raises _enableUpdate, and
 * LateUpdate closes in on m_end until it arrives. While m_drag is set the base class moves the
 * content instead, and OnEndDrag chooses between turning and gliding back. Loop moves reorder the
 * children, so GotoPage finds a page by its PageItem number and not by its place among them.
 */
#include "play/PageViewEx.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "play/PageIndicator.h"
#include "play/PageItem.h"

namespace sprout {

using engine::PointerButton;
using engine::PointerEventData;
using engine::RectTransform;
using engine::Vector2;

namespace {

float realTime() {
  auto* e = engine::Engine::Current();
  return e ? static_cast<float>(e->time().realtimeSinceStartup) : 0.0f;
}

// Depth first, in child order.
engine::LayoutGroup* firstLayoutGroupUnder(const engine::Transform* t) {
  for (auto* c : t->children()) {
    if (auto* group = c->sceneObject()->GetComponent<engine::LayoutGroup>()) return group;
    if (auto* group = firstLayoutGroupUnder(c)) return group;
  }
  return nullptr;
}

void call(const std::function<void(Vector2)>& f, Vector2 v) {
  if (f) f(v);
}

}  // namespace

PageViewEx::~PageViewEx() {
  // Another view may have taken over the indicator, whose source must then stay.
  if (auto* indicator = pageIndicator.get(); indicator && indicator->pageSource() == this)
    indicator->SetPageSource(nullptr);
}

// Counts siblings, not page numbers; an index out of range gives null, which the loop moves rely
// on.
RectTransform* PageViewEx::child(int index) const {
  auto* c = content();
  if (!c || index < 0 || index >= c->childCount()) return nullptr;
  return c->GetChild(index)->asRect();
}

PageViewEx* PageViewEx::Init(int /*page*/) {
  RectTransform* c = content();
  if (!c) return this;
  c->pivot = horizontal ? Vector2{0, 0.5f} : Vector2{0.5f, 1};
  // The last page's index, not the count: 5 children give 4, and none give -1.
  m_totalPage = c->childCount() - 1;
  // Laid-out positions must stay where they are once children start moving for the endless pages.
  if (auto* group = firstLayoutGroupUnder(transform())) group->setEnabled(false);
  for (int i = 0; i < c->childCount(); ++i) {
    auto* object = c->GetChild(i)->sceneObject();
    auto* item = object->GetComponent<PageItem>();
    if (!item) item = object->AddComponent<PageItem>();
    item->index = i;
  }
  if (auto* first = child(0)) {
    m_end = -first->syncedAnchoredPosition();
    SetContentAnchoredPosition(m_end);
  }
  if (auto* indicator = pageIndicator.get()) {
    indicator->SetPageSource(this);
    indicator->Build(m_totalPage + 1);
  }
  auto* first = child(0);
  auto* second = child(1);
  _ChildPosDelta = first && second ? second->syncedAnchoredPosition() - first->syncedAnchoredPosition() : Vector2{0, 0};
  return this;
}

void PageViewEx::Rebuild(engine::CanvasUpdate stage) {
  ScrollRect::Rebuild(stage);
  // Init reads the positions the layout has given, so it waits for the stage after it.
  if (stage == engine::CanvasUpdate::PostLayout && autoInit) Init();
}

int PageViewEx::currentPage() const {
  auto* c = child(m_currentPage);
  if (!c) return 0;
  auto* item = c->sceneObject()->GetComponent<PageItem>();
  return item ? item->index : 0;
}

void PageViewEx::GotoPage(int pageIndex, bool anim) {
  m_drag = false;
  if (pageIndex == m_currentPage) return;
  int target = pageIndex;
  if (isLoop) {
    // With 4 as the last index, 5 wraps to 0 and -1 to 4; without a loop 7 would stop at 4.
    if (target < 0) target = m_totalPage;
    if (target > m_totalPage) target = 0;
  } else {
    target = std::clamp(target, 0, std::max(0, m_totalPage));
  }
  m_currentPage = target;
  RectTransform* page = nullptr;
  PageItem* pageItem = nullptr;
  if (auto* c = content())
    for (int i = 0; i < c->childCount() && !page; ++i) {
      auto* item = c->GetChild(i)->sceneObject()->GetComponent<PageItem>();
      if (item && item->index == target) {
        page = c->GetChild(i)->asRect();
        pageItem = item;
      }
    }
  if (!page) return;
  // The content moves opposite to the page: a page at x = 1600 needs the content at -1600.
  m_end = -page->syncedAnchoredPosition();
  _enableUpdate = true;
  onPageChange.Invoke();
  if (auto* indicator = pageIndicator.get()) indicator->ShowPage(pageItem->index);
  // Without animation LateUpdate finds the flag down, so onScrollOver is not raised for this jump.
  if (!anim) {
    _enableUpdate = false;
    SetContentAnchoredPosition(m_end);
  }
}

// m_totalPage is an index, so looping past the ends needs at least three pages.
bool PageViewEx::HasNextPage() const { return (isLoop && m_totalPage > 1) || m_currentPage < m_totalPage; }
bool PageViewEx::HasPrevPage() const { return (isLoop && m_totalPage > 1) || m_currentPage > 0; }

void PageViewEx::NextPage() {
  if (!HasNextPage()) return;
  GotoPage(m_currentPage + 1, true);
  onNextPageChange.Invoke();
}

void PageViewEx::PrevPage() {
  if (!HasPrevPage()) return;
  GotoPage(m_currentPage - 1, true);
  onPrevPageChange.Invoke();
}

bool PageViewEx::hasRaycastTarget() const {
  auto* graphic = sceneObject()->GetComponent<engine::Graphic>();
  return graphic && graphic->raycastTarget;
}

bool PageViewEx::multiTouch() const { return engine::Input::touchCount() > 1; }

void PageViewEx::OnBeginDrag(PointerEventData& data) {
  if (multiTouch() || !hasRaycastTarget() || data.button != PointerButton::Left) return;
  m_drag = true;
  // If the drag turns no page, this makes LateUpdate glide back to m_end.
  _enableUpdate = true;
  m_isIn = true;
  if (auto* c = content()) m_contentPos = c->syncedAnchoredPosition();
  m_dragTime = realTime();
  ScrollRect::OnBeginDrag(data);
  call(onBeginDragAction, data.delta);
}

void PageViewEx::OnDrag(PointerEventData& data) {
  if (multiTouch() || (!dragEnableOutSide && !m_isIn)) return;
  m_dragEventData = data;
  if (hasRaycastTarget()) ScrollRect::OnDrag(data);
  if (isLoop) checkLoop(data.delta);
  call(onDragAction, data.delta);
}

void PageViewEx::OnEndDrag(PointerEventData& data) {
  // OnPointerUp also ends here, so m_drag lets just the first of the two calls finish a drag.
  if (!hasRaycastTarget() || data.button != PointerButton::Left || !m_drag) return;
  m_drag = false;
  ScrollRect::OnEndDrag(data);
  const int axis = horizontal ? 0 : 1;
  const float elapsed = realTime() - m_dragTime;
  const float d = data.position[axis] - data.pressPosition[axis];
  // Horizontal content moves right towards earlier pages; vertical content moves up towards later ones.
  const bool forwardPositive = !horizontal;
  // In a horizontal view a quick 80 pixel flick to the left gives d = -80, so turn(false) matches
  // forwardPositive and calls NextPage.
  auto turn = [&](bool positive) {
    if (positive == forwardPositive)
      NextPage();
    else
      PrevPage();
  };
  if (elapsed < nextPageDuring && std::abs(d) > kFlickMinPixels) {
    if (d >= nextPageDelta)
      turn(true);
    else if (d <= -nextPageDelta)
      turn(false);
  } else if (auto* c = content(); c && viewRect()) {
    // A slow or short drag is judged by how far the content moved: at the default 0.5, a view 800
    // wide needs more than 400.
    const float moved = c->syncedAnchoredPosition()[axis] - m_contentPos[axis];
    const float view = viewRect()->rect().size()[axis];
    if (moved > view * nextPageDistance)
      turn(true);
    else if (moved < -view * nextPageDistance)
      turn(false);
  }
  call(onEndDragAction, data.delta);
}

void PageViewEx::OnPointerExit(PointerEventData& /*data*/) { m_isIn = false; }

// Empty to keep the wheel from ScrollRect, which could leave the content between pages.
void PageViewEx::OnScroll(PointerEventData& /*data*/) {}

void PageViewEx::onFocus(bool hasFocus) {
  // The release may never arrive once focus is lost, so the last drag event ends the drag.
  // OnEndDrag ignores it if no drag is on.
  if (!hasFocus && m_dragEventData) {
    PointerEventData last = *m_dragEventData;
    OnEndDrag(last);
  }
}

void PageViewEx::LateUpdate() {
  // ScrollRect's own update runs during a drag only and so does not compete with the glide.
  if (m_drag) {
    ScrollRect::LateUpdate();
    return;
  }
  auto* c = content();
  if (!_enableUpdate || !c) return;
  const Vector2 at = c->syncedAnchoredPosition();
  const int axis = horizontal ? 0 : 1;
  // Each frame covers a fraction, 100 left becoming 80 and then 64 at 0.2, so the last unit is
  // closed by a jump. The flag drops before the event so that a listener may start another glide.
  if (std::abs(m_end[axis] - at[axis]) < 1) {
    SetContentAnchoredPosition(m_end);
    _enableUpdate = false;
    onScrollOver.Invoke();
    return;
  }
  SetContentAnchoredPosition(at + (m_end - at) * std::clamp(pageDamp, 0.0f, 1.0f));
}

float PageViewEx::spacing() const { return std::abs(horizontal ? _ChildPosDelta.x : _ChildPosDelta.y); }

Vector2 PageViewEx::positionOf(RectTransform* c) const {
  return c->syncedAnchoredPosition() + content()->syncedAnchoredPosition();
}

void PageViewEx::moveLastBeforeFirstX() {
  auto* c = content();
  auto* first = child(0);
  auto* last = child(c ? c->childCount() - 1 : -1);
  if (!first || !last || first == last) return;
  // With pages 800 wide, a first page at -500 passes and the last is put before it; at -900
  // nothing moves.
  if (!(positionOf(first).x > -first->rect().width)) return;
  last->setAnchoredPosition({first->syncedAnchoredPosition().x - spacing(), last->syncedAnchoredPosition().y});
  // Sibling order must match the order on screen, as child(0) is taken for the leftmost page next
  // time.
  last->SetAsFirstSibling();
}

void PageViewEx::moveFirstAfterLastX() {
  auto* c = content();
  auto* first = child(0);
  auto* last = child(c ? c->childCount() - 1 : -1);
  if (!first || !last || first == last) return;
  if (!(last->rect().width > positionOf(last).x)) return;
  first->setAnchoredPosition({last->syncedAnchoredPosition().x + spacing(), first->syncedAnchoredPosition().y});
  first->SetAsLastSibling();
}

void PageViewEx::moveLastAboveFirstY() {
  auto* c = content();
  auto* first = child(0);
  auto* last = child(c ? c->childCount() - 1 : -1);
  if (!first || !last || first == last) return;
  // y grows upwards, so a page above the first has a larger y and the new place is one spacing up.
  if (!(first->rect().height > positionOf(first).y)) return;
  last->setAnchoredPosition({last->syncedAnchoredPosition().x, first->syncedAnchoredPosition().y + spacing()});
  last->SetAsFirstSibling();
}

void PageViewEx::moveFirstBelowLastY() {
  auto* c = content();
  auto* first = child(0);
  auto* last = child(c ? c->childCount() - 1 : -1);
  if (!first || !last || first == last) return;
  if (!(positionOf(last).y > -last->rect().height)) return;
  first->setAnchoredPosition({first->syncedAnchoredPosition().x, last->syncedAnchoredPosition().y - spacing()});
  first->SetAsLastSibling();
}

void PageViewEx::checkLoop(Vector2 movement) {
  if (horizontal) {
    // Content dragged right uncovers its left side, so a page must be waiting there.
    if (movement.x > 0)
      moveLastBeforeFirstX();
    else
      moveFirstAfterLastX();
  } else {
    if (movement.y < 0)
      moveLastAboveFirstY();
    else
      moveFirstBelowLastY();
  }
}

void PageViewEx::CheckLoopEx(bool isNext) {
  if (horizontal) {
    // Here the step replaces the drag direction: the next page comes in from the right.
    if (isNext)
      moveFirstAfterLastX();
    else
      moveLastBeforeFirstX();
  } else {
    if (isNext)
      moveLastAboveFirstY();
    else
      moveFirstBelowLastY();
  }
}

}  // namespace sprout
