#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiFixture.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::OverlayCanvas;
using testing_support::RectOf;
using testing_support::UiObject;

// A 200 x 200 view on a 200 x 600 list that starts with its top at the view's top; only the
// vertical axis scrolls, so the content's y runs from 0 (top shown) to 400 (bottom shown).
class ScrollRectTest : public testing_support::EngineTest {
 protected:
  ScrollRectTest() {
    engine().application().screenWidth = 200;
    engine().application().screenHeight = 200;
    SceneObject* canvas = OverlayCanvas();
    view = UiObject("View", canvas, {200, 200});
    content = UiObject("Content", view, {0, 600});
    RectTransform* rt = RectOf(content);
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->setContent(rt);
    step();
  }
  float y() { return RectOf(content)->syncedAnchoredPosition().y; }
  PointerEventData Pointer(Vector2 at) {
    PointerEventData data;
    data.position = at;
    return data;
  }
  void Drag(Vector2 from, Vector2 to) {
    PointerEventData data = Pointer(from);
    scroll->OnInitializePotentialDrag(data);
    scroll->OnBeginDrag(data);
    data.position = to;
    scroll->OnDrag(data);
    step();
    scroll->OnEndDrag(data);
  }

  SceneObject* view;
  SceneObject* content;
  ScrollRect* scroll;
};

TEST_F(ScrollRectTest, DraggingMovesTheContentAndClampedEdgesHold) {
  scroll->movementType = ScrollRect::MovementType::Clamped;
  scroll->inertia = false;
  Drag({100, 100}, {100, 150});
  EXPECT_FLOAT_EQ(y(), 50);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 50.0f / 400, 1e-5f);
  // Past either end the content stops at the edge.
  Drag({100, 100}, {100, 900});
  EXPECT_FLOAT_EQ(y(), 400);
  Drag({100, 100}, {100, -900});
  EXPECT_FLOAT_EQ(y(), 0);
  // The horizontal axis is off.
  Drag({100, 100}, {180, 100});
  EXPECT_FLOAT_EQ(RectOf(content)->syncedAnchoredPosition().x, 0);
}

TEST_F(ScrollRectTest, InertiaDeceleratesByTheRatePerSecondAndStopsAtAClampedEdge) {
  scroll->movementType = ScrollRect::MovementType::Clamped;
  scroll->setVelocity({0, 2000});
  step(1, 0.1);
  // One frame of 0.1 s keeps 0.135^0.1 of the velocity and moves by it.
  float kept = 2000 * std::pow(0.135f, 0.1f);
  EXPECT_NEAR(scroll->velocity().y, kept, 0.01f);
  EXPECT_NEAR(y(), kept * 0.1f, 0.01f);
  step(30, 0.1);
  EXPECT_FLOAT_EQ(y(), 400);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
  // A slow drift dies out below one unit per second.
  scroll->setVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(y(), 200);
  scroll->setVelocity({0, 0.9f});
  step();
  EXPECT_FLOAT_EQ(scroll->velocity().y, 0);
  EXPECT_FLOAT_EQ(y(), 200);
}

TEST_F(ScrollRectTest, ElasticEdgesStretchUnderTheFingerAndSpringBack) {
  scroll->inertia = false;
  PointerEventData data = Pointer({100, 100});
  scroll->OnBeginDrag(data);
  data.position = {100, 0};
  scroll->OnDrag(data);
  // Dragged 100 past the top, it moves less than the finger.
  EXPECT_LT(y(), 0);
  EXPECT_GT(y(), -100);
  scroll->OnEndDrag(data);
  step(60, 1.0 / 60);
  EXPECT_NEAR(y(), 0, 0.05f);
}

