#include "luabind/LuaState.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/reflect/EngineTypes.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "luabind/LuaApiDoc.h"
#include "luabind/LuaBindTypes.h"
#include "luabind/LuaError.h"
#include "luabind/LuaFileLoader.h"
#include "luabind/LuaLooper.h"
#include "luabind/ValueMarshal.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using engine::LogLevel;
using engine::Value;

enum class Mood { Calm = 0, Busy = 3 };

class Gauge : public engine::Component {
 public:
  double level = 1.5;
  int ticks = 0;
  Mood mood = Mood::Calm;
  std::function<int(int)> onTick;
  static inline int created = 0;

  double Add(double a, double b) { return a + b; }
  std::string Describe(std::string prefix, int times) const {
    std::string out;
    for (int i = 0; i < times; ++i) out += prefix;
    return out;
  }
  std::string Kind(int) { return "int"; }
  std::string Kind(std::string) { return "string"; }
  int Fire(int x) { return onTick ? onTick(x) : -1; }
  int getTicks() const { return ticks; }
  void setTicks(int t) { ticks = t; }
  std::string typeName() const override { return "Gauge"; }
  static int Twice(int x) { return 2 * x; }
};

class BigGauge : public Gauge {
 public:
  std::string typeName() const override { return "BigGauge"; }
};

struct Bag {
  explicit Bag(int n) : size(n) {}
  int size = 0;
  int Grow(int by) { return size += by; }
};

std::string KindInt(Gauge& g, int x) { return g.Kind(x); }
std::string KindString(Gauge& g, std::string s) { return g.Kind(std::move(s)); }

// The test's own registry: the runtime's classes and the test classes, none of them global.
engine::Registry& TestRegistry() {
  static engine::Registry r;
  static bool done = false;
  if (done) return r;
  done = true;
  engine::RegisterEngineTypes(r);
  luabind::RegisterLuaBindTypes(r);
  r.enumeration<Mood>("Test.Mood", {{"Calm", 0}, {"Busy", 3}});
  r.cls<Gauge>("Test.Gauge")
      .base<engine::Component>()
      .field("level", &Gauge::level)
      .field("mood", &Gauge::mood)
      .field("onTick", &Gauge::onTick)
      .property("ticks", &Gauge::getTicks, &Gauge::setTicks)
      .method("Add", &Gauge::Add)
      .method("Describe", &Gauge::Describe, engine::Defaults{2})
      .method("Kind", &KindInt)
      .method("Kind", &KindString)
      .method("Fire", &Gauge::Fire)
      .staticMethod("Twice", &Gauge::Twice)
      .staticField("created", &Gauge::created);
  r.cls<BigGauge>("Test.Gauges.BigGauge").base<Gauge>();
  r.cls<Bag>("Test.Bag").constructor<int>().field("size", &Bag::size).method("Grow", &Bag::Grow);
  return r;
}

class LuaStateTest : public testing_support::EngineTest {
 protected:
  LuaStateTest() {
    lua = std::make_shared<luabind::LuaState>();
    lua->BindAll(TestRegistry());
    lua->Start();
    object = engine::SceneObject::Create("probe");
    gauge = object->AddComponent<Gauge>();
    lua->SetGlobal("probe", engine::ObjectRef{object->id()});
    lua->SetGlobal("gauge", engine::ObjectRef{gauge->id()});
  }

  Value eval(const std::string& expression) {
    auto out = lua->DoString("return " + expression);
    return out.empty() ? Value() : out[0];
  }
  // The error text of a chunk that must fail inside Lua.
  std::string failure(const std::string& chunk) {
    auto out = lua->DoString("local ok, err = pcall(function() " + chunk + " end) return ok, tostring(err)");
    EXPECT_FALSE(out.at(0).asBool()) << chunk;
    return out.at(1).asString();
  }

  std::shared_ptr<luabind::LuaState> lua;
  engine::SceneObject* object = nullptr;
  Gauge* gauge = nullptr;
};

