/*
 * Drives a paged scroll view with hand-made pointer events and checks the page it turns to, where
 * its content and children end up, and which events fire. The pointer handlers are called
 * directly, so time passes only through step. A page change takes effect at once in
 * currentRealPage, while the content glides there over later frames; tests therefore read the page
 * first and the position after stepping. With looping on, children change places, so sibling order
 * and page number must be told apart.
 */
#include "play/PageViewEx.h"

#include <gtest/gtest.h>

#include <functional>

#include "../engine/ui/UiFixture.h"
#include "engine/ui/Image.h"
#include "play/PageIndicator.h"
#include "play/PageItem.h"
#include "support/EngineFixture.h"

namespace sprout {
namespace {

using engine::PointerEventData;
using engine::SceneObject;
using engine::Vector2;
using testing_support::RectOf;
using testing_support::UiObject;

// A 400 x 300 view whose content holds `pages` pages of the same size side by side (or stacked
// downwards for a vertical view).
class PageViewExTest : public testing_support::EngineTest {
 protected:
  PageViewExTest() {
    engine().application().screenWidth = 400;
    engine().application().screenHeight = 300;
    canvas = testing_support::OverlayCanvas();
  }
  PageViewEx* makeView(int pages, bool horizontal = true, bool loop = false) {
    SceneObject* viewObject = UiObject("View", canvas, {400, 300});
    // The view stays inactive until its fields, content and listeners are set, so that it starts
    // up with all of them in place; activating it earlier would start it half configured.
    viewObject->SetActive(false);
    viewObject->AddComponent<engine::Image>();
    content = UiObject("Content", viewObject, {400, 300});
    for (int i = 0; i < pages; ++i) {
      // Page 2 lies at x = 800 in a horizontal view and at y = -600 in a vertical one.
      const float at = static_cast<float>(i) * (horizontal ? 400.0f : -300.0f);
      UiObject("Page" + std::to_string(i), content, {400, 300}, horizontal ? Vector2{at, 0} : Vector2{0, at});
    }
    view = viewObject->AddComponent<PageViewEx>();
    view->horizontal = horizontal;
    view->vertical = !horizontal;
    view->movementType = engine::ScrollRect::MovementType::Unrestricted;
    view->inertia = false;
    view->isLoop = loop;
    view->setContent(RectOf(content));
    // The counters belong to the fixture and makeView does not reset them, so they add up over all
    // views made in one test.
    view->onPageChange.AddListener([this](const engine::Value&) { ++pageChanges; });
    view->onNextPageChange.AddListener([this](const engine::Value&) { ++nextChanges; });
    view->onScrollOver.AddListener([this](const engine::Value&) { ++arrivals; });
    viewObject->SetActive(true);
    step();
    return view;
  }
  Vector2 contentAt() const { return RectOf(content)->syncedAnchoredPosition(); }
  // A drag from the view's centre by `by` pixels that takes `seconds`.
  void drag(Vector2 by, double seconds) {
    PointerEventData data;
    data.position = data.pressPosition = {200, 150};
    view->OnInitializePotentialDrag(data);
    view->OnBeginDrag(data);
    data.delta = by;
    data.position = data.pressPosition + by;
    view->OnDrag(data);
    // The whole duration passes in one frame between the move and the release, which is what makes
    // a drag quick or slow.
    if (seconds > 0) step(1, seconds);
    view->OnEndDrag(data);
  }
  // `child` is the sibling position and the result is the page number; the two differ once looping
  // has moved a child.
  int pageItem(int child) const {
    return RectOf(content)->GetChild(child)->sceneObject()->GetComponent<PageItem>()->index;
  }

