/*
 * Drives Lua-backed components through the engine and checks what their scripts recorded. A test
 * writes Lua sources, packs them with build(), attaches components by script path and steps the
 * engine; the scripts append to Lua globals such as calls, which eval reads back. Sources have to
 * be written and built before a component that names them wakes. Recorder ids come from a global
 * counter, so expected strings depend on the order of attachment. The later fixture adds a
 * class-style and a module-style receiver on one object for named messages.
 */
#include "luahost/LuaComponent.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/TemplateLoader.h"
#include "luahost/LuaAnimatorComponent.h"
#include "luahost/LuaBehaviour.h"
#include "luahost/LuaCollision2DComponent.h"
#include "luahost/LuaCollision3DComponent.h"
#include "luahost/LuaHostFixture.h"
#include "luahost/LuaRenderComponent.h"
#include "luahost/LuaUGUIPointerAndDragerComponent.h"

namespace {

using engine::LogLevel;
using engine::Value;
using sprout::LuaBehaviour;
using sprout::LuaComponent;
using sprout::LuaManager;

// A class that records every event it receives, by instance, in the global `calls`.
constexpr const char* kRecorder = R"(
local Recorder = {}
Recorder.__index = Recorder
created = 0
calls = {}
local function note(self, what) calls[#calls + 1] = self.id .. ":" .. what end
function Recorder.New() created = created + 1 return setmetatable({id = created}, Recorder) end
function Recorder:Awake(go, assets) self.go = go note(self, "Awake") end
for _, name in ipairs({"OnEnable", "Start", "OnDisable", "OnDestroy", "OnPreCull", "OnWillRenderObject"}) do
  Recorder[name] = function(self) note(self, name) end
end
function Recorder:OnApplicationPause(paused) note(self, "Pause=" .. tostring(paused)) end
function Recorder:OnCSCall(param) note(self, "CS=" .. param) end
function Recorder:OnPointerDown(data) note(self, "Down@" .. data.position.x) end
function Recorder:Jump() note(self, "Jump") end
return Recorder
)";

// Holds the scripts shared by the tests below. A test that needs another one writes it and calls
// build() again before attaching.
class LuaComponentTest : public testing_support::LuaHostTest {
 protected:
  void SetUp() override {
    LuaHostTest::SetUp();
    write("Comm/Main.lua", "function Main() end");
    write("Game/Recorder.lua", kRecorder);
    write("Game/NoAwake.lua", R"(
      local C = {} C.__index = C
      function C.New() return setmetatable({}, C) end
      function C:OnEnable() seen = (seen or "") .. "E" end
      function C:Start() seen = (seen or "") .. "S" end
      return C)");
    // This table has no New, so no instance can be made from it; its Awake raises to reveal a call
    // made on the class itself.
    write("Game/NoNew.lua", "return {Awake = function() error('must not run') end}");
    // Focus handlers found each way an instance's lookup can go; `kind` picks the way.
    write("Game/Focus.lua", R"(
      local F = {} F.__index = F
      focusLog = ""
      function F.New()
        local kind = nextKind
        if kind == "own" then
          return {OnApplicationFocus = function(self, f) focusLog = focusLog .. "own=" .. tostring(f) .. " " end}
        elseif kind == "deep" then
          return setmetatable({}, {__index = setmetatable({}, F)})
        elseif kind == "function" then
          return setmetatable({}, {__index = function(_, key) return F[key] end})
        elseif kind == "raising" then
          return setmetatable({}, {__index = function(_, key) error("locked " .. key) end})
        elseif kind == "failing" then
          return {OnApplicationFocus = function() error("focus failed") end}
        elseif kind == "field" then
          return {OnApplicationFocus = 5}
        end
        return setmetatable({}, F)
      end
      function F:OnApplicationFocus(f) focusLog = focusLog .. "class=" .. tostring(f) .. " " end
      return F)");
    // Module style: the functions live in a global table and take no self, unlike the class
    // scripts above, whose New makes an instance per component.
    write("Game/Module.lua", R"(
      Module = {}
      function Module.Awake(go, assets) moduleLog = "Awake" end
      function Module.OnEnable() moduleLog = moduleLog .. ",OnEnable" end
      function Module.Start() moduleLog = moduleLog .. ",Start" end
      function Module.OnCSCall(p) moduleLog = moduleLog .. ",CS=" .. p end)");
    // Packs what has been written so far; a source written later is not in the bundles until the
    // next build.
    build();
  }

