/*
 * Tests the event table that connects listeners, from C++ and from Lua, with events by name. An
 * event takes the signature of its listeners, and later adds, removals and dispatches must match
 * it or throw, leaving the table as it was. The global table is reached through static functions,
 * so it is emptied after each test. Scripts use that table too, naming parameter types as strings.
 * A component offers a separate table for a single scene object, with a shorter error text.
 */
#include "luahost/PimoMessenger.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "luahost/LuaHostFixture.h"
#include "luahost/PimoMessengerBehaviour.h"

namespace {

using engine::LogLevel;
using sprout::PimoMessenger;

class PimoMessengerTest : public testing_support::LuaHostTest {
 protected:
  void SetUp() override {
    LuaHostTest::SetUp();
    // An empty Main is enough for the host to start, since the tests bring their own script code.
    write("Comm/Main.lua", "function Main() end");
    build();
  }
  void TearDown() override {
    // Listeners added by scripts refer to functions in the Lua state, so the table is emptied
    // before the base class takes its part down.
    PimoMessenger::Cleanup();
    LuaHostTest::TearDown();
  }
  // The first run in a test also starts the host, as Instance creates it on demand.
  void run(const std::string& lua) { sprout::LuaManager::Instance()->DoLuaString(lua); }
};

TEST_F(PimoMessengerTest, TypedListenersRunInOrderAndSignaturesAreChecked) {
  std::string seen;
  // Both listeners are kept in variables because the same object must be given to AddListener and
  // later to RemoveListener.
  auto first = PimoMessenger::Listener<std::string>([&](std::string s) { seen += "1" + s; });
  auto second = PimoMessenger::Listener<std::string>([&](std::string s) { seen += "2" + s; });
  PimoMessenger::AddListener("E", first);
  PimoMessenger::AddListener("E", second);
  PimoMessenger::DispatchEvent<std::string>("E", "a");
  // Each listener writes its own digit, so 1a2a shows that both ran once, in the order they were
  // added.
  EXPECT_EQ(seen, "1a2a");
  try {
    PimoMessenger::DispatchEvent("E");
    FAIL() << "no error";
  } catch (const PimoMessenger::BroadcastException& e) {
    EXPECT_STREQ(e.what(), "Broadcasting message \"E\" but listeners have a different signature than the broadcaster.");
  }
  // One extra int makes the signature differ. This listener never enters the table, yet removing
  // it is reported as a type mismatch.
  auto pair = PimoMessenger::Listener<std::string, int>([](std::string, int) {});
  try {
    PimoMessenger::AddListener("E", pair);
    FAIL() << "no error";
  } catch (const PimoMessenger::ListenerException& e) {
    EXPECT_STREQ(e.what(),
                 "Attempting to add listener with inconsistent signature for event type E. Current listeners have "
                 "type Callback<string> and listener being added has type Callback<string,int>");
  }
  try {
    PimoMessenger::RemoveListener("E", pair);
    FAIL() << "no error";
  } catch (const PimoMessenger::ListenerException& e) {
    EXPECT_NE(std::string(e.what()).find("listener being removed has type Callback<string,int>"), std::string::npos);
  }
  // The failed calls changed nothing.
  seen.clear();
  PimoMessenger::DispatchEvent<std::string>("E", "b");
  EXPECT_EQ(seen, "1b2b");
  // The entry stays while one listener is left and goes with the last. Its signature goes too, so
  // the dispatch without arguments that threw above now passes silently.
  PimoMessenger::RemoveListener("E", first);
  EXPECT_TRUE(PimoMessenger::HasEventListener("E"));
  PimoMessenger::RemoveListener("E", second);
  EXPECT_FALSE(PimoMessenger::HasEventListener("E"));
  PimoMessenger::DispatchEvent("E");  // no entry: nothing happens
}

TEST_F(PimoMessengerTest, PermanentEventsSurviveCleanupAndTheHelperCleansUp) {
  int calls = 0;
  auto count = PimoMessenger::Listener<>([&] { ++calls; });
  PimoMessenger::AddListener("Keep", count);
  PimoMessenger::AddListener("Drop", count);
  // The mark belongs to the event name, so Cleanup keeps Keep and removes Drop, although both hold
  // the same listener.
  PimoMessenger::MarkAsPermanent("Keep");
  PimoMessenger::Cleanup();
  EXPECT_TRUE(PimoMessenger::HasEventListener("Keep"));
  EXPECT_FALSE(PimoMessenger::HasEventListener("Drop"));
  PimoMessenger::DispatchEvent("Keep");
  EXPECT_EQ(calls, 1);
  // Disabling the helper object runs Cleanup; it lives on its own object across scenes.
  PimoMessenger::AddListener("Drop", count);
  ASSERT_NE(PimoMessenger::messengerHelper(), nullptr);
  EXPECT_EQ(PimoMessenger::messengerHelper()->sceneObject()->name(), "MessengerHelper");
  // Deactivating the object reaches the helper at once, so the checks follow without a step.
  PimoMessenger::messengerHelper()->sceneObject()->SetActive(false);
  EXPECT_FALSE(PimoMessenger::HasEventListener("Drop"));
  EXPECT_TRUE(PimoMessenger::HasEventListener("Keep"));
  PimoMessenger::PrintEventTable();
  // A listener without parameters prints as plain Callback, with no angle brackets.
  EXPECT_TRUE(logs.containsAt(LogLevel::Info, "\t\t\tKeep\t\tCallback"));
}

TEST_F(PimoMessengerTest, ScriptsListenWithTypedFunctionsAndSeeTheErrors) {
  // The third argument lists the parameter types by name; leaving it out declares a listener
  // without parameters. That form is right for ping but is refused for score, which already holds
  // (string, int) listeners. The pcall results are kept in globals so that the checks can read
  // them afterwards.
  run(R"(
    local M = PimoMessenger
    got = {}
    function onScore(who, points) got[#got + 1] = who .. "=" .. points end
    M.AddListener("score", onScore, {"string", "int"})
    M.AddListener("score", function(who, points) got[#got + 1] = "again" end, {"string", "int"})
    M.DispatchEvent("score", "ann", 3)
    M.RemoveListener("score", onScore, {"string", "int"})
    M.DispatchEvent("score", "bob", 4)
    ok, mismatch = pcall(M.DispatchEvent, "score", "ann")
    ok2, wrongAdd = pcall(M.AddListener, "score", function() end)
    M.AddListener("ping", function() got[#got + 1] = "ping" end)
    M.DispatchEvent("ping")
  )");
  auto eval = [&](const char* e) { return this->eval(e); };
  // ann reaches both listeners, bob only the second because onScore was removed, and the refused
  // dispatch adds nothing.
  EXPECT_EQ(eval("table.concat(got, ',')"), "ann=3,again,again,ping");
  EXPECT_EQ(eval("ok"), false);
  // The C++ exception arrives in Lua as an error value that contains the original message.
  EXPECT_NE(eval("mismatch").asString().find("Broadcasting message \"score\""), std::string::npos);
  EXPECT_NE(eval("wrongAdd").asString().find("Current listeners have type Callback<string,int>"), std::string::npos);
  EXPECT_EQ(eval("PimoMessenger.eventTable.score"), "Callback<string,int>");
}

// A number the listener's type cannot hold is a signature mismatch, refused before any call.
TEST_F(PimoMessengerTest, NumbersOutsideAListenersTypeAreASignatureMismatch) {
  struct Case {
    const char* type;
    const char* value;
    bool accepted;
  };
  // int takes whole numbers from -2147483648 to 2147483647; one beyond, a fraction, 0/0 (not a
  // number) and 1/0 (infinity) are refused. long ends just below 2^63, so 2^62 passes and 2^63
  // does not. float refuses finite values beyond about 3.4e38, such as 1e39, but takes infinity,
  // which it can represent.
  const Case cases[] = {
      {"int", "2147483647", true}, {"int", "-2147483648", true}, {"int", "3e9", false},
      {"int", "-3e9", false},      {"int", "2147483648", false}, {"int", "1.5", false},
      {"int", "0/0", false},       {"int", "1/0", false},        {"long", "2^62", true},
      {"long", "2^63", false},     {"long", "-2^64", false},     {"float", "1e38", true},
      {"float", "1e39", false},    {"float", "-1e300", false},   {"float", "1/0", true},
      {"double", "1e300", true},
  };
  auto* own = engine::SceneObject::Create("Board")->AddComponent<sprout::PimoMessengerBehaviour>();
  // Lua gets the component as a reference by id, under the global name board.
  sprout::LuaManager::Instance()->Lua()->SetGlobal("board", engine::ObjectRef{own->id()});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.value);
    // The listener is added outside pcall and only the dispatch runs inside it, so a false ok can
    // come from nothing but the dispatch.
    run(std::string("calls = 0 PimoMessenger.AddListener('n', function() calls = calls + 1 end, {'") +
        c.type + "'}) ok, err = pcall(PimoMessenger.DispatchEvent, 'n', " + c.value + ")");
    EXPECT_EQ(eval("ok"), c.accepted) << eval("tostring(err)").asString();
    EXPECT_EQ(eval("calls"), c.accepted ? 1 : 0);
    if (!c.accepted) {
      EXPECT_NE(eval("tostring(err)")
                    .asString()
                    .find("Broadcasting message \"n\" but listeners have a different signature than the "
                          "broadcaster."),
                std::string::npos)
          << eval("tostring(err)").asString();
    }
    // An object's own messenger refuses the same numbers, with the event name as its message.
    run(std::string("board:AddListener('n', function() end, {'") + c.type +
        "'}) okB = pcall(board.DispatchEvent, board, 'n', " + c.value + ")");
    EXPECT_EQ(eval("okB"), c.accepted);
    // The next round uses the event n again with another type. Without clearing both tables, the
    // old signature would make its AddListener fail.
    PimoMessenger::Cleanup();
    own->RemoveAllListeners();
  }
}

TEST_F(PimoMessengerTest, AnObjectsOwnMessengerIsPrivateAndGoesWithIt) {
  auto global = PimoMessenger::Listener<>([] {});
  PimoMessenger::AddListener("E", global);
  engine::SceneObject* go = engine::SceneObject::Create("Board");
  auto* own = go->AddComponent<sprout::PimoMessengerBehaviour>();
  int calls = 0;
  auto counted = std::make_shared<int>();
  // The second field is a bare address; the shared pointer in the third keeps that address alive
  // for as long as the listener holds it.
  sprout::MessengerListener l{[&](const engine::ValueList&) { ++calls; }, counted.get(), counted};
  own->AddListener("E", sprout::MessengerSignature::Of<>(), l);
  sprout::MessengerSignature one = sprout::MessengerSignature::Of<int>();
  try {
    own->DispatchEvent("E", &one, {engine::Value(1)});
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "E");
    // The mismatch must not arrive as the global messenger's exception type, so code that catches
    // BroadcastException does not see it.
    EXPECT_EQ(dynamic_cast<const PimoMessenger::BroadcastException*>(&e), nullptr);
  }
  // With nullptr in place of a signature, a dispatch without arguments reaches the listener
  // registered with Of<>.
  own->DispatchEvent("E", nullptr, {});
  EXPECT_EQ(calls, 1);
  // Both tables have an event E. Destroying the board takes down its own, and the global entry
  // must remain.
  engine::Destroy(go);
  step();
  EXPECT_TRUE(PimoMessenger::HasEventListener("E"));
}

}  // namespace