TEST_F(ScrollRectTest, TheWheelScrollsBySensitivityAndClampsAtTheEnds) {
  scroll->movementType = ScrollRect::MovementType::Clamped;
  scroll->scrollSensitivity = 10;
  scroll->setVerticalNormalizedPosition(0.75f);
  EXPECT_FLOAT_EQ(y(), 100);
  PointerEventData data = Pointer({100, 100});
  data.scrollDelta = {0, 3};  // wheel up: towards the top of the list
  scroll->OnScroll(data);
  EXPECT_FLOAT_EQ(y(), 70);
  data.scrollDelta = {0, 30};
  scroll->OnScroll(data);
  EXPECT_FLOAT_EQ(y(), 0);
  // A sideways wheel scrolls a vertical-only list too.
  data.scrollDelta = {5, 0};
  scroll->OnScroll(data);
  EXPECT_FLOAT_EQ(y(), 50);
}

TEST_F(ScrollRectTest, ValueChangedReportsTheNormalisedPosition) {
  std::vector<Vector2> seen;
  scroll->valueChanged.Subscribe([&](Vector2 v) { seen.push_back(v); });
  scroll->setVerticalNormalizedPosition(0.25f);
  step();
  ASSERT_FALSE(seen.empty());
  EXPECT_NEAR(seen.back().y, 0.25f, 1e-5f);
  std::size_t count = seen.size();
  step(3);
  EXPECT_EQ(seen.size(), count);
}

TEST_F(ScrollRectTest, WithoutContentEveryHookDoesNothing) {
  scroll->setContent(nullptr);
  PointerEventData data = Pointer({100, 100});
  scroll->OnInitializePotentialDrag(data);
  scroll->OnBeginDrag(data);
  scroll->OnDrag(data);
  scroll->OnEndDrag(data);
  data.scrollDelta = {0, 3};
  scroll->OnScroll(data);
  scroll->setNormalizedPosition({0.5f, 0.5f});
  scroll->setVelocity({10, 10});
  step(3);
  EXPECT_EQ(scroll->normalizedPosition(), (Vector2{0, 0}));
  EXPECT_FALSE(scroll->dragging());
  // Content destroyed under it reads the same.
  scroll->setContent(RectOf(content));
  DestroyImmediate(content);
  step();
  EXPECT_EQ(scroll->content(), nullptr);
  EXPECT_EQ(scroll->normalizedPosition(), (Vector2{0, 0}));
}

// A paged view's way in: overridden hooks, and the post-layout rebuild after layout changes.
class CountingScroll : public ScrollRect {
 public:
  int begins = 0, frames = 0, postLayouts = 0;
  void OnBeginDrag(PointerEventData& data) override {
    ++begins;
    ScrollRect::OnBeginDrag(data);
  }
  void LateUpdate() override {
    ++frames;
    ScrollRect::LateUpdate();
  }
  void Rebuild(CanvasUpdate stage) override {
    ScrollRect::Rebuild(stage);
    if (stage == CanvasUpdate::PostLayout) ++postLayouts;
  }
};

TEST_F(ScrollRectTest, ASubclassGetsTheHooksAndAPostLayoutRebuildWhenItsLayoutChanges) {
  auto* paged = UiObject("Paged", view, {100, 100})->AddComponent<CountingScroll>();
  paged->setContent(RectOf(UiObject("Pages", paged->sceneObject(), {300, 100})));
  step();
  EXPECT_EQ(paged->postLayouts, 1);
  EXPECT_EQ(paged->frames, 1);
  PointerEventData data;
  data.position = {100, 100};
  paged->OnBeginDrag(data);
  EXPECT_EQ(paged->begins, 1);
  EXPECT_TRUE(paged->dragging());
  step(2);
  EXPECT_EQ(paged->postLayouts, 1);
  // The pages grow: one more post-layout rebuild, not one per frame.
  RectOf(paged->content()->sceneObject())->sizeDelta = {400, 100};
  step(3);
  EXPECT_EQ(paged->postLayouts, 2);
  EXPECT_EQ(paged->frames, 6);
}

}  // namespace
