/*
 * Simulated touches on two sprites are turned into lines of text, and the tests compare those
 * lines with the sequence the input manager has to report. The fixture builds the manager and the
 * sprites A (x = -2) and B (x = 2); a test then subscribes or attaches recorders before it taps,
 * since nothing that happens earlier is recorded. Native events, messages sent to scene objects
 * and Lua events are checked separately, as they reach their listeners by different ways.
 */
#include "play/SpriteLayerInputManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "DragFixture.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "play/InputUtil.h"

namespace {

using engine::SceneObject;
using sprout::SpriteLayerInputManager;
using sprout::TouchEvent;
using testing_support::MessageLog;
using testing_support::Recorder;

class SpriteLayerInputManagerTest : public testing_support::PointerTest<> {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    // The Lua test finds the manager through the object name "Input", so a new name here has to be
    // carried over there.
    manager = SceneObject::Create("Input")->AddComponent<SpriteLayerInputManager>();
    a = Sprite("A", {-2, 0, 0});
    b = Sprite("B", {2, 0, 0});
    step();
  }
  // Turns each event into one line of `heard`, so that a whole touch can be compared as a list. A
  // null object leaves its part out, which is why a release on empty space reads just "up". Moves
  // add the x delta in rounded tenths of a unit: -0.8 becomes d=-8.
  void Subscribe() {
    auto note = [this](const char* what) {
      return [this, what](std::shared_ptr<TouchEvent> e) {
        std::string line = what;
        if (SceneObject* o = e->pressObject.get()) line += " press=" + o->name();
        if (SceneObject* o = e->pointerOnObject.get()) line += " on=" + o->name();
        if (std::string(what) == "move") line += " d=" + std::to_string(std::lround(e->detal.x * 10));
        heard.push_back(line);
      };
    };
    manager->OnDown.Subscribe(note("down"));
    manager->OnMove.Subscribe(note("move"));
    manager->OnUp.Subscribe(note("up"));
    manager->OnClick.Subscribe(note("click"));
    manager->OnClickNone.Subscribe(note("none"));
  }
  void Tap(float x, float y, float toX, float toY, int heldFrames) {
    Down(x, y);
    step(heldFrames);
    Up(toX, toY);
  }

  SpriteLayerInputManager* manager = nullptr;
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
  std::vector<std::string> heard;
};

TEST_F(SpriteLayerInputManagerTest, TheEventsOfATouchInOrder) {
  Subscribe();
  struct Case {
    const char* name;
    float x, toX;
    int heldFrames;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"a quick tap on a sprite", -2, -2, 0,
       {"down press=A", "move press=A on=A d=0", "click press=A on=A", "up press=A on=A"}},
      {"a tap on empty space", 0, 0, 0, {"move d=0", "none", "up"}},
      {"pressed on A, released over B", -2, 2, 0, {"down press=A", "move press=A on=A d=0", "up press=A on=B"}},
      {"held longer than half a second", -2, -2, 40,
       {"down press=A"}},  // the held frames add moves; only the first and the end are checked below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    Tap(c.x, 0, c.toX, 0, c.heldFrames);
    if (c.heldFrames) {
      // A fatal assertion, because front() and back() must not be called on an empty list.
      ASSERT_GE(heard.size(), 3u);
      EXPECT_EQ(heard.front(), "down press=A");
      EXPECT_EQ(heard.back(), "up press=A on=A");
      EXPECT_EQ(std::count(heard.begin(), heard.end(), "click press=A on=A"), 0);
    } else {
      EXPECT_EQ(heard, c.heard);
    }
    step();
  }
}

