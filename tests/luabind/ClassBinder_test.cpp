/*
 * Runs small Lua chunks against bound native classes and compares what the script sees with what
 * C++ holds. The first group works on the gauge and probe objects of LuaFixture; the second fills
 * a registry of its own with Probe, BigProbe and Tag and puts its objects into Lua as references
 * by id. In both, eval turns a Lua expression into an engine::Value, and failure returns the
 * message of a chunk that has to raise. Many tests are tables of such chunks, with error texts
 * matched as substrings.
 */
#include "luabind/LuaFixture.h"

#include <vector>

#include "engine/EngineTypes.h"
#include "luabind/LuaBindTypes.h"
#include "luabind/LuaLooper.h"
#include "luabind/LuaState.h"

namespace luabind_test {
namespace {

class ClassBinderTest : public LuaFixture {};

// Each expression is evaluated in Lua and its result compared as a Value, so a case checks both
// the conversion of the arguments and that of the result. Describe('ab') gives "abab" because the
// omitted count defaults to 2.
TEST_F(ClassBinderTest, BoundMembersBehaveAsDeclared) {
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

// The values are written by the script and then read from the C++ side, which shows that they
// reached the native object and not just a Lua table. The enum is assigned by its name, and the
// vector is multiplied in Lua first: (1, 2, 3) * 2 = (2, 4, 6).
TEST_F(ClassBinderTest, WritesReachNativeMembers) {
  lua.DoString(R"(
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
  // The static member is also read back through the class table, so both directions refer to the
  // same native variable.
  EXPECT_EQ(eval("Test.Gauge.created"), 9);
}

// A wrong call has to tell the script's author what to change: the type that was expected, the ':'
// that is missing, or the names an enum accepts.
TEST_F(ClassBinderTest, MisuseRaisesClearLuaErrors) {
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
      {"probe:GetTransform().localPosition = Vector2.New(1, 2)", "expected Vector3, got Vector2"},
      {"probe:GetTransform().localPosition = Color.New(1, 2, 3, 4)", "got Color"},
      {"probe:GetTransform().localPosition = {x = 1}", "got table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunk);
    // The streamed text is evaluated only when the check fails, and it then runs the chunk a
    // second time.
    EXPECT_NE(failure(c.chunk).find(c.message), std::string::npos) << failure(c.chunk);
  }
}

// Natives answer on the stack of the thread that called them: a coroutine's answers are its own,
// before and after it first waits, and the state closes cleanly afterwards.
TEST_F(ClassBinderTest, EveryMemberKindAnswersAlikeInsideACoroutine) {
  // The looper connects the Lua state to the engine's frames, so that the coroutine below can be
  // resumed after coroutine.step(1).
  object->AddComponent<luabind::LuaLooper>()->SetState(luaState);
  lua.DoString("held = {name = 'held'} function heldFn(x) return x + 1 end");
  // The memo refers to the Lua table itself, so reading it back must give the identical table; the
  // cases compare it with == against held.
  gauge->memo = engine::AssetRef::Of(lua.GetTable("held"));
  struct Case {
    const char* expression;
    Value expected;
  };
  // Every expression runs 81 times on the same gauge: once on the main thread and 40 times on each
  // side of the wait. A case must therefore leave intact what the others expect, which is why the
  // one that writes 2.5 to level puts 1.5 back.
  const Case cases[] = {
      {"gauge.level", 1.5},  // field get
      {"(function() gauge.level = 2.5 local v = gauge.level gauge.level = 1.5 return v end)()", 2.5},
      {"(function() gauge.ticks = 4 return gauge.ticks end)()", 4},             // property
      {"gauge:Describe('ab')", "abab"},                                         // method result
      {"Test.Gauge.Twice(21)", 42},                                             // static method
      {"select(2, gauge:Add(1, 2), gauge:Add(3, 4), Test.Gauge.Twice(1))", 7},  // several results
      {"gauge.memo == held", true},                                             // held table
      {"gauge.memo.name", "held"},
      {"#gauge:Memos(3) == 3 and gauge:Memos(3)[3] == held", true},  // list of held tables
      {"(function() gauge.handler = heldFn return gauge.handler == heldFn end)()", true},  // held function
      {"(function() gauge.onTick = heldFn return gauge:Fire(2) end)()", 3},  // native calls back
      {"probe:GetComponent('Test.Gauge') == gauge", true},
  };
  // The expressions become an array of Lua functions, the first being "function() return
  // gauge.level end", so that the main thread and the coroutine run the same compiled code.
  std::string list = "probes = {";
  for (const auto& c : cases) list += std::string("function() return ") + c.expression + " end,\n";
  lua.DoString(list + "}");
  // Each run overwrites the slots of the table it is given, so what remains is the last round's
  // answer. Assigning to into[i] also keeps just the first result: the select case yields 7 and 2,
  // and 7 is stored.
  lua.DoString(R"(
    local function run(into) for i, probe in ipairs(probes) do into[i] = probe() end end
    atMain, beforeWait, afterWait = {}, {}, {}
    run(atMain)
    coroutine.start(function()
      for _ = 1, 40 do run(beforeWait) end  -- enough to overrun a stack that is not the caller's
      coroutine.step(1)
      for _ = 1, 40 do run(afterWait) end
    end)
  )");
  // Without these steps the coroutine would stay at its wait and afterWait would remain empty.
  step(3);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].expression);
    for (const char* where : {"atMain", "beforeWait", "afterWait"}) {
      SCOPED_TRACE(where);
      // Lua arrays start at 1, so case i is found at index i + 1.
      EXPECT_EQ(eval(std::string(where) + "[" + std::to_string(i + 1) + "]"), cases[i].expected);
    }
  }
  // The gauge still refers to Lua values at this point, the table in memo and heldFn in handler
  // and onTick, so closing is tried while native code holds on to them.
  lua.Dispose();
  EXPECT_FALSE(lua.isOpen());
}

// Destroying the scene object takes its gauge component with it, while the Lua globals go on
// holding both handles. Using a member through such a handle raises an error, but IsNull and
// tostring still answer.
TEST_F(ClassBinderTest, DestroyedObjectsReadAsNullAndCallsFail) {
  lua.DoString("held = gauge; heldObject = probe");
  engine::DestroyImmediate(object);
  EXPECT_EQ(eval("Engine.IsNull(held)"), true);
  EXPECT_EQ(eval("Engine.IsNull(heldObject)"), true);
  // Lua finds a userdata and nil unequal by their types alone, without asking a metamethod, so a
  // script has to use Engine.IsNull to detect a destroyed object.
  EXPECT_EQ(eval("held == nil"), false);
  EXPECT_NE(failure("held:Add(1, 2)").find("destroyed"), std::string::npos);
  EXPECT_NE(failure("return held.level").find("destroyed"), std::string::npos);
  EXPECT_NE(failure("heldObject:SetActive(false)").find("destroyed"), std::string::npos);
  EXPECT_EQ(eval("tostring(held)"), "Test.Gauge: null (destroyed)");
}

}  // namespace
}  // namespace luabind_test

