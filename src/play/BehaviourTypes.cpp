#include "play/BehaviourTypes.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/Transform.h"
#include "play/PageIndicator.h"
#include "play/PageItem.h"
#include "play/PageViewEx.h"

namespace sprout {
namespace {

using engine::Defaults;
using engine::PointerEventData;

// Scripts hand events in as shared records.
template <void (PageViewEx::*Hook)(PointerEventData&)>
void hook(PageViewEx& view, std::shared_ptr<PointerEventData> data) {
  if (!data) throw engine::ArgumentError("expected a PointerEventData, got nil");
  (view.*Hook)(*data);
}

void registerPages(engine::Registry& r) {
  r.cls<PageItem>("PageItem")
      .doc("The page number of a paged view's child.")
      .base<engine::Component>()
      .field("index", &PageItem::index)
      .doc("Its position among the content's children when the view initialised.");
  r.cls<PageIndicator>("PageIndicator")
      .doc("A row of dots, the shown page's highlighted.")
      .base<engine::Component>()
      .field("dotSize", &PageIndicator::dotSize)
      .doc("Side of a dot in canvas units.")
      .field("dotSpacing", &PageIndicator::dotSpacing)
      .doc("Gap between dots.")
      .field("dotColor", &PageIndicator::dotColor)
      .doc("Colour of the other dots.")
      .field("currentColor", &PageIndicator::currentColor)
      .doc("Colour of the shown page's dot.")
      .property("pageCount", &PageIndicator::pageCount)
      .doc("Dots built.")
      .property("currentIndex", &PageIndicator::currentIndex)
      .doc("The highlighted dot.")
      .method("Build", &PageIndicator::Build)
      .doc("Makes one dot per page.")
      .method("ShowPage", &PageIndicator::ShowPage)
      .doc("Highlights a page's dot.")
      .method("Select", &PageIndicator::Select)
      .doc("Asks the page view to show that page.");
  using V = PageViewEx;
  r.cls<PageViewEx>("PageViewEx")
      .doc("A paged scroll view: drags and flicks move one page, the content glides there.")
      .base<engine::ScrollRect>()
      .field("nextPageDuring", &V::nextPageDuring)
      .doc("A drag shorter than this many seconds can be a flick (0.2).")
      .field("nextPageDistance", &V::nextPageDistance)
      .doc("A slow drag turns the page past this share of the view size (0.5).")
      .field("nextPageDelta", &V::nextPageDelta)
      .doc("Pixels a flick must move in its direction (0.5).")
      .field("m_dragTime", &V::m_dragTime)
      .doc("Real time when the drag began.")
      .field("m_drag", &V::m_drag)
      .doc("A drag is in progress.")
      .field("m_end", &V::m_end)
      .doc("Content position of the target page.")
      .field("m_totalPage", &V::m_totalPage)
      .doc("Index of the last page.")
      .field("m_currentPage", &V::m_currentPage)
      .doc("Page position last navigated to.")
      .field("_enableUpdate", &V::_enableUpdate)
      .doc("The content is gliding to m_end.")
      .field("m_contentPos", &V::m_contentPos)
      .doc("Content position when the drag began.")
      .field("pageIndicator", &V::pageIndicator)
      .doc("Optional dots showing the page.")
      .field("pageDamp", &V::pageDamp)
      .doc("Share of the remaining way covered per frame while gliding (0.2).")
      .field("dragEnableOutSide", &V::dragEnableOutSide)
      .doc("Keep dragging after the pointer has left the view (true).")
      .field("autoInit", &V::autoInit)
      .doc("Init after every layout rebuild (true).")
      .field("isLoop", &V::isLoop)
      .doc("Endless pages (needs three or more).")
      .field("onScrollOver", &V::onScrollOver)
      .doc("The glide arrived.")
      .field("onPageChange", &V::onPageChange)
      .doc("A page change began.")
      .field("onNextPageChange", &V::onNextPageChange)
      .doc("NextPage ran.")
      .field("onPrevPageChange", &V::onPrevPageChange)
      .doc("PrevPage ran.")
      .field("onBeginDragAction", &V::onBeginDragAction)
      .doc("Called with the pointer's movement when a drag begins.")
      .field("onDragAction", &V::onDragAction)
      .doc("Called with the pointer's movement while dragging.")
      .field("onEndDragAction", &V::onEndDragAction)
      .doc("Called with the pointer's movement when a drag ends.")
      .field("_ChildPosDelta", &V::_ChildPosDelta)
      .doc("Child 1's position minus child 0's: the page spacing.")
      .field("m_isIn", &V::m_isIn)
      .doc("The pointer has stayed inside the view since the drag began.")
      .property("totalPage", &V::totalPage)
      .doc("Index of the last page (the count minus one).")
      .property("currentPage", &V::currentPage)
      .doc("The page number of the child at the current position.")
      .property("currentRealPage", &V::currentRealPage)
      .doc("The position last navigated to.")
      .method("Init", &V::Init, Defaults{0})
      .doc("Lays out the pages and shows the first; returns the view.")
      .method("GotoPage", &V::GotoPage, Defaults{true})
      .doc("Moves to a page, gliding or at once.")
      .method("ShowPage", &V::ShowPage)
      .doc("GotoPage with gliding.")
      .method("NextPage", &V::NextPage)
      .doc("The next page (wrapping in loop mode).")
      .method("PrevPage", &V::PrevPage)
      .doc("The previous page (wrapping in loop mode).")
      .method("HasNextPage", &V::HasNextPage)
      .doc("Whether NextPage would move.")
      .method("HasPrevPage", &V::HasPrevPage)
      .doc("Whether PrevPage would move.")
      .method("PageIsLoop", &V::PageIsLoop)
      .doc("isLoop.")
      .method("CheckLoopEx", &V::CheckLoopEx)
      .doc("Moves an end child to the other end ahead of a page change in loop mode.")
      .method("OnBeginDrag", &hook<&V::OnBeginDrag>)
      .doc("Begins a drag.")
      .method("OnDrag", &hook<&V::OnDrag>)
      .doc("Drags the content.")
      .method("OnEndDrag", &hook<&V::OnEndDrag>)
      .doc("Ends a drag and turns the page by flick or distance.")
      .method("OnPointerUp", &hook<&V::OnPointerUp>)
      .doc("Ends a drag.")
      .method("OnPointerExit", &hook<&V::OnPointerExit>)
      .doc("The pointer left the view.")
      .method("OnScroll", &hook<&V::OnScroll>)
      .doc("Ignored: the wheel does not turn pages.");
}

}  // namespace

void RegisterBehaviourTypes(engine::Registry& r) { registerPages(r); }

}  // namespace sprout