  SceneObject* canvas = nullptr;
  SceneObject* content = nullptr;
  PageViewEx* view = nullptr;
  int pageChanges = 0, nextChanges = 0, arrivals = 0;
};

TEST_F(PageViewExTest, InitNumbersThePagesAndShowsTheFirst) {
  makeView(5);
  // totalPage is the last page's index, not the count: 4 for five pages.
  EXPECT_EQ(view->totalPage(), 4);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pageItem(i), i);
  EXPECT_EQ(RectOf(content)->pivot, (Vector2{0, 0.5f}));
  // Neighbouring pages are 400 apart, so page n shows when the content is at x = -400 * n.
  EXPECT_EQ(view->_ChildPosDelta, (Vector2{400, 0}));
  EXPECT_EQ(contentAt(), (Vector2{0, 0}));
}

TEST_F(PageViewExTest, DragsAndFlicksTurnAPageOnlyPastTheirThresholds) {
  struct Case {
    const char* name;
    bool horizontal;
    int start;
    Vector2 by;
    double seconds;
    int page;
  };
  // A slow drag must pass half the view, 200 px across or 150 px down: 150 springs back and 250
  // turns, or 100 and 200 for the vertical view. A quick one needs far less, with the limit
  // somewhere between 40 and 60 px. On the first page there is nothing before it, so even a quick
  // drag to the right stays.
  const Case cases[] = {
      {"quick 60 px to the left: next", true, 0, {-60, 0}, 0.05, 1},
      {"quick 60 px to the right: previous", true, 2, {60, 0}, 0.05, 1},
      {"quick 40 px: too short for a flick, too short a drag", true, 0, {-40, 0}, 0.05, 0},
      {"slow 150 px: springs back", true, 0, {-150, 0}, 0.5, 0},
      {"slow 250 px: past half the width", true, 0, {-250, 0}, 0.5, 1},
      {"slow 250 px to the right", true, 3, {250, 0}, 0.5, 2},
      {"quick 60 px to the right on the first page", true, 0, {60, 0}, 0.05, 0},
      {"vertical quick 60 px up: next", false, 0, {0, 60}, 0.05, 1},
      {"vertical slow 100 px up: springs back", false, 0, {0, 100}, 0.5, 0},
      {"vertical slow 200 px down from 2: previous", false, 2, {0, -200}, 0.5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeView(5, c.horizontal);
    view->GotoPage(c.start, false);
    drag(c.by, c.seconds);
    // The page is decided when the drag ends, before any frame of the glide has run.
    EXPECT_EQ(view->currentRealPage(), c.page);
    step(60);
    const float page = static_cast<float>(c.page);
    // Vertical pages are stacked downwards, so the content moves up, to +300 for page 1.
    const Vector2 expected = c.horizontal ? Vector2{-400 * page, 0} : Vector2{0, 300 * page};
    EXPECT_EQ(contentAt(), expected);
    // Each case builds another view on the same canvas; switching this one off keeps it out of the
    // next case.
    view->sceneObject()->SetActive(false);
  }
}

TEST_F(PageViewExTest, TheGlideCoversPageDampOfTheWayEachFrame) {
  makeView(5);
  view->pageDamp = 0.25f;
  view->GotoPage(2);
  EXPECT_EQ(pageChanges, 1);
  float x = 0;
  for (int frame = 0; frame < 12; ++frame) {
    step();
    // Each frame covers a quarter of what is left: -200, then -350, then -462.5.
    x += (-800 - x) * 0.25f;
    ASSERT_NEAR(contentAt().x, x, 1e-3) << frame;
  }
  // After 12 frames about 25 px are still to go (800 * 0.75^12), so the arrival event must not
  // have fired.
  EXPECT_EQ(arrivals, 0);
  step(20);
  // By the damping alone about 0.08 px would be left after 32 frames, so the exact -800 needs a
  // final snap to the target.
  EXPECT_EQ(contentAt().x, -800);
  EXPECT_EQ(arrivals, 1);
  EXPECT_FALSE(view->_enableUpdate);
  // Going to the page shown does nothing.
  view->GotoPage(2);
  EXPECT_EQ(pageChanges, 1);
  EXPECT_FALSE(view->_enableUpdate);
}

TEST_F(PageViewExTest, LoopingWrapsOnlyWithThreePagesOrMore) {
  // With two pages the loop flag is set but must have no effect, so NextPage on the last page
  // stays there.
  makeView(2, true, true);
  view->GotoPage(1, false);
  view->NextPage();
  EXPECT_EQ(view->currentRealPage(), 1);
  EXPECT_FALSE(view->HasNextPage());

  makeView(3, true, true);
  view->GotoPage(2, false);
  view->NextPage();
  EXPECT_EQ(view->currentRealPage(), 0);
  view->PrevPage();
  EXPECT_EQ(view->currentRealPage(), 2);
}

TEST_F(PageViewExTest, NextPageFiresItsEventEvenWhenNoChildHasTheTarget) {
  makeView(3);
  // Renumbering page 1's child to 7 leaves no child for the target page 1.
  RectOf(content)->GetChild(1)->sceneObject()->GetComponent<PageItem>()->index = 7;
  view->autoInit = false;
  view->NextPage();
  // The page number still advances and the next-page event fires, but with no child to go to there
  // is no page change event and no glide.
  EXPECT_EQ(view->currentRealPage(), 1);
  EXPECT_EQ(pageChanges, 0);
  EXPECT_EQ(nextChanges, 1);
  EXPECT_FALSE(view->_enableUpdate);
}

TEST_F(PageViewExTest, EndlessDraggingMovesTheChildAtTheFarEnd) {
  makeView(5, true, true);
  view->autoInit = false;
  // On the first page, dragging right brings the last page round to the left.
  drag({30, 0}, 0.5);
  // The children now hold pages 4, 0, 1, 2, 3; the moved one sits one page width left of page 0,
  // at x = -400.
  EXPECT_EQ(pageItem(0), 4);
  EXPECT_EQ(RectOf(content)->GetChild(0)->asRect()->syncedAnchoredPosition(), (Vector2{-400, 0}));
  EXPECT_EQ(pageItem(1), 0);

  // Dragging left there moves nothing: the last child is far to the right.
  drag({-30, 0}, 0.5);
  EXPECT_EQ(pageItem(0), 4);

  // On the last page dragging left brings the first child round to the right.
  makeView(5, true, true);
  view->autoInit = false;
  view->GotoPage(4, false);
  drag({-30, 0}, 0.5);
  EXPECT_EQ(pageItem(4), 0);
  // The children stood at 0 to 1600, so page 0 goes one width past the last, to 2000, and becomes
  // child 4.
  EXPECT_EQ(RectOf(content)->GetChild(4)->asRect()->syncedAnchoredPosition(), (Vector2{2000, 0}));
  // currentPage reads the child at the position last navigated to, which is now page 0.
  EXPECT_EQ(view->currentPage(), 0);
}

TEST_F(PageViewExTest, EndlessMovesOfVerticalViewsAndOfProgrammaticPageChanges) {
  struct Case {
    const char* name;
    bool horizontal;
    std::function<void(PageViewEx&)> act;
    int firstPage, lastPage;
    Vector2 movedTo;  // where the moved child went
    int movedChild;
  };
  // The table is built before any view exists. The drag lambdas capture the fixture, so they act
  // on the view that makeView has stored by the time they run.
  const Case cases[] = {
      {"vertical drag down on the first page brings the last above it", false,
       [this](PageViewEx&) { drag({0, -30}, 0.5); }, 4, 3, {0, 300}, 0},
      {"vertical drag up on the first page moves nothing", false, [this](PageViewEx&) { drag({0, 30}, 0.5); }, 0,
       4, {0, 0}, 0},
      {"CheckLoopEx(false) on a horizontal first page", true, [](PageViewEx& v) { v.CheckLoopEx(false); }, 4, 3,
       {-400, 0}, 0},
      {"CheckLoopEx(true) on a horizontal first page moves nothing", true,
       [](PageViewEx& v) { v.CheckLoopEx(true); }, 0, 4, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeView(5, c.horizontal, true);
    view->autoInit = false;
    c.act(*view);
    EXPECT_EQ(pageItem(0), c.firstPage);
    EXPECT_EQ(pageItem(4), c.lastPage);
    // Where nothing should move, child 0 is checked at its starting place, the origin.
    EXPECT_EQ(RectOf(content)->GetChild(c.movedChild)->asRect()->syncedAnchoredPosition(), c.movedTo);
    view->sceneObject()->SetActive(false);
  }
}

TEST_F(PageViewExTest, LosingFocusMidDragEndsItWithTheLastDragEvent) {
  makeView(5);
  PointerEventData data;
  data.position = data.pressPosition = {200, 150};
  view->OnBeginDrag(data);
  data.position = {-100, 150};  // past half the view
  view->OnDrag(data);
  step(1, 0.5);
  // No OnEndDrag is sent here. The view must finish the drag itself from the event it last got in
  // OnDrag: 300 px to the left over half a second, past the 200 px limit, which turns to page 1.
  engine().SetFocus(false);
  EXPECT_FALSE(view->m_drag);
  EXPECT_EQ(view->currentRealPage(), 1);
  // Scrolling the wheel turns no page.
  PointerEventData wheel;
  wheel.scrollDelta = {0, -5};
  view->OnScroll(wheel);
  EXPECT_EQ(view->currentRealPage(), 1);
}

TEST_F(PageViewExTest, WithoutOutsideDraggingLeavingTheViewFreezesTheContent) {
  makeView(5);
  view->dragEnableOutSide = false;
  PointerEventData data;
  data.position = data.pressPosition = {200, 150};
  view->OnBeginDrag(data);
  data.position = {150, 150};
  view->OnDrag(data);
  EXPECT_EQ(contentAt().x, -50);
  // The event still holds (150, 150), a point inside the view, so it is the exit call and not the
  // position that stops the drag.
  view->OnPointerExit(data);
  data.position = {50, 150};
  view->OnDrag(data);
  // Following the pointer would have put the content at -150.
  EXPECT_EQ(contentAt().x, -50);
}

TEST_F(PageViewExTest, TheIndicatorIsBuiltPerPageAndFollowsPageChanges) {
  SceneObject* dots = UiObject("Dots", canvas, {400, 20});
  auto* indicator = dots->AddComponent<PageIndicator>();
  auto* v = makeView(5);
  v->pageIndicator = indicator;
  // makeView has already started the view without an indicator, so Init runs again to build the
  // dots.
  v->Init();
  EXPECT_EQ(indicator->pageSource(), static_cast<PageSource*>(v));
  ASSERT_EQ(indicator->pageCount(), 5);
  v->GotoPage(3, false);
  EXPECT_EQ(indicator->currentIndex(), 3);
  EXPECT_EQ(indicator->dot(3)->GetComponent<engine::Image>()->color, indicator->currentColor);
  EXPECT_EQ(indicator->dot(0)->GetComponent<engine::Image>()->color, indicator->dotColor);
  // A tapped dot asks the view.
  indicator->Select(1);
  EXPECT_EQ(v->currentRealPage(), 1);
  EXPECT_EQ(indicator->currentIndex(), 1);
  // Rebuilding keeps the dots.
  SceneObject* first = indicator->dot(0);
  // Another Init must reuse the dot objects; the pointer comparison would fail if they were made
  // anew.
  v->Init();
  EXPECT_EQ(indicator->dot(0), first);
}

}  // namespace
}  // namespace sprout
