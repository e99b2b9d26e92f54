// Test classes bound into a fresh Lua state with a probe object, shared by the binder's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "luabind/LuaBindTypes.h"
#include "support/ScriptFixture.h"

namespace luabind_test {

using engine::LogLevel;
using engine::Value;

// The values are not consecutive, and TestRegistry repeats them by hand as {"Calm", 0}, {"Busy",
// 3}, so a change here must be made there as well.
enum class Mood { Calm = 0, Busy = 3 };

class Gauge : public engine::Component {
 public:
  double level = 1.5;
  int ticks = 0;
  Mood mood = Mood::Calm;
  std::function<int(int)> onTick;
  engine::Value memo;     // a Lua table held natively, set by a test
  engine::Value handler;  // a Lua function held natively, set by a script
  // One counter for the whole process, bound as a static field; unlike `level` or `ticks`, it does
  // not start afresh with each new gauge.
  static inline int created = 0;

  double Add(double a, double b) { return a + b; }
  // `times` is registered with a default of 2, so a script calling gauge:Describe('ab') gets
  // "abab"; a count of zero or less gives an empty string.
  std::string Describe(std::string prefix, int times) const {
    std::string out;
    for (int i = 0; i < times; ++i) out += prefix;
    return out;
  }
  std::string Kind(int) { return "int"; }
  std::string Kind(std::string) { return "string"; }
  // -1 means that no callback is set. The tests rely on it differing from the 0 that a failed or
  // closed Lua callback gives.
  int Fire(int x) { return onTick ? onTick(x) : -1; }
  engine::ValueList Memos(int n) const { return engine::ValueList(static_cast<std::size_t>(n), memo); }
  int getTicks() const { return ticks; }
  void setTicks(int t) { ticks = t; }
  std::string typeName() const override { return "Gauge"; }
  static int Twice(int x) { return 2 * x; }
};

class BigGauge : public Gauge {
 public:
  std::string typeName() const override { return "BigGauge"; }
};

// Not a component and without a default constructor: a script has to pass the int that becomes
// `size`.
struct Bag {
  explicit Bag(int n) : size(n) {}
  int size = 0;
  int Grow(int by) { return size += by; }
};

// These wrappers take the object as their first parameter and give each overload a name of its
// own, so both can be registered as "Kind" without casting member pointers.
inline std::string KindInt(Gauge& g, int x) { return g.Kind(x); }
inline std::string KindString(Gauge& g, std::string s) { return g.Kind(std::move(s)); }

// The tests' own registry: the runtime's classes and the test classes, none of them global.
inline engine::Registry& TestRegistry() {
  // A function-local static, so the fixtures in one process share a single registry; `done` keeps
  // later calls from registering the same types again.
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
      .field("memo", &Gauge::memo)
      .field("handler", &Gauge::handler)
      .property("ticks", &Gauge::getTicks, &Gauge::setTicks)
      .method("Add", &Gauge::Add)
      .method("Describe", &Gauge::Describe, engine::Defaults{2})
      .method("Kind", &KindInt)
      .method("Kind", &KindString)
      .method("Fire", &Gauge::Fire)
      .method("Memos", &Gauge::Memos)
      .staticMethod("Twice", &Gauge::Twice)
      .staticField("created", &Gauge::created);
  // The base is Gauge, registered just above, and the dotted name places the class one level
  // deeper than the others.
  r.cls<BigGauge>("Test.Gauges.BigGauge").base<Gauge>();
  r.cls<Bag>("Test.Bag").constructor<int>().field("size", &Bag::size).method("Grow", &Bag::Grow);
  return r;
}

class LuaFixture : public testing_support::ScriptTest<> {
 protected:
  LuaFixture() : ScriptTest(TestRegistry()) {}
  // The base set-up runs first. The globals then receive references made from ids, not the raw
  // pointers kept below.
  void SetUp() override {
    ScriptTest::SetUp();
    object = engine::SceneObject::Create("probe");
    gauge = object->AddComponent<Gauge>();
    lua.SetGlobal("probe", engine::ObjectRef{object->id()});
    lua.SetGlobal("gauge", engine::ObjectRef{gauge->id()});
  }

  // The error text of a chunk that must fail inside Lua.
  std::string failure(const std::string& chunk) {
    auto out = lua.DoString("local ok, err = pcall(function() " + chunk + " end) return ok, tostring(err)");
    EXPECT_FALSE(out.at(0).asBool()) << chunk;
    return out.at(1).asString();
  }

  // Null until SetUp has run; the fixture never deletes either pointer.
  engine::SceneObject* object = nullptr;
  Gauge* gauge = nullptr;
};

}  // namespace luabind_test