// The binder as scripts meet it, through a registry the test builds for itself.
namespace {

using engine::Value;

// The numbers leave a gap, so an enumerator's position cannot be mistaken for its value.
enum class Tint { Red = 1, Blue = 4 };

// Offers the binder one member for each kind of crossing: an enum, an object pointer, a static,
// strings by value and by reference, a vector, and a list.
class Probe : public engine::Component {
 public:
  Tint tint = Tint::Red;
  engine::Transform* target = nullptr;
  // Shared by the whole process and not reset by the fixture, so a test that changes it has to
  // restore 3.
  static inline int limit = 3;

  int Sum(int a, int b) { return a + b; }
  const std::string& Name() const { return sceneObject()->name(); }
  std::string Repeat(std::string text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
  }
  bool Flip(bool b) { return !b; }
  Tint Next(Tint t) { return t == Tint::Red ? Tint::Blue : Tint::Red; }
  engine::Vector3 Double(engine::Vector3 v) { return v * 2.0f; }
  // Declared to return Probe*, though the tests call it on a BigProbe; the script should still see
  // the derived class.
  Probe* Self() { return this; }
  engine::Transform* Target() { return target; }
  int Count(std::vector<int> list, int extra) { return static_cast<int>(list.size()) + extra; }
  static double Scale(double a, double b) { return a * b; }
  std::string typeName() const override { return "Probe"; }
};

// Adds no members of its own, so whatever a script finds on it beyond its type name must come from
// a base.
class BigProbe : public Probe {
 public:
  std::string typeName() const override { return "BigProbe"; }
};

// Two constructors, the second with optional arguments: chosen by the kinds of the arguments.
struct Tag {
  Tag() = default;
  Tag(std::string n, Tint t, bool on) : name(std::move(n)), tint(t), on(on) {}
  std::string name = "none";
  Tint tint = Tint::Red;
  bool on = false;
  std::string Describe() const {
    return name + ":" + std::to_string(static_cast<int>(tint)) + ":" + (on ? "on" : "off");
  }
  static std::string Times(std::string text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
  }
};

// Gives each test a fresh registry and a Lua state bound from it. The base receives only a
// reference in the initializer, since members are constructed after bases; the constructor body
// then fills the registry before SetUp runs.
class ClassBinderRegistryTest : public testing_support::ScriptTest<> {
 protected:
  ClassBinderRegistryTest() : ScriptTest(registry) {
    // Probe has engine::Component as its base and uses Transform and Vector3 in its members, so
    // the engine types belong in this same registry.
    engine::RegisterEngineTypes(registry);
    luabind::RegisterLuaBindTypes(registry);
    registry.enumeration<Tint>("Test.Tint", {{"Red", 1}, {"Blue", 4}});
    // Defaults belong to the last parameters: with {2}, Repeat('ab') runs as Repeat('ab', 2) and
    // gives "abab".
    registry.cls<Probe>("Test.Probe")
        .base<engine::Component>()
        .field("tint", &Probe::tint)
        .field("target", &Probe::target)
        .staticField("limit", &Probe::limit)
        .method("Sum", &Probe::Sum)
        .method("Name", &Probe::Name)
        .method("Repeat", &Probe::Repeat, engine::Defaults{2})
        .method("Flip", &Probe::Flip)
        .method("Next", &Probe::Next)
        .method("Double", &Probe::Double)
        .method("Self", &Probe::Self)
        .method("Target", &Probe::Target)
        .method("Count", &Probe::Count)
        .staticMethod("Scale", &Probe::Scale);
    registry.cls<BigProbe>("Test.BigProbe").base<Probe>();
    // Two constructors share the name New. The defaults of the second cover tint and on, and 4 is
    // Blue's number, so New('t', nil, nil) describes itself as "t:4:on".
    registry.cls<Tag>("Test.Tag")
        .constructor<>()
        .constructor<std::string, Tint, bool>(engine::Defaults{Value(4), Value(true)})
        .method("Describe", &Tag::Describe)
        .staticMethod("Times", &Tag::Times, engine::Defaults{2});
  }
  // The base's SetUp comes first because the globals below need its Lua state. Note that root, kid
  // and gone are transforms in Lua, although kid and gone are scene objects in C++; goneObject is
  // the scene object itself.
  void SetUp() override {
    ScriptTest::SetUp();
    auto* root = engine::SceneObject::Create("root");
    kid = engine::SceneObject::Create("kid");
    // kid starts with a parent so that a test can tell whether a rejected SetParent left it in
    // place.
    kid->transform()->SetParent(root->transform(), true);
    gone = engine::SceneObject::Create("gone");
    probe = engine::SceneObject::Create("probe")->AddComponent<BigProbe>();
    lua.SetGlobal("root", engine::ObjectRef{root->transform()->id()});
    lua.SetGlobal("kid", engine::ObjectRef{kid->transform()->id()});
    lua.SetGlobal("goneObject", engine::ObjectRef{gone->id()});
    lua.SetGlobal("gone", engine::ObjectRef{gone->transform()->id()});
    lua.SetGlobal("probe", engine::ObjectRef{probe->id()});
  }

