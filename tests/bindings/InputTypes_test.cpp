// What scripts read of the pointer state and of routed event data.
#include "engine/input/InputTypes.h"

#include <gtest/gtest.h>

#include "engine/events/EventSystem.h"
#include "engine/events/PointerHandlers.h"
#include "engine/events/RectRaycaster.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneObject.h"
#include "luabind/LuaState.h"
#include "support/EngineFixture.h"

namespace {

using engine::InputEvent;
using engine::Value;

class InputTypesTest : public testing_support::EngineTest {
 protected:
  InputTypesTest() { lua.BindAll(engine::Registry::Global()); }
  luabind::LuaState lua;
};

// One finger also drives the mouse: the same press is read back as button 0 going down at the
// finger's position. The finger's id, 4, is separate from its index in the touch list, which
// starts at 0.
TEST_F(InputTypesTest, ScriptsReadTouchesAndTheMouseTheyDrive) {
  engine().input().Queue(InputEvent::Finger(InputEvent::Type::Down, 4, {10, 20}));
  // Queued input becomes readable with the next frame, so the step must come before the script.
  step();
  auto out = lua.DoString(R"(
    local t = Engine.Input.GetTouch(0)
    local ok, err = pcall(Engine.Input.GetTouch, 1)
    return Engine.Input.touchCount, t.fingerId, t.position.y, t.phase == Engine.TouchPhase.Began,
           Engine.Input.GetMouseButtonDown(0), Engine.Input.mousePosition.x, ok, err
  )");
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(out[0].asNumber(), 1);
  EXPECT_EQ(out[1].asNumber(), 4);
  EXPECT_EQ(out[2].asNumber(), 20);
  EXPECT_TRUE(out[3].asBool());
  EXPECT_TRUE(out[4].asBool());
  EXPECT_EQ(out[5].asNumber(), 10);
  EXPECT_FALSE(out[6].asBool());
  // With one touch, index 0 is the last valid one. Index 1 raises an error, which pcall turns into
  // false and a message.
  EXPECT_NE(out[7].asString().find("touch index 1 is out of range (1 touches)"), std::string::npos);

  lua.DoString("Engine.Input.multiTouchEnabled = false");
  EXPECT_FALSE(engine().application().multiTouchEnabled);
}

TEST_F(InputTypesTest, EventDataKeptByAScriptReadsADestroyedObjectAsNil) {
  auto* system = engine::SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  auto* ui = engine::SceneObject::Create("Raycaster")->AddComponent<testing_support::RectRaycaster>();
  // The click handler does nothing; it is there so that the button can become the pressed object.
  struct Button : engine::Component, engine::PointerClickHandler {
    void OnPointerClick(engine::PointerEventData&) override {}
  };
  engine::SceneObject* button = engine::SceneObject::Create("button");
  button->AddComponent<Button>();
  ui->Add(button, {0, 0, 100, 100});
  engine().input().Queue(InputEvent::Finger(InputEvent::Type::Down, 0, {50, 50}));
  step();

  const engine::PointerEventData* data = system->pointerData(0);
  ASSERT_NE(data, nullptr);
  // The script gets shared ownership, so the event data outlives its use by the event system. The
  // const has to be cast away because the system hands out a read-only pointer.
  auto shared = std::const_pointer_cast<engine::PointerEventData>(data->shared_from_this());
  lua.SetGlobal("data", Value(engine::AssetRef::Of(shared)));
  auto before = lua.DoString(
      "return data.pointerPress ~= nil, data.pointerId, data.GetCurrentRaycast(data):GetGameObject() ~= nil, "
      "Engine.EventSystem.current:IsPointerOverGameObject(0)");
  EXPECT_TRUE(before[0].asBool());
  EXPECT_EQ(before[1].asNumber(), 0);
  EXPECT_TRUE(before[2].asBool());
  EXPECT_TRUE(before[3].asBool());

  // The object goes at once, with no frame in between, while the script still holds the data. Both
  // the pressed object and the raycast's object must then read as nil, not as a dangling
  // reference.
  engine::DestroyImmediate(button);
  auto after =
      lua.DoString("return data.pointerPress == nil, data:GetCurrentRaycast():GetGameObject() == nil");
  EXPECT_TRUE(after[0].asBool());
  EXPECT_TRUE(after[1].asBool());
}

}  // namespace
