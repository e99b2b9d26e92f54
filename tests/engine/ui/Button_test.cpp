#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/templates/TemplateLoader.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiFixture.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;
using testing_support::UiObject;

// A script component's stand-in: it answers the named message buttons call.
class ScriptStandIn : public Component {
 public:
  // Arguments in the order received; a call without an argument is recorded as an empty string.
  std::vector<std::string> calls;
  // Registers the message under the name the template uses. The template finds it by that string,
  // so the two must match exactly.
  ScriptStandIn() {
    HandleMessage("CallLuaFun", [this](const Value& arg) { calls.push_back(arg.asString()); });
  }
};

// The first listener names a component and calls a method on it, while the others name just the
// object and rely on a message handler found there. "NoSuchThing" sits between two valid calls, so
// the last entry proves that a failed lookup does not end the run.
constexpr const char* kTemplate = R"({
  "name": "Menu", "rect": true,
  "children": [
    {"name": "List", "rect": true, "components": [{"type": "Engine.ScrollRect"}]},
    {"name": "Script"},
    {"name": "Play", "rect": true, "components": [{"type": "Engine.Button", "fields": {"onClick": [
      {"target": {"ref": "Menu/List", "component": "Engine.ScrollRect"}, "method": "StopMovement"},
      {"target": {"ref": "Menu/Script"}, "method": "CallLuaFun", "argument": "OnPlay"},
      {"target": {"ref": "Menu/Script"}, "method": "NoSuchThing"},
      {"target": {"ref": "Menu/Script"}, "method": "CallLuaFun"}
    ]}}]}
  ]
})";

class ButtonTest : public testing_support::EngineTest {};

// Follows one click through the persistent listeners, the listener added in code and the clicked
// signal, then presses again with one target destroyed.
TEST_F(ButtonTest, PersistentListenersFromATemplateCallMethodsAndMessagesInOrder) {
  auto built = TemplateLoader::Instantiate(nlohmann::json::parse(kTemplate));
  ASSERT_TRUE(built) << built.error();
  SceneObject* menu = built.value();
  // Added after the template was loaded, so the listener's method name has to be looked up when
  // the button is pressed, not while loading.
  auto* script = menu->transform()->Find("Script")->sceneObject()->AddComponent<ScriptStandIn>();
  auto* list = menu->transform()->Find("List")->sceneObject()->GetComponent<ScrollRect>();
  auto* button = menu->transform()->Find("Play")->sceneObject()->GetComponent<Button>();
  // The unknown method counts as well: it is kept on load and reported on the press.
  ASSERT_EQ(button->onClick.persistent.size(), 4u);
  int clicked = 0;
  button->clicked.Subscribe([&] { ++clicked; });
  std::vector<std::string> order;
  button->onClick.AddListener([&](const Value&) { order.push_back("code"); });

  // Gives StopMovement something to undo; with a velocity of zero from the start the check below
  // would pass without any call.
  list->setVelocity({0, 50});
  LogCapture log;
  PointerEventData click;
  button->OnPointerClick(click);
  EXPECT_EQ(list->velocity(), (Vector2{0, 0}));
  // The fixed argument, then none for the listener without one; the unknown method is reported
  // and the rest still run.
  EXPECT_EQ(script->calls, (std::vector<std::string>{"OnPlay", ""}));
  EXPECT_TRUE(log.contains("has no method or message 'NoSuchThing'"));
  EXPECT_EQ(order, (std::vector<std::string>{"code"}));
  EXPECT_EQ(clicked, 1);

  // A listener whose target is gone is skipped with a warning.
  DestroyImmediate(list->sceneObject());
  button->Press();
  EXPECT_TRUE(log.contains("the target of 'StopMovement' is gone"));
  // Two calls from the first press plus two from the second: losing the first listener's target
  // does not stop those after it.
  EXPECT_EQ(script->calls.size(), 4u);
}