TEST_F(SpriteLayerInputManagerTest, MessagesReachTheObjectsInvolvedOrTheFixedReceiver) {
  MessageLog onA, onB, fixed;
  const std::vector<std::string> names{"OnDown", "OnMove", "OnUp", "OnClick", "OnClickNone"};
  onA.Listen(a->AddComponent<Recorder>(), names);
  onB.Listen(b->AddComponent<Recorder>(), names);
  // A release over B reaches B (under the pointer) and then A (pressed).
  std::vector<std::string> order;
  // The logs above keep one list per object and cannot tell which object was reached first, so
  // these two handlers append to a shared list.
  a->AddComponent<Recorder>()->HandleMessage("OnUp", [&](const engine::Value&) { order.push_back("A"); });
  b->AddComponent<Recorder>()->HandleMessage("OnUp", [&](const engine::Value&) { order.push_back("B"); });
  step();
  Tap(-2, 0, 2, 0, 0);
  EXPECT_EQ(onA.seen, (std::vector<std::string>{"OnDown:?", "OnMove:?", "OnUp:?"}));
  EXPECT_EQ(onB.seen, (std::vector<std::string>{"OnUp:?"}));
  EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
  SceneObject* receiver = SceneObject::Create("Receiver");
  fixed.Listen(receiver->AddComponent<Recorder>(), names);
  manager->messageReceiver = receiver;
  // Forgets the first tap, so that the emptiness check below speaks for the taps made once the
  // receiver is set.
  onA.seen.clear();
  step();
  Tap(-2, 0, -2, 0, 0);
  Tap(0, 0, 0, 0, 0);
  EXPECT_TRUE(onA.seen.empty());
  // The tap on A gives the first four messages, the tap on empty space the last three: with
  // nothing pressed there is no OnDown.
  EXPECT_EQ(fixed.seen, (std::vector<std::string>{"OnDown:?", "OnMove:?", "OnClick:?", "OnUp:?", "OnMove:?",
                                                  "OnClickNone:?", "OnUp:?"}));
}

TEST_F(SpriteLayerInputManagerTest, TheTopOfAPileAnswersAndMovesCarryTheirDelta) {
  Sprite("Top", {-1.7f, 0, -1});  // nearer the camera, over A's right half
  step();
  Subscribe();
  Down(-1.6f, 0);
  Move(-2.4f, 0);
  Up(-2.4f, 0);
  // The pressed object stays Top for the whole touch while the object under the pointer changes to
  // A. The delta is -2.4 - (-1.6) = -0.8, hence -8.
  EXPECT_EQ(heard, (std::vector<std::string>{"down press=Top", "move press=Top on=Top d=0",
                                             "move press=Top on=A d=-8", "up press=Top on=A"}));
}

TEST_F(SpriteLayerInputManagerTest, TwoFingersAndTheUIAreIgnored) {
  Subscribe();
  engine::Input::setMultiTouchEnabled(true);
  // Both fingers are queued before the step so that they go down together; a step in between would
  // leave one finger alone for a frame.
  engine().input().Queue(engine::InputEvent::Finger(engine::InputEvent::Type::Down, 0, Pixel(-2, 0)));
  engine().input().Queue(engine::InputEvent::Finger(engine::InputEvent::Type::Down, 1, Pixel(2, 0)));
  step(2);
  EXPECT_TRUE(heard.empty());
  engine().input().Queue(engine::InputEvent::Finger(engine::InputEvent::Type::Up, 0, Pixel(-2, 0)));
  engine().input().Queue(engine::InputEvent::Finger(engine::InputEvent::Type::Up, 1, Pixel(2, 0)));
  step(2);
  // The flag is global and outlives the test, so it is put back right after the tap. `heard` is
  // not cleared before this, so the last check also covers the lifting of the two fingers.
  sprout::InputUtil::isOnUI = true;
  Tap(-2, 0, -2, 0, 0);
  sprout::InputUtil::isOnUI = false;
  EXPECT_TRUE(heard.empty());
}

TEST_F(SpriteLayerInputManagerTest, LuaSubscribersGetTheTouch) {
  // `got` is a Lua global so that the later eval can read it; a local would end with this chunk.
  // The position is in world units: a tap at x = 2 prints as 2.0.
  lua.DoString(R"(
    local m = Engine.SceneObject.Find("Input"):GetComponent("PimoSprite.SpriteLayerInputManager")
    got = {}
    m.OnClick:Add(function(e) got[#got + 1] = e.pressObject:GetName() .. string.format("@%.1f", e.position.x) end)
  )");
  Tap(2, 0, 2, 0, 0);
  EXPECT_EQ(eval("table.concat(got, ' ')").asString(), "B@2.0");
}

}  // namespace