TEST_F(LuaStateTest, BoundMembersBehaveAsDeclared) {
  struct Case {
    const char* expression;
    Value expected;
  };
  const Case cases[] = {
      {"gauge:Add(2, 3)", 5},
      {"gauge.level", 1.5},
      {"gauge:Describe('ab')", "abab"},  // default argument
      {"gauge:Describe('ab', 3)", "ababab"},
      {"gauge:Kind(1)", "int"},  // overloads by kind
      {"gauge:Kind('x')", "string"},
      {"Test.Gauge.Twice(21)", 42},               // static method
      {"Test.Mood.Busy", 3},                      // enums are numbers
      {"gauge.enabled", true},                    // inherited property
      {"gauge:GetSceneObject() == probe", true},  // identity
      {"probe:GetComponent('Test.Gauge') == gauge", true},
      {"Engine.IsNull(gauge)", false},
      {"Engine.IsNull(nil)", true},
      {"tostring(probe)", "Engine.SceneObject: probe"},
      {"Test.Bag.New(3):Grow(2)", 5},  // plain class constructor
      {"Test.Bag(4).size", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(eval(c.expression), c.expected);
  }
}

TEST_F(LuaStateTest, WritesReachNativeMembers) {
  lua->DoString(R"(
    gauge.level = 7.25
    gauge.ticks = 4
    gauge.mood = "Busy"
    Test.Gauge.created = 9
    probe:GetTransform().localPosition = Vector3.New(1, 2, 3) * 2
  )");
  EXPECT_EQ(gauge->level, 7.25);
  EXPECT_EQ(gauge->ticks, 4);
  EXPECT_EQ(gauge->mood, Mood::Busy);
  EXPECT_EQ(Gauge::created, 9);
  EXPECT_EQ(object->transform()->localPosition, (engine::Vector3{2, 4, 6}));
  EXPECT_EQ(eval("Test.Gauge.created"), 9);
}

TEST_F(LuaStateTest, MisuseRaisesClearLuaErrors) {
  struct Case {
    const char* chunk;
    const char* message;
  };
  const Case cases[] = {
      {"gauge:Add('a', 1)", "expected number"},
      {"gauge.Add(1, 2)", "call it with ':'"},
      {"gauge:Kind({})", "no overload of Kind"},
      {"gauge.mood = 'Sleepy'", "Calm=0, Busy=3"},
      {"gauge.isActiveAndEnabled = false", "read-only"},
      {"return gauge.nothing", "no member 'nothing'"},
      {"probe.SetActive(probe:GetTransform(), true)", "expected a Engine.SceneObject as self"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunk);
    EXPECT_NE(failure(c.chunk).find(c.message), std::string::npos) << failure(c.chunk);
  }
}

TEST_F(LuaStateTest, DestroyedObjectsReadAsNullAndCallsFail) {
  lua->DoString("held = gauge; heldObject = probe");
  engine::DestroyImmediate(object);
  EXPECT_EQ(eval("Engine.IsNull(held)"), true);
  EXPECT_EQ(eval("Engine.IsNull(heldObject)"), true);
  EXPECT_EQ(eval("held == nil"), false);
  EXPECT_NE(failure("held:Add(1, 2)").find("destroyed"), std::string::npos);
  EXPECT_NE(failure("return held.level").find("destroyed"), std::string::npos);
  EXPECT_NE(failure("heldObject:SetActive(false)").find("destroyed"), std::string::npos);
  EXPECT_EQ(eval("tostring(held)"), "Test.Gauge: null (destroyed)");
}

TEST_F(LuaStateTest, ValueTypesCrossByValueWithOperators) {
  struct Case {
    const char* expression;
    Value expected;
  };
  const Case cases[] = {
      {"Vector3.New(1, 2, 3) + Vector3.New(1, 1, 1)", engine::Vector3{2, 3, 4}},
      {"-Vector2.New(1, -2)", engine::Vector2{-1, 2}},
      {"2 * Vector2.New(1, 2) / 4", engine::Vector2{0.5f, 1}},
      {"Vector3.New(0, 3, 4).magnitude", 5},
      {"Vector3.New(1, 2, 3) == Vector3.New(1, 2, 3.000001)", true},
      {"Quaternion.Euler(0, 90, 0) * Vector3.New(0, 0, 1) == Vector3.New(1, 0, 0)", true},
      {"Color.New(1, 0.5, 0, 1) * 0.5", engine::Color{0.5f, 0.25f, 0, 0.5f}},
      {"Rect.New(1, 2, 3, 4)", engine::Rect{1, 2, 3, 4}},
      {"tostring(Vector2.New(1, 2))", "(1.00, 2.00)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(eval(c.expression), c.expected);
  }
  // A copy read from native code is not a live view.
  lua->DoString("local t = probe:GetTransform(); local p = t.localPosition; p.x = 9");
  EXPECT_EQ(object->transform()->localPosition.x, 0);
}

TEST_F(LuaStateTest, StoredCallbacksAreCalledAndInertAfterClose) {
  lua->DoString("gauge.onTick = function(x) return x * 10 end");
  EXPECT_EQ(gauge->Fire(4), 40);
  EXPECT_EQ(eval("gauge:Fire(5)"), 50);  // native -> Lua while inside Lua
  auto callback = gauge->onTick;
  engine::LogCapture logs;
  lua->Dispose();
  EXPECT_EQ(callback(3), 0);
  EXPECT_TRUE(logs.containsAt(LogLevel::Warning, "called after its Lua state was closed"));
  gauge->onTick = nullptr;  // releasing after close is safe too
}

TEST_F(LuaStateTest, CallbackErrorsAreLoggedWithTraceback) {
  lua->DoString("gauge.onTick = function(x) error('tick failed') end");
  engine::LogCapture logs;
  EXPECT_EQ(gauge->Fire(1), 0);
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "tick failed"));
  EXPECT_TRUE(logs.contains("stack traceback"));
}