// Saves the menu, destroys it and loads it again, then repeats the press on the new tree.
TEST_F(ButtonTest, ASerializedTemplateKeepsItsListenersTargets) {
  auto built = TemplateLoader::Instantiate(nlohmann::json::parse(kTemplate));
  ASSERT_TRUE(built) << built.error();
  nlohmann::json saved = TemplateLoader::Serialize(built.value());
  // With the first menu gone, the saved references can be met only by objects of the second one.
  DestroyImmediate(built.value());
  auto again = TemplateLoader::Instantiate(saved);
  ASSERT_TRUE(again) << again.error();
  SceneObject* menu = again.value();
  auto* script = menu->transform()->Find("Script")->sceneObject()->AddComponent<ScriptStandIn>();
  auto* list = menu->transform()->Find("List")->sceneObject()->GetComponent<ScrollRect>();
  auto* button = menu->transform()->Find("Play")->sceneObject()->GetComponent<Button>();
  list->setVelocity({0, 50});
  LogCapture log;
  button->Press();
  EXPECT_EQ(list->velocity(), (Vector2{0, 0}));
  EXPECT_EQ(script->calls, (std::vector<std::string>{"OnPlay", ""}));
}

// Checks that a cycle of listeners ends after one round with an error in the log, both for a
// direct cycle and for one that passes through a second button.
TEST_F(ButtonTest, AButtonPressedFromItsOwnListenersIsRefusedNotRecursed) {
  // One button that presses itself, and two that press each other.
  auto built = TemplateLoader::Instantiate(nlohmann::json::parse(R"({
    "name": "Loops", "rect": true,
    "children": [
      {"name": "Self", "rect": true, "components": [{"type": "Engine.Button", "fields": {"onClick": [
        {"target": {"ref": "Loops/Self", "component": "Engine.Button"}, "method": "Press"}]}}]},
      {"name": "Ping", "rect": true, "components": [{"type": "Engine.Button", "fields": {"onClick": [
        {"target": {"ref": "Loops/Pong", "component": "Engine.Button"}, "method": "Press"}]}}]},
      {"name": "Pong", "rect": true, "components": [{"type": "Engine.Button", "fields": {"onClick": [
        {"target": {"ref": "Loops/Ping", "component": "Engine.Button"}, "method": "Press"}]}}]}
    ]})"));
  ASSERT_TRUE(built) << built.error();
  // Ping is enough for the pair, since pressing it goes to Pong and from there back to Ping, whose
  // event is still running.
  for (const char* name : {"Self", "Ping"}) {
    SCOPED_TRACE(name);
    auto* button = built.value()->transform()->Find(name)->sceneObject()->GetComponent<Button>();
    ASSERT_EQ(button->onClick.persistent.size(), 1u);
    int clicked = 0;
    // The subscriber refers to this iteration's counter, so the button must not be pressed after
    // the iteration ends.
    button->clicked.Subscribe([&] { ++clicked; });
    LogCapture log;
    PointerEventData click;
    button->OnPointerClick(click);
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "SceneEvent: a listener invoked the event it is called from"));
    // Just the innermost call is refused. For Ping, the call into Pong's event goes through, and
    // the return to Ping's event is the one logged.
    EXPECT_EQ(log.count("the nested call is refused"), 1);
    EXPECT_EQ(clicked, 2);  // the outer press and the refused inner one
    // The guard lets go once the call is over: the next press runs its listener again.
    button->Press();
    // The same capture is still open, so the totals add up: one refusal and two clicks per press.
    EXPECT_EQ(log.count("the nested call is refused"), 2);
    EXPECT_EQ(clicked, 4);
  }
}

// Changes one condition at a time and watches a single counter, so each expected value is the
// running total.
TEST_F(ButtonTest, OnlyAPrimaryClickOnAnInteractableButtonCounts) {
  SceneObject* panel = UiObject("Panel", nullptr, {100, 100});
  auto* group = panel->AddComponent<CanvasGroup>();
  auto* button = UiObject("Button", panel, {10, 10})->AddComponent<Button>();
  int clicked = 0;
  button->clicked.Subscribe([&] { ++clicked; });
  PointerEventData click;
  click.button = PointerButton::Right;
  button->OnPointerClick(click);
  EXPECT_EQ(clicked, 0);
  click.button = PointerButton::Left;
  // The group sits on the parent panel, so this also shows that the button looks up the hierarchy
  // and not just at its own flag.
  group->interactable = false;
  button->OnPointerClick(click);
  EXPECT_EQ(clicked, 0);
  // A group that ignores its parents lets the button take clicks again.
  button->sceneObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
  button->OnPointerClick(click);
  EXPECT_EQ(clicked, 1);
  // The button's own flag blocks the click although its group now allows it, so the count stays at
  // 1.
  button->interactable = false;
  button->OnPointerClick(click);
  EXPECT_EQ(clicked, 1);
}

}  // namespace
