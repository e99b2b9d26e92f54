/*
 * Exercises InputUtil's two UI hit tests from C++ and from Lua against one centred button. Either
 * the static isOnUI flag or a hit on the canvas makes them true. Pointer events are queued on the
 * engine's input and take effect in the next step, so each test steps before asking.
 */
#include "play/InputUtil.h"

#include <gtest/gtest.h>

#include "engine/events/EventSystem.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"
#include "support/ScriptFixture.h"

namespace {

using engine::InputEvent;
using engine::SceneObject;
using sprout::InputUtil;

// A 200 x 200 screen with a 50 x 50 button in the middle of an overlay canvas.
class InputUtilTest : public testing_support::ScriptTest<> {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    engine().application().screenWidth = 200;
    engine().application().screenHeight = 200;
    canvasObject = testing_support::OverlayCanvas("Canvas");
    canvasObject->AddComponent<engine::GraphicRaycaster>();
    testing_support::UiObject("button", canvasObject, {50, 50})->AddComponent<engine::Image>();
  }
  void TearDown() override {
    // The flag is static and outlives the fixture; left true, it would make the following tests'
    // misses come out as hits.
    InputUtil::isOnUI = false;
    ScriptTest::TearDown();
  }
  // Kept out of SetUp so that the flag test can run with no event system at all.
  void addEventSystem() { SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>(); }
  engine::Canvas* canvas() { return canvasObject->GetComponent<engine::Canvas>(); }

  SceneObject* canvasObject = nullptr;
};

TEST_F(InputUtilTest, TheScriptsFlagCountsAsUIEvenWithoutAnEventSystem) {
  step();
  EXPECT_FALSE(InputUtil::CheckMouseOnUI());
  EXPECT_FALSE(InputUtil::IsPointerOverGameObject(canvas(), {100, 100, 0}));
  lua.DoString("PimoUtils.InputUtil.isOnUI = true");
  EXPECT_TRUE(InputUtil::isOnUI);
  EXPECT_TRUE(InputUtil::CheckMouseOnUI());
  // (5, 5) is off the button, which covers 75 to 125 on both axes, so only the flag can make this
  // true.
  EXPECT_TRUE(InputUtil::IsPointerOverGameObject(canvas(), {5, 5, 0}));
  EXPECT_TRUE(eval("PimoUtils.InputUtil.CheckMouseOnUI()").asBool());
}

TEST_F(InputUtilTest, TheMouseAndEveryFingerAreTested) {
  addEventSystem();
  step();  // the canvas lays out
  struct Case {
    const char* name;
    std::vector<InputEvent> events;
    bool onUI;
  };
  const Case cases[] = {
      {"mouse off the button", {InputEvent::Mouse(InputEvent::Type::Move, 0, {10, 10})}, false},
      {"mouse on the button", {InputEvent::Mouse(InputEvent::Type::Move, 0, {100, 100})}, true},
      {"one finger off the button", {InputEvent::Finger(InputEvent::Type::Down, 0, {10, 10})}, false},
      {"the second finger on the button",
       {InputEvent::Finger(InputEvent::Type::Down, 0, {10, 10}),
        InputEvent::Finger(InputEvent::Type::Down, 1, {100, 100})},
       true},
  };
  // The cases share one input state. After the second case the mouse was last at (100, 100), on
  // the button, yet the third expects false, so that old mouse position must not count while a
  // finger is down.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const InputEvent& e : c.events) engine().input().Queue(e);
    step();
    EXPECT_EQ(InputUtil::CheckMouseOnUI(), c.onUI);
    EXPECT_EQ(eval("PimoUtils.InputUtil.CheckMouseOnUI()").asBool(), c.onUI);
    // Lift every finger for the next case.
    for (const InputEvent& e : c.events)
      if (e.source == InputEvent::Source::Touch)
        engine().input().Queue(InputEvent::Finger(InputEvent::Type::Up, e.id, e.position));
    // Lets the releases be handled before the next case queues its own fingers.
    step(2);
  }
}

TEST_F(InputUtilTest, ACanvasHitTestAtAScreenPosition) {
  addEventSystem();
  step();
  lua.SetGlobal("canvas", engine::Value(engine::ObjectRef{canvas()->id()}));
  EXPECT_TRUE(InputUtil::IsPointerOverGameObject(canvas(), {100, 100, 0}));
  EXPECT_FALSE(InputUtil::IsPointerOverGameObject(canvas(), {10, 10, 0}));
  // (110, 90) lies inside 75 to 125 on both axes; (190, 90) below fails on x alone.
  EXPECT_TRUE(eval("PimoUtils.InputUtil.IsPointerOverGameObject(canvas, Vector3.New(110, 90, 0))").asBool());
  EXPECT_FALSE(eval("PimoUtils.InputUtil.IsPointerOverGameObject(canvas, Vector3.New(190, 90, 0))").asBool());
  // A canvas without its own hit tester finds nothing.
  SceneObject* bare = testing_support::OverlayCanvas("Bare", 1);
  // The panel fills the whole screen, so a miss at the centre can only come from the canvas having
  // no raycaster.
  testing_support::UiObject("panel", bare, {200, 200})->AddComponent<engine::Image>();
  step();
  EXPECT_FALSE(InputUtil::IsPointerOverGameObject(bare->GetComponent<engine::Canvas>(), {100, 100, 0}));
}

}  // namespace