TEST_F(LuaStateTest, CallsGlobalAndDottedFunctions) {
  lua->DoString("function Sum(a, b) return a + b, 'sum' end  Shop = {Price = function(n) return n * 3 end}");
  auto sum = lua->CallFunction("Sum", {2, 5});
  ASSERT_TRUE(sum.has_value());
  EXPECT_EQ(*sum, (std::vector<Value>{7, "sum"}));
  EXPECT_EQ(lua->CallFunction("Shop.Price", {4})->at(0), 12);
  engine::LogCapture logs;
  EXPECT_FALSE(lua->CallFunction("Shop.Missing").has_value());
  EXPECT_FALSE(lua->CallFunction("Nowhere.Deep.Name").has_value());
  EXPECT_TRUE(logs.contains("Shop.Missing"));
  lua->DoString("function Boom() error('boom') end");
  EXPECT_THROW(lua->CallFunction("Boom"), luabind::LuaError);
  EXPECT_THROW(lua->DoString("this is not lua"), luabind::LuaError);
}

TEST_F(LuaStateTest, FilesAndRequireGoThroughTheCurrentLoader) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path("ui/panels"));
  std::ofstream(dir.path("ui/panels/shop.lua")) << "return {price = 3}";
  std::ofstream(dir.path("boot.lua")) << "booted = (booted or 0) + 1";
  luabind::LuaFileLoader loader;
  loader.AddSearchPath(dir.root());
  luabind::LuaFileLoader::SetCurrent(&loader);
  lua->DoFile("boot");
  lua->DoFile("boot.lua");
  EXPECT_EQ(eval("booted"), 2);
  EXPECT_EQ(eval("require('ui.panels.shop').price"), 3);
  auto shop = lua->Require("ui/panels/shop");
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->Get("price"), 3);
  EXPECT_THROW(lua->DoFile("missing"), luabind::LuaError);
  EXPECT_NE(failure("require 'missing.module'").find("no file 'missing/module'"), std::string::npos);
  luabind::LuaFileLoader::SetCurrent(nullptr);
}