  // Creates an object with one component of type T whose script is already bound on return: Awake
  // and OnEnable have run, while Start waits for the next step.
  template <class T = LuaComponent>
  T* attach(const char* objectName, const char* path) {
    // Fields are set before the component wakes, as the template loader does.
    engine().SuspendAwake();
    engine::SceneObject* go = engine::SceneObject::Create(objectName);
    T* c = go->AddComponent<T>();
    c->luaPath = path;
    // Waking is held back until here because the path is read on waking; without the suspension
    // AddComponent would wake the component with no path.
    engine().ResumeAwake({go});
    return c;
  }
  // Joins the recorded events with spaces, so a test compares content and order in one string.
  std::string calls() {
    Value v = eval("table.concat(calls, ' ')");
    return v.asString();
  }
};

TEST_F(LuaComponentTest, EachComponentGetsItsOwnInstanceAndGetFindsIt) {
  LuaComponent* a = attach("A", "Game/Recorder");
  LuaComponent* b = attach("B", "Game/Recorder");
  step();
  ASSERT_TRUE(a->luaTable() && b->luaTable());
  EXPECT_EQ(eval("created"), 2);
  // Both Awake and OnEnable pairs come first, as they run inside attach; the two Starts follow
  // together in the step.
  EXPECT_EQ(calls(), "1:Awake 1:OnEnable 2:Awake 2:OnEnable 1:Start 2:Start");
  // From Lua: the class is compared by identity, and the right object's instance comes back.
  LuaManager::Instance()->DoLuaString(R"(
    local Recorder = require "Game/Recorder"
    local b = Engine.SceneObject.Find("B")
    found = LuaComponent.Get(b, Recorder)
    other = LuaComponent.Get(b, {})
  )");
  EXPECT_EQ(eval("found.id"), 2);
  EXPECT_EQ(eval("found.go == Engine.SceneObject.Find('B')"), true);
  // The empty table is a new one and so identical to no class, which gives nil.
  EXPECT_EQ(eval("other"), Value());
}

TEST_F(LuaComponentTest, EventsReachTheInstanceWithTheirArguments) {
  LuaComponent* c = attach("A", "Game/Recorder");
  step();
  c->CSCallLuaFun("hello");
  c->CallLuaFun("Jump");
  engine().SetPause(true);
  // Recorder has no Fly, so this call ends in a warning that names the script and the method, and
  // adds nothing to calls.
  c->CallLuaFun("Fly");
  EXPECT_TRUE(logs.containsAt(LogLevel::Warning, "Game/Recorder.lua中不能找到Fly方法"));
  engine::Destroy(c->sceneObject());
  step();
  // Destroying the object brings OnDisable before OnDestroy, and the earlier Fly leaves no trace
  // between the pause and these two.
  EXPECT_EQ(calls(), "1:Awake 1:OnEnable 1:Start 1:CS=hello 1:Jump 1:Pause=true 1:OnDisable 1:OnDestroy");
}

TEST_F(LuaComponentTest, TheClassesAnswerByTheirNamespacedNames) {
  attach("B", "Game/Recorder");
  step();
  const std::pair<const char*, Value> cases[] = {
      {"Scriptory.Pimo.LuaComponent == LuaComponent", true},
      {"Scriptory.Pimo.LuaBehaviour == LuaBehaviour", true},
      {"Scriptory.Pimo.LuaComponent.Get(Engine.SceneObject.Find('B'), require 'Game/Recorder').id", 1},
      {"#Scriptory.Pimo.LuaComponent.InstancesOf(Engine.SceneObject.Find('B'))", 1},
      {"Scriptory.Pimo.Util ~= nil", true},  // the namespace's other classes stay
  };
  for (const auto& [expression, expected] : cases) {
    SCOPED_TRACE(expression);
    EXPECT_EQ(eval(expression), expected);
  }
}

// A coroutine, before and after its first wait, sees what a plain chunk sees; closing the host
// after it is clean.
TEST_F(LuaComponentTest, ScriptsReachInstancesAndModulesFromACoroutine) {
  LuaComponent* a = attach("A", "Game/Recorder");
  step();
  ASSERT_TRUE(a->luaTable());
  LuaManager::Instance()->DoLuaString(R"(
    local function probe(into)
      local go = Engine.SceneObject.Find("A")
      local c = go:GetComponent("LuaComponent")
      local Recorder = LuaManager.Instance:RequireFile("Game/Recorder")
      into[#into + 1] = type(c.luaTable) == "table" and c.luaTable.id
      into[#into + 1] = type(LuaComponent.InstancesOf(go)) == "table" and LuaComponent.InstancesOf(go)[1].id
      into[#into + 1] = LuaComponent.Get(go, Recorder) == c.luaTable
      into[#into + 1] = type(Recorder) == "table" and Recorder.New ~= nil
    end
    atMain, beforeWait, afterWait = {}, {}, {}
    probe(atMain)
    coroutine.start(function()
      for _ = 1, 20 do probe(beforeWait) end
      coroutine.step(1)
      for _ = 1, 20 do probe(afterWait) end
    end)
  )");
  // The coroutine waits one step in the middle, so the engine has to run on for the second half of
  // its probes to happen.
  step(3);
  for (const char* where : {"atMain", "beforeWait", "afterWait"}) {
    SCOPED_TRACE(where);
    // A probe appends four entries: one probe at main level gives 4, and twenty in the coroutine
    // give 20 * 4 = 80. A probe that raised or appended a nil would leave the count short.
    EXPECT_EQ(eval(std::string("#") + where), std::string(where) == "atMain" ? 4 : 80);
    EXPECT_EQ(eval(std::string("table.concat({tostring(") + where + "[1]), tostring(" + where +
                   "[2]), tostring(" + where + "[3]), tostring(" + where + "[4])}, ' ')"),
              "1 1 true true");
  }
  EXPECT_FALSE(logs.containsAt(LogLevel::Exception, ""));
  // Closing while a coroutine has used the bindings must leave the manager without a Lua state.
  LuaManager::Instance()->Close();
  EXPECT_FALSE(LuaManager::Instance()->Lua());
}

TEST_F(LuaComponentTest, SubclassesForwardRenderAndPointerEvents) {
  // The render component is attached first and so owns instance 1; the pointer component owns
  // instance 2. The prefixes in the expected string tell which of them received an event.
  auto* render = attach<sprout::LuaRenderComponent>("R", "Game/Recorder");
  auto* pointer = attach<sprout::LuaUGUIPointerAndDragerComponent>("P", "Game/Recorder");
  step();
  auto* camera = engine::SceneObject::Create("Camera")->AddComponent<engine::Camera>();
  render->onPreCull(*camera);
  render->onWillRenderObject(*camera);
  // Without a Lua image pass the camera is told there is none.
  EXPECT_FALSE(render->onRenderImage(*camera, nullptr, nullptr));
  engine::PointerEventData data;
  data.position = {12, 34};
  pointer->OnPointerDown(data);
  pointer->OnDrag(data);  // no OnDrag in the class: skipped silently
  // The pointer's x of 12 shows up in "Down@12", so the event data reached the script and not just
  // the call.
  EXPECT_EQ(calls(), "1:Awake 1:OnEnable 2:Awake 2:OnEnable 1:Start 2:Start 1:OnPreCull 1:OnWillRenderObject 2:Down@12");
  EXPECT_FALSE(logs.containsAt(LogLevel::Warning, "OnDrag"));
}

TEST_F(LuaComponentTest, UnboundComponentsStayQuiet) {
  // Two ways to stay unbound: no path at all, and a script that loads but cannot make an instance.
  for (const char* path : {"", "Game/NoNew"}) {
    SCOPED_TRACE(path);
    LuaComponent* c = attach("X", path);
    step();
    EXPECT_FALSE(c->luaTable());
    // On a bound component an unknown method logs a warning; here there is no instance to search,
    // so the call must pass without one.
    c->CallLuaFun("Anything");
    engine::Destroy(c->sceneObject());
    step();
  }
  EXPECT_EQ(logs.count("中不能找到"), 0);
  // The text comes from the Awake in NoNew, so finding it would mean the class table had been used
  // as an instance.
  EXPECT_FALSE(logs.containsAt(LogLevel::Exception, "must not run"));
}

// One event to components whose handlers are found each way, in order: the failures are reported
// with their traceback and the components after them still get the event; a handler replaced on
// the class is the one the next event reaches.
TEST_F(LuaComponentTest, FocusReachesEachInstancesHandlerWhereverItsLookupFindsIt) {
  for (const char* kind : {"own", "class", "failing", "deep", "raising", "function", "field"}) {
    // New reads nextKind while attach wakes the component, so it has to be set before each attach.
    LuaManager::Instance()->DoLuaString(std::string("nextKind = '") + kind + "'");
    attach("F", "Game/Focus");
  }
  step();
  logs.clear();  // the raising __index failed its Awake, OnEnable and Start too
  engine().SetFocus(false);
  // The three "class" entries come from the plain, deep and function lookups. The failing and
  // raising instances log errors instead, and the field instance holds the number 5, which is no
  // handler and is passed over.
  EXPECT_EQ(eval("focusLog").asString(), "own=false class=false class=false class=false ");
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "focus failed"));
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "locked OnApplicationFocus"));
  // One traceback for the handler that failed and one for the lookup that raised; the non-function
  // field adds none.
  EXPECT_EQ(logs.count("stack traceback"), 2);
  LuaManager::Instance()->DoLuaString(R"(
    local F = require "Game/Focus"
    focusLog = ""
    function F:OnApplicationFocus(f) focusLog = focusLog .. "new=" .. tostring(f) .. " " end)");
  engine().SetFocus(true);
  // require returns the same class table the instances look into, so the three class lookups find
  // the new function. The first instance keeps the handler stored in itself.
  EXPECT_EQ(eval("focusLog").asString(), "own=true new=true new=true new=true ");
}

// A native component between the Lua ones: it notes its own pause and destroys the last Lua one.
struct PauseWitness : engine::Component {
  // Filled in after the last Lua component is attached, because the victim must come later in hook
  // order than this component.
  engine::SceneObject* victim = nullptr;
  void onPause(bool) override {
    LuaManager::Instance()->DoLuaString("calls[#calls + 1] = 'native'");
    // Destroys at once, in the middle of the pause pass, so the victim's OnDisable and OnDestroy
    // run before any Lua pause handler.
    engine::DestroyImmediate(victim);
  }
};

// The Lua handlers run in one call once every component has had its hook: after the native hooks,
// in hook order, before the application's listeners; a component destroyed before that call gets
// nothing.
TEST_F(LuaComponentTest, PauseReachesTheLuaHandlersOnceEveryHookRanAndBeforeTheListeners) {
  attach("A", "Game/Recorder");
  auto* witness = engine::SceneObject::Create("N")->AddComponent<PauseWitness>();
  attach("B", "Game/Recorder");
  witness->victim = attach("C", "Game/Recorder")->sceneObject();
  step();
  // Drops the Awake, OnEnable and Start entries, so that the expected string holds only what the
  // pause causes.
  LuaManager::Instance()->DoLuaString("calls = {}");
  const int listener = engine().application().pauseChanged.Subscribe(
      [](bool) { LuaManager::Instance()->DoLuaString("calls[#calls + 1] = 'listener'"); });
  engine().SetPause(true);
  engine().application().pauseChanged.Unsubscribe(listener);
  // A's hook runs before the native one, yet "1:Pause" comes after "native": the hooks only gather
  // the Lua handlers. Instance 3 is destroyed before the gathered call and so shows its teardown
  // but no pause.
  EXPECT_EQ(calls(), "native 3:OnDisable 3:OnDestroy 1:Pause=true 2:Pause=true listener");
  EXPECT_FALSE(logs.containsAt(LogLevel::Exception, ""));
}

TEST_F(LuaComponentTest, AClassWithoutAwakeStillGetsEnableAndStart) {
  attach("A", "Game/NoAwake");
  step();
  // A missing Awake must not end the start-up sequence: E comes from OnEnable and S from Start.
  EXPECT_EQ(eval("seen"), "ES");
}

TEST_F(LuaComponentTest, DestroyingAfterTheHostClosedCallsNothing) {
  LuaComponent* c = attach("A", "Game/Recorder");
  step();
  engine::DestroyImmediate(LuaManager::Instance()->sceneObject());
  // From here on the test asks only IsInited, because Instance() would start a new host and spoil
  // the last check.
  ASSERT_FALSE(LuaManager::IsInited());
  engine::Destroy(c->sceneObject());
  step();
  EXPECT_FALSE(logs.containsAt(LogLevel::Exception, ""));
  EXPECT_FALSE(LuaManager::IsInited());  // the destroy did not start a new host
}

TEST_F(LuaComponentTest, ABehaviourCallsItsModuleByName) {
  LuaBehaviour* b = attach<LuaBehaviour>("M", "Game/Module");
  step();
  b->CSCallLuaFun("x");
  // The module has no such function; the miss must neither raise nor change moduleLog.
  b->CallLuaFun("Missing");
  EXPECT_EQ(eval("moduleLog"), "Awake,OnEnable,Start,CS=x");
  // The miss is the binding layer's log, not the component's warning.
  EXPECT_TRUE(logs.containsAt(LogLevel::Warning, "Module.Missing"));
  EXPECT_EQ(logs.count("中不能找到"), 0);
}

TEST_F(LuaComponentTest, AnimatorEventsAndStepsReachTheLuaAnimatorComponent) {
  write("Game/Dancer.lua", R"(
    local D = {} D.__index = D
    heard = {}
    function D.New() return setmetatable({}, D) end
    function D:OnAnimatorIK(layer) heard[#heard + 1] = "ik" .. layer end
    function D:OnAnimatorMove() heard[#heard + 1] = "move" end
    function D:Wave() heard[#heard + 1] = "wave" end
    return D)");
  build();
  // The clip event at 0.1 calls the component's CallLuaFun with the string "Wave", so a native
  // animation event ends in the Lua method of that name.
  auto controller = engine::AnimatorController::FromJson("dance", R"({"applyRootMotion": true, "layers": [
    {"ikPass": true, "defaultState": "Dance", "states": [{"name": "Dance", "clip": {"length": 1,
      "events": [{"time": 0.1, "function": "CallLuaFun", "string": "Wave"}]}}]}]})");
  ASSERT_TRUE(controller) << controller.error();
  auto* dancer = attach<sprout::LuaAnimatorComponent>("D", "Game/Dancer");
  auto* animator = dancer->sceneObject()->AddComponent<engine::Animator>();
  animator->controller = *controller;
  step();
  animator->Advance(0.2f);
  // The step gives the first "ik0,move". Advancing by 0.2 then passes the event at 0.1, so "wave"
  // comes before the second IK and move pair.
  EXPECT_EQ(eval("table.concat(heard, ',')"), "ik0,move,wave,ik0,move");
}

TEST_F(LuaComponentTest, CollisionsAndTriggersReachLuaWithTheirRecords) {
  write("Game/Floor.lua", R"(
    local F = {} F.__index = F
    hits = {}
    function F.New() return setmetatable({}, F) end
    function F:OnCollisionEnter2D(c) hits[#hits + 1] = "enter2d:" .. c.collider:GetSceneObject():GetName() end
    function F:OnTriggerEnter2D(other) hits[#hits + 1] = "trigger2d:" .. other:GetSceneObject():GetName() end
    function F:OnJointBreak(force) hits[#hits + 1] = "break:" .. force end
    return F)");
  build();
  auto* floor = attach<sprout::LuaCollision2DComponent>("Floor", "Game/Floor");
  floor->sceneObject()->AddComponent<engine::BoxCollider2D>()->setSize({4, 1});
  // Drops a circle from just above the floor: the floor's top is at 0.5 and the circle's lowest
  // point at 0.9 - 0.25 = 0.65. At x = -1 and x = 1 both circles are over the floor, which spans
  // -2 to 2.
  auto drop = [](const char* name, float x, bool trigger) {
    auto* so = engine::SceneObject::Create(name);
    so->transform()->localPosition = {x, 0.9f, 0};
    so->AddComponent<engine::Rigidbody2D>();
    auto* c = so->AddComponent<engine::CircleCollider2D>();
    c->setRadius(0.25f);
    c->setIsTrigger(trigger);
  };
  drop("Ball", -1, false);
  drop("Ghost", 1, true);
  // Sixty steps of 0.02 make 1.2 seconds, enough to fall the 0.15 gap. Longer contact must not add
  // entries, since only the enter events are recorded.
  for (int i = 0; i < 60; ++i) step(1, 0.02);
  EXPECT_EQ(eval("table.concat(hits, ',')").asString(), "enter2d:Ball,trigger2d:Ghost");
  auto* crate = attach<sprout::LuaCollision3DComponent>("Crate", "Game/Floor");
  crate->OnJointBreak(12.5f);
  // The crate uses the same script as the floor, and its entry lands at index 3. The script's
  // "hits = {}" therefore did not run again for the second component.
  EXPECT_EQ(eval("hits[3]"), "break:12.5");
}

TEST_F(LuaComponentTest, TemplatesCarryLuaComponentsWithTheirFields) {
  write("Game/Shop.lua", R"(
    local Shop = {} Shop.__index = Shop
    function Shop.New() return setmetatable({}, Shop) end
    function Shop:Awake(go, assets) shopSaw = go:GetName() .. ":" .. assets.values[1] .. ":" .. #assets.values end
    return Shop)");
  build();
  auto made = engine::TemplateLoader::Instantiate(nlohmann::json::parse(R"({"name": "ShopPanel", "components": [
    {"type": "LuaComponent", "fields": {"luaPath": "Game/Shop", "useRequireLua": true,
                                        "assetsRef": {"values": ["coins", "gems"]}}},
    {"type": "LuaBehaviour", "fields": {"luaPath": "Game/Module", "useRequireLua": false}}]})"));
  ASSERT_TRUE(made) << made.error();
  step();
  // Awake reads the object's name, the first asset value and their number, so the template's
  // fields, nested ones included, must be in place before the component wakes.
  EXPECT_EQ(eval("shopSaw"), "ShopPanel:coins:2");
  EXPECT_EQ(eval("moduleLog"), "Awake,OnEnable,Start");
}

}  // namespace

// Named messages: every receiver of the object answers, in component order, whichever its style.
class NamedMessageTest : public LuaComponentTest {
 protected:
  // The base set-up goes first and builds its own scripts; the second build adds the ones written
  // here.
  void SetUp() override {
    LuaComponentTest::SetUp();
    write("Game/Bowl.lua", R"(
      local Bowl = {} Bowl.__index = Bowl
      got = {}
      function Bowl.New() return setmetatable({tag = "bowl"}, Bowl) end
      function Bowl:OnDrop(arg) got[#got + 1] = self.tag .. ":" .. describe(arg) end
      function Bowl:OnBroken() error("the bowl cracked") end
      return Bowl)");
    write("Game/Basket.lua", R"(
      Basket = {}
      function Basket.OnDrop(arg) got[#got + 1] = "basket:" .. describe(arg) end
      function Basket.OnBroken() got[#got + 1] = "basket:broken" end)");
    write("Comm/Describe.lua", R"lua(
      function describe(v)
        local t = type(v)
        if t == "userdata" then return "go " .. v:GetName()
        elseif t == "table" and v.x then return "v(" .. v.x .. "," .. v.y .. ")"
        elseif t == "table" then
          local parts = {}
          for i, x in ipairs(v) do parts[i] = describe(x) end
          return "[" .. table.concat(parts, ",") .. "]"
        end
        return t .. " " .. tostring(v)
      end)lua");
    build();
    // Defines the global describe, which both receivers call when a message arrives, so it must be
    // loaded before the first OnDrop.
    LuaManager::Instance()->DoLuaString("require 'Comm/Describe'");
  }
  // Puts both receiver styles on one object, the class first. That order fixes the order of the
  // answers, and Bowl's script also creates the got table that Basket's functions append to.
  engine::SceneObject* bowlAndBasket() {
    LuaComponent* bowl = attach("Bowl", "Game/Bowl");
    engine::SceneObject* go = bowl->sceneObject();
    // The object is already active, so waking is suspended again to set the second component's
    // path in time.
    engine().SuspendAwake();
    go->AddComponent<LuaBehaviour>()->luaPath = "Game/Basket";
    engine().ResumeAwake({go});
    step();
    return go;
  }
  std::string got() { return eval("table.concat(got, ' ')").asString(); }
};

TEST_F(NamedMessageTest, ClassAndModuleReceiversGetTheArgumentAsScriptsSeeIt) {
  engine::SceneObject* go = bowlAndBasket();
  engine::SceneObject* apple = engine::SceneObject::Create("Apple");
  struct Case {
    const char* name;
    Value arg;
    const char* seen;
  };
  // The class handler takes the argument after self and the module function takes it first, yet
  // both must describe it alike. Objects must arrive as usable handles, also inside a list, which
  // describe shows by calling GetName on them.
  const Case cases[] = {
      {"nil", Value(), "nil nil"},
      {"number", Value(2.5), "number 2.5"},
      {"string", Value("apple"), "string apple"},
      {"bool", Value(true), "boolean true"},
      {"scene object", Value(engine::ObjectRef{apple->id()}), "go Apple"},
      {"vector", Value(engine::Vector2{1, 2}), "v(1,2)"},
      {"array of objects", Value(engine::ValueList{Value(engine::ObjectRef{apple->id()}), Value(engine::ObjectRef{go->id()})}),
       "[go Apple,go Bowl]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LuaManager::Instance()->DoLuaString("got = {}");
    // SendMessage returns the number of receivers that had a handler, here the bowl and the
    // basket.
    EXPECT_EQ(go->SendMessage("OnDrop", c.arg), 2);
    EXPECT_EQ(got(), std::string("bowl:") + c.seen + " basket:" + c.seen);
  }
  // From a script too, through the object's own SendMessage.
  LuaManager::Instance()->DoLuaString("got = {} sent = Engine.SceneObject.Find('Bowl'):SendMessage('OnDrop', 'pear')");
  EXPECT_EQ(got(), "bowl:string pear basket:string pear");
  EXPECT_EQ(eval("sent"), 2);
}

TEST_F(NamedMessageTest, AMissingReceiverIsSilentAndAFailingOneDoesNotStopTheOthers) {
  engine::SceneObject* go = bowlAndBasket();
  EXPECT_EQ(go->SendMessage("OnHoverOut"), 0);
  EXPECT_FALSE(logs.containsAt(LogLevel::Warning, "OnHoverOut"));
  EXPECT_FALSE(logs.containsAt(LogLevel::Exception, ""));
  // The bowl's handler raises but still counts as a receiver, so the result is 2 although only the
  // basket records anything.
  EXPECT_EQ(go->SendMessage("OnBroken"), 2);
  EXPECT_EQ(got(), "basket:broken");
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "the bowl cracked"));
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "stack traceback"));
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "Game/Bowl"));
}

TEST_F(NamedMessageTest, ReceiversStopWithTheirComponentOrTheHost) {
  engine::SceneObject* go = bowlAndBasket();
  engine::DestroyImmediate(go->GetComponent<LuaComponent>());
  // With the class component gone, only the module receiver is left to count. The got table is a
  // Lua global and outlives the component whose script made it.
  EXPECT_EQ(go->SendMessage("OnDrop", Value(1)), 1);
  EXPECT_EQ(got(), "basket:number 1");
  engine::DestroyImmediate(LuaManager::Instance()->sceneObject());
  // Without a host there is nothing to call, and sending must not start a new one. got() is not
  // used after this point because eval goes through Instance(), which would.
  EXPECT_EQ(go->SendMessage("OnDrop", Value(1)), 0);
  EXPECT_FALSE(LuaManager::IsInited());
}

// What the getting-started notes tell authors about components made from a script and about
// Time in Main.
TEST_F(LuaComponentTest, FromAScriptItBindsWhenAddedToAnInactiveObjectAndTimeReadsZeroInMain) {
  // Replaces the empty Main from the fixture's set-up, so the build and the first use of the host
  // must come after it.
  write("Comm/Main.lua", R"(
    function Main()
      timeInMain = Time.time + Time.deltaTime + Time.frameCount
      local active = Engine.SceneObject.Create("Active")
      local early = active:AddComponent("LuaComponent")
      early.luaPath = "Game/Recorder"
      local parked = Engine.SceneObject.Create("Parked")
      parked:SetActive(false)
      local late = parked:AddComponent("LuaComponent")
      late.luaPath = "Game/Recorder"
      parked:SetActive(true)
      boundEarly, boundLate = early.luaTable ~= nil, late.luaTable ~= nil
    end)");
  build();
  // This first use starts the host, which runs Main; the evals below only read the globals it
  // left.
  LuaManager::Instance();
  EXPECT_EQ(eval("timeInMain").asInt(), 0);
  EXPECT_FALSE(eval("boundEarly").asBool()) << "bound at AddComponent, before luaPath was set";
  EXPECT_TRUE(eval("boundLate").asBool());
  // Only the parked object's component made an instance: it woke at SetActive(true), with its path
  // already set.
  EXPECT_EQ(eval("created").asInt(), 1);
}
