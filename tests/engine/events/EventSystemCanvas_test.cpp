// Routing through real canvases: the UI raycaster of each canvas against a stand-in for 2D colliders.
#include <gtest/gtest.h>

#include "engine/events/EventRecorder.h"
#include "engine/events/EventSystem.h"
#include "engine/events/RectRaycaster.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"
#include "support/EngineFixture.h"

namespace {

using engine::InputEvent;
using engine::SceneObject;
using testing_support::Log;
using testing_support::Recorder;

// Gives each test a 200 by 200 screen whose whole area is covered by one Physics2D target named
// "sprite". A tap that no canvas graphic takes therefore falls through to "sprite" instead of
// vanishing.
class EventSystemCanvasTest : public testing_support::EngineTest {
 protected:
  EventSystemCanvasTest() {
    engine().application().screenWidth = 200;
    engine().application().screenHeight = 200;
    SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    // A sprite's collider under the whole screen.
    sprites = SceneObject::Create("Physics")->AddComponent<testing_support::RectRaycaster>();
    sprites->rayKind = engine::RaycasterKind::Physics2D;
    SceneObject* sprite = SceneObject::Create("sprite");
    sprite->AddComponent<Recorder>(&log);
    sprites->Add(sprite, {0, 0, 200, 200});
  }
  SceneObject* canvas(const std::string& name, int order) {
    SceneObject* c = testing_support::OverlayCanvas(name, order);
    c->AddComponent<engine::GraphicRaycaster>();
    return c;
  }
  SceneObject* image(const std::string& name, SceneObject* parent, engine::Vector2 size) {
    SceneObject* o = testing_support::UiObject(name, parent, size);
    o->AddComponent<engine::Image>();
    o->AddComponent<Recorder>(&log);
    return o;
  }
  // The object that received a tap at `at`.
  std::string tapped(engine::Vector2 at) {
    step();  // the canvases lay out
    // Cleared after the layout frame, so that an earlier tap or a hover during layout cannot
    // supply the line searched for below.
    log.clear();
    engine().input().Queue(InputEvent::Finger(InputEvent::Type::Down, 0, at));
    step();
    // Released at the same point one frame later, so the pair counts as a click and not as a drag.
    engine().input().Queue(InputEvent::Finger(InputEvent::Type::Up, 0, at));
    step();
    // The first click line names the receiver. ".click" has six characters, so "button.click"
    // gives "button"; without a click the result is an empty string.
    for (const std::string& line : log)
      if (line.ends_with(".click")) return line.substr(0, line.size() - 6);
    return "";
  }

  Log log;
  testing_support::RectRaycaster* sprites = nullptr;
};

TEST_F(EventSystemCanvasTest, UIIsInFrontOfSpritesAndOnlyUICountsAsOverUI) {
  SceneObject* ui = canvas("Canvas", 0);
  image("button", ui, {50, 50});
  EXPECT_EQ(tapped({100, 100}), "button");
  EXPECT_EQ(tapped({10, 10}), "sprite");

  // The finger stays down through both checks. It has hit the sprite here, but a Physics2D hit
  // does not count as being over UI.
  engine().input().Queue(InputEvent::Finger(InputEvent::Type::Down, 0, {10, 10}));
  step();
  EXPECT_FALSE(engine::EventSystem::current()->IsPointerOverGameObject(0));
  // The same held finger slides onto the button, and the answer changes without a new press.
  engine().input().Queue(InputEvent::Finger(InputEvent::Type::Move, 0, {100, 100}));
  step();
  EXPECT_TRUE(engine::EventSystem::current()->IsPointerOverGameObject(0));
}

TEST_F(EventSystemCanvasTest, AGroupThatDoesNotBlockLetsThePointerThrough) {
  SceneObject* ui = canvas("Canvas", 0);
  image("base", ui, {100, 100});
  SceneObject* group = testing_support::UiObject("group", ui, {200, 200});
  auto* canvasGroup = group->AddComponent<engine::CanvasGroup>();
  canvasGroup->blocksRaycasts = false;
  image("overlay", group, {100, 100});
  EXPECT_EQ(tapped({100, 100}), "base");
  // The same tap now reaches the overlay. This shows that the overlay was in front all along and
  // that only the flag let the first tap through to the base.
  canvasGroup->blocksRaycasts = true;
  EXPECT_EQ(tapped({100, 100}), "overlay");
}

TEST_F(EventSystemCanvasTest, NestedAndSiblingCanvasesRouteBySortOrder) {
  SceneObject* back = canvas("Back", 0);
  SceneObject* front = canvas("Front", 5);
  image("backPanel", back, {200, 200});
  SceneObject* frontPanel = image("frontPanel", front, {100, 100});
  EXPECT_EQ(tapped({100, 100}), "frontPanel");
  // Changed while running: 9 now beats the front canvas's 5, and the next tap must already follow
  // it.
  back->GetComponent<engine::Canvas>()->sortingOrder = 9;
  EXPECT_EQ(tapped({100, 100}), "backPanel");
  // A nested canvas that overrides the sorting lifts its element over the other canvas again.
  auto* lifted = frontPanel->AddComponent<engine::Canvas>();
  lifted->overrideSorting = true;
  // 10 is above the back canvas's 9, while the outer front canvas keeps its 5. Only this panel
  // moves to the front.
  lifted->sortingOrder = 10;
  frontPanel->AddComponent<engine::GraphicRaycaster>();
  EXPECT_EQ(tapped({100, 100}), "frontPanel");
}

}  // namespace