TEST_F(LuaStateTest, HandlesRoundTripWithoutGarbage) {
  auto echo = lua->DoString("return function(x) return x end");
  lua->DoString("function Echo(x) return x end");
  auto fn = lua->GetFunction("Echo");
  lua_State* L = lua->L();
  auto roundTrip = [&](int times) {
    for (int i = 0; i < times; ++i) {
      fn->Push();
      luabind::PushObject(L, gauge->id());
      lua_call(L, 1, 1);
      ASSERT_EQ(luabind::ToObjectHandle(L, -1)->id, gauge->id());
      lua_pop(L, 1);
    }
  };
  roundTrip(1000);
  lua->Collect();
  int before = lua_gc(L, LUA_GCCOUNT, 0) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
  roundTrip(1000000);
  lua->Collect();
  int after = lua_gc(L, LUA_GCCOUNT, 0) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
  EXPECT_LE(after - before, 256);
}

TEST_F(LuaStateTest, LooperRaisesFrameEventsAndStepsCoroutines) {
  object->AddComponent<luabind::LuaLooper>()->SetState(lua);
  lua->DoString(R"(
    frames, lastDt, late, fixed, log = 0, 0, 0, 0, {}
    UpdateBeat:Add(function(dt, udt) frames = frames + 1; lastDt = udt end)
    UpdateBeat:Add(function() error('handler broke') end)
    LateUpdateBeat:Add(function() late = late + 1 end)
    FixedUpdateBeat:Add(function(fdt) fixed = fixed + 1 end)
    coroutine.start(function()
      log[#log + 1] = 'start'
      coroutine.step(2); log[#log + 1] = 'frames:' .. frames
      coroutine.wait(0.5); log[#log + 1] = 'waited'
      coroutine.waituntil(function() return frames >= 60 end); log[#log + 1] = 'until:' .. frames
      coroutine.waitforendofframe(); log[#log + 1] = 'end'
    end)
  )");
  engine::LogCapture logs;
  step(70, 0.02);
  EXPECT_EQ(eval("frames"), 70);
  EXPECT_EQ(eval("late"), 70);
  EXPECT_GE(eval("fixed").asInt(), 69);
  EXPECT_NEAR(eval("lastDt").asNumber(), 0.02, 1e-9);
  EXPECT_EQ(eval("table.concat(log, ',')"), "start,frames:2,waited,until:60,end");
  EXPECT_EQ(logs.count("handler broke"), 70);  // logged each frame; the loop went on
}

TEST_F(LuaStateTest, CoroutineErrorsAreLogged) {
  object->AddComponent<luabind::LuaLooper>()->SetState(lua);
  engine::LogCapture logs;
  lua->DoString("coroutine.start(function() coroutine.step(1); error('co failed') end)");
  step(3);
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "co failed"));
  EXPECT_NE(failure("coroutine.wait(1)").find("inside a coroutine"), std::string::npos);
}

}  // namespace

namespace {

TEST(LuaApiDocTest, CheckedInReferenceMatchesTheRegistry) {
  app::RegisterAllTypes();
  // Only the application's own registrations: the test types above are not part of the API.
  std::ifstream in(std::string(SPROUT_SOURCE_DIR) + "/docs/LUA_API.md");
  std::stringstream text;
  text << in.rdbuf();
  std::string generated = luabind::GenerateLuaApi(engine::Registry::Global());
  for (const char* section :
       {"### Engine.SceneObject", "### LuaManager", "- `Engine.LoadSceneMode`: Single = 0"}) {
    SCOPED_TRACE(section);
    EXPECT_NE(text.str().find(section), std::string::npos);
    EXPECT_NE(generated.find(section), std::string::npos);
  }
  // Every line of the checked-in file is still generated (regenerate with `sprout lua-api`).
  std::string line;
  while (std::getline(text, line)) EXPECT_NE(generated.find(line), std::string::npos) << line;
}

}  // namespace