  // The message of a chunk that must raise, run as a chunk named "case".
  std::string failure(const std::string& chunk) {
    // Passing the source as a global avoids quoting it, so a chunk may contain quotes and line
    // breaks.
    lua.SetGlobal("caseSource", chunk);
    // The leading '=' makes Lua use the name as it stands, so positions read "case:3:". A chunk
    // that does not compile also ends as a failure, since loadstring returns nil and pcall cannot
    // call that, but the message is then about calling a nil value.
    auto out =
        lua.DoString("local ok, err = pcall(loadstring(caseSource, '=case')) return ok, tostring(err)");
    EXPECT_FALSE(out.at(0).asBool()) << chunk;
    return out.at(1).asString();
  }

  engine::Registry registry;
  engine::SceneObject* kid = nullptr;
  engine::SceneObject* gone = nullptr;
  BigProbe* probe = nullptr;
};

// Covers conversions in both directions. Sum(2.9, 1) is 3 because 2.9 becomes 2, and enums come
// back as numbers, so Next('Blue') is 1. A nil for a required string reads as empty, while a nil
// for an optional argument selects its default.
TEST_F(ClassBinderRegistryTest, TypedMembersCrossEveryKind) {
  struct Case {
    const char* expression;
    Value expected;
  };
  const Case cases[] = {
      {"probe:Sum(2, 40)", 42},
      {"probe:Sum(2.9, 1)", 3},  // ints truncate, as on the engine::Value path
      {"probe:Name()", "probe"},
      {"probe:Repeat('ab')", "abab"},  // default argument
      {"probe:Repeat(7, 3)", "777"},   // a number is accepted as a string
      {"probe:Repeat(nil, 3)", ""},
      {"probe:Repeat('a\\0b', 1) == 'a\\0b'", true},
      {"probe:Flip(false)", true},
      {"probe:Flip(nil)", true},
      {"probe:Next(Test.Tint.Red)", 4},
      {"probe:Next('Blue')", 1},
      {"probe:Double(Vector3.New(1, 2, 3))", engine::Vector3{2, 4, 6}},
      {"probe:Double(Vector3.New(1, 2, 3)).magnitude > 7", true},  // the result has the metatable
      {"probe:Self() == probe", true},
      {"tostring(probe:Self()):match('^[%w.]+')", "Test.BigProbe"},  // most derived class here
      {"probe:Target()", Value()},
      {"probe:Count({1, 2, 3}, 1)", 4},  // a list parameter keeps to the engine::Value path
      {"Test.Probe.Scale(1.5, 4)", 6},
      {"Test.BigProbe.Scale(2, 3)", 6},  // a base's static method through the derived class
      {"Test.Probe.limit", 3},
      {"probe.tint", 1},
      // An explicit nil for an optional argument is the argument left out.
      {"probe:Repeat('ab', nil)", "abab"},
      {"Test.Tag.Times('ab', nil)", "abab"},
      {"Test.Tag.Times('ab')", "abab"},
      {"Test.Tag.New('t', Test.Tint.Red, nil):Describe()", "t:1:on"},
      {"Test.Tag.New('t', nil, nil):Describe()", "t:4:on"},
      {"Test.Tag.New('t', nil, false):Describe()", "t:4:off"},
      {"Test.Tag.New():Describe()", "none:1:off"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(eval(c.expression), c.expected);
  }
  // One chunk writes an object pointer, an enum by name and a static member; the checks below read
  // them in C++.
  lua.DoString("probe.target = kid probe.tint = 'Blue' Test.Probe.limit = 9");
  EXPECT_EQ(probe->target, kid->transform());
  EXPECT_EQ(probe->tint, Tint::Blue);
  EXPECT_EQ(Probe::limit, 9);
  EXPECT_EQ(eval("probe:Target() == kid"), true);
  // The static outlives this test, and the case above that expects 3 would fail if the test ran
  // again in the same process.
  Probe::limit = 3;
}

// A handle to a destroyed object must not pass for nil: SetParent(nil) is a valid call that
// detaches the transform, so a stale handle would silently move kid.
TEST_F(ClassBinderRegistryTest, DestroyedArgumentsRaiseInsteadOfReadingAsNil) {
  lua.DoString("heldGone, heldGoneObject = gone, goneObject");
  // Remembered so that the rejected calls can be shown to have had no effect.
  engine::Transform* parent = kid->transform()->parent();
  engine::DestroyImmediate(gone);
  struct Case {
    const char* chunk;
    const char* message;
  };
  const Case cases[] = {
      {"kid:SetParent(heldGone)", "SetParent: argument 1: the Engine.Transform has been destroyed"},
      {"kid:SetParent(heldGone, false)", "argument 1: the Engine.Transform has been destroyed"},
      {"kid:GetSceneObject():SendMessage('Ping', heldGoneObject)",
       "SendMessage: argument 2: the Engine.SceneObject has been destroyed"},  // an engine::Value parameter
      {"Engine.SceneObject.Destroy(heldGoneObject)", "argument 1: the Engine.SceneObject has been destroyed"},
      {"probe.target = heldGone", "Test.Probe.target: the Engine.Transform has been destroyed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunk);
    std::string message = failure(c.chunk);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
  // The errors were raised before the native members changed anything: kid keeps its parent and
  // target was never assigned.
  EXPECT_EQ(kid->transform()->parent(), parent);
  EXPECT_EQ(probe->target, nullptr);
  lua.DoString("kid:SetParent(nil)");  // nil still means no parent
  EXPECT_EQ(kid->transform()->parent(), nullptr);
}

// Positions count from the first argument after self, so kid:SetParent(5) complains about argument
// 1 and probe:Sum(1) about getting 1 of 2.
TEST_F(ClassBinderRegistryTest, ArgumentErrorsNameThePosition) {
  struct Case {
    const char* chunk;
    const char* message;
  };
  const Case cases[] = {
      {"kid:SetParent(5)", "Engine.Transform.SetParent: argument 1: expected Engine.Transform, got number"},
      {"kid:SetParent(nil, {})", "SetParent: argument 2: expected bool, got table"},
      {"probe:Sum(1, {})", "Test.Probe.Sum: argument 2: expected int, got table"},
      {"Test.Probe.Scale(1, 'x')", "Test.Probe.Scale: argument 2: expected number, got string"},
      {"probe:Next('Green')", "argument 1: expected Test.Tint (Red=1, Blue=4)"},
      {"probe:Double(Vector2.New(1, 2))", "argument 1: expected Vector3, got Vector2"},
      {"probe:Count({1}, {})", "Test.Probe.Count: argument 2: expected int"},  // engine::Value path
      {"probe:Count({'a'}, 1)", "argument 1: expected int"},
      {"probe:Sum(1)", "expected 2 arguments, got 1"},
      {"probe:Repeat()", "expected 1 to 2 arguments, got 0"},
      {"probe.tint = 'Green'", "Test.Probe.tint: expected Test.Tint"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunk);
    std::string message = failure(c.chunk);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

// A mistyped name has to raise instead of yielding nil. The message names the class the script
// used, so a lookup through Test.BigProbe reports that class even though the search includes its
// base.
TEST_F(ClassBinderRegistryTest, EnumsAndClassTablesRaiseOnMissingMembersAndEnumsAreReadOnly) {
  struct Case {
    const char* chunk;
    const char* message;
  };
  const Case cases[] = {
      {"Test.Tint.Red = 2", "Test.Tint is read-only (cannot set 'Red')"},
      {"Test.Tint.Green = 2", "Test.Tint is read-only (cannot set 'Green')"},
      {"return Test.Tint.Green", "Test.Tint has no member 'Green'"},
      {"return Engine.LoadSceneMode.Replace", "Engine.LoadSceneMode has no member 'Replace'"},
      {"return Test.Probe.Nothing", "Test.Probe has no member 'Nothing'"},
      {"return Test.BigProbe.Nothing", "Test.BigProbe has no member 'Nothing'"},
      {"return Engine.SceneObject.Nothing", "Engine.SceneObject has no member 'Nothing'"},
      {"return probe.Nothing", "Test.BigProbe has no member 'Nothing'"},
      {"probe.Nothing = 1", "Test.BigProbe has no writable member 'Nothing'"},
      {"setmetatable(Test.Tint, nil)", "protected metatable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunk);
    std::string message = failure(c.chunk);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
  // The rejected assignment of 2 above left the enumerator at 1.
  EXPECT_EQ(eval("Test.Tint.Red"), 1);
  EXPECT_EQ(eval("Engine.LoadSceneMode.Additive"), 1);
  // Class tables stay open to scripts.
  EXPECT_EQ(eval("(function() Test.Probe.Extra = 5 return Test.Probe.Extra end)()"), 5);
}

// An error raised inside the binder must still carry the position of the script line that caused
// it, for reads, writes and calls alike.
TEST_F(ClassBinderRegistryTest, ErrorsPointAtTheScriptLine) {
  lua.DoString("heldGone = gone");
  engine::DestroyImmediate(gone);
  const char* cases[] = {
      "return probe.Nothing",
      "probe.Nothing = 1",
      "return heldGone.localPosition",
      "heldGone.localPosition = Vector3.New(0, 0, 0)",
      "probe:Sum(1, {})",
      "kid:SetParent(heldGone)",
      "return Test.Tint.Green",
      "return Test.Probe.Nothing",
      "heldGone:GetSiblingIndex()",
  };
  for (const char* chunk : cases) {
    SCOPED_TRACE(chunk);
    std::string message = failure(std::string("local a = 1\n\n") + chunk);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the position.
    EXPECT_EQ(message.rfind("case:3: ", 0), 0u) << message;
  }
}

// The test classes exist in this registry alone, and a lookup in the global one finds them neither
// by name nor by type.
TEST_F(ClassBinderRegistryTest, BindsFromItsOwnRegistry) {
  EXPECT_EQ(engine::Registry::Global().Find("Test.Probe"), nullptr);
  EXPECT_EQ(engine::Registry::Global().Find(typeid(BigProbe)), nullptr);
  const engine::ClassInfo* big = registry.Find("Test.BigProbe");
  ASSERT_NE(big, nullptr);
  ASSERT_NE(big->base(), nullptr);
  // Compared by address: the base link leads to the same ClassInfo that a lookup by name returns.
  EXPECT_EQ(big->base(), registry.Find("Test.Probe"));
  EXPECT_EQ(big->base()->base(), registry.Find("Engine.Component"));
  // BigProbe was registered without methods, so finding Sum means that the search went on to
  // Probe.
  EXPECT_NE(big->FindMethod("Sum"), nullptr);
  // The result type is described with this registry, which supplies the bound name of the
  // Transform class.
  EXPECT_EQ(registry.Find("Test.Probe")->FindMethod("Target")->overloads[0].result.describe(&registry),
            "Engine.Transform");
  // Members of the bases, as found in this registry.
  EXPECT_EQ(eval("probe.enabled"), true);
  // Compares two handles obtained by different routes; they are equal because they stand for the
  // same transform.
  EXPECT_EQ(eval("probe:GetTransform() == probe:GetSceneObject():GetTransform()"), true);
  EXPECT_EQ(eval("probe:GetSceneObject():GetComponent('Test.BigProbe') == probe"), true);
}

}  // namespace
