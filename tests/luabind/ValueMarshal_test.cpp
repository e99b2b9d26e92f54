/*
 * Runs Lua expressions and compares the native values that come out, covering math types, object
 * handles and tables. The cases go through eval, which returns the converted result, while the
 * handle test drives the Lua stack directly to measure memory. Tables convert by their keys, and
 * those that fit neither a list nor a map must raise and leave the stack empty.
 */
#include "luabind/LuaFixture.h"

#include "luabind/LuaError.h"
#include "luabind/ValueMarshal.h"

namespace luabind_test {
namespace {

class ValueMarshalTest : public LuaFixture {};

TEST_F(ValueMarshalTest, ValueTypesCrossByValueWithOperators) {
  struct Case {
    const char* expression;
    Value expected;
  };
  // 3.000001 still differs from 3 as a float, so that case needs a tolerant ==. The rotation case
  // needs it too, as a 90 degree turn about y takes z to x only up to rounding. In the scaling
  // case (1, 2) doubles to (2, 4), and a quarter of that is (0.5, 1).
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
  lua.DoString("local t = probe:GetTransform(); local p = t.localPosition; p.x = 9");
  EXPECT_EQ(object->transform()->localPosition.x, 0);
}

TEST_F(ValueMarshalTest, HandlesRoundTripWithoutGarbage) {
  auto echo = lua.DoString("return function(x) return x end");
  lua.DoString("function Echo(x) return x end");
  auto fn = lua.GetFunction("Echo");
  lua_State* L = lua.L();
  // One trip pushes the function and the handle, calls with one argument and one result, then pops
  // that result, so the stack keeps its height over any number of trips.
  auto roundTrip = [&](int times) {
    for (int i = 0; i < times; ++i) {
      fn->Push();
      luabind::PushObject(L, gauge->id());
      lua_call(L, 1, 1);
      ASSERT_EQ(luabind::ToObjectHandle(L, -1)->id, gauge->id());
      lua_pop(L, 1);
    }
  };
  // The warm-up comes before the first reading, so one-time allocations fall into the baseline.
  roundTrip(1000);
  lua.Collect();
  // LUA_GCCOUNT gives whole kilobytes and LUA_GCCOUNTB the remaining bytes, hence the factor 1024.
  int before = lua_gc(L, LUA_GCCOUNT, 0) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
  roundTrip(1000000);
  lua.Collect();
  int after = lua_gc(L, LUA_GCCOUNT, 0) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
  // 256 bytes over a million trips leaves no room for even one byte kept per trip.
  EXPECT_LE(after - before, 256);
}

}  // namespace
}  // namespace luabind_test

namespace luabind_test {
namespace {

class TableShapeTest : public LuaFixture {};

// A table's keys decide what native code receives: 1..n a list, strings a map.
TEST_F(TableShapeTest, TablesCrossByTheirShape) {
  using engine::ValueList;
  using engine::ValueMap;
  struct Case {
    const char* table;
    Value expected;
  };
  const Case cases[] = {
      {"{level = '3'}", ValueMap{{"level", "3"}}},
      {"{'level', '3'}", ValueList{"level", "3"}},
      {"{}", ValueList{}},
      {"{a = {1, 2}, b = {c = true}}", ValueMap{{"a", ValueList{1, 2}}, {"b", ValueMap{{"c", true}}}}},
      {"{{x = 1}, {x = 2}}", ValueList{ValueMap{{"x", 1}}, ValueMap{{"x", 2}}}},
      {"{['1'] = 'one'}", ValueMap{{"1", "one"}}},  // a string key, even when it looks like a number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(eval(c.table), c.expected);
  }
  // Maps come back to Lua as tables with the same keys.
  lua.SetGlobal("held", ValueMap{{"level", "5"}, {"n", 2}});
  EXPECT_EQ(eval("held.level .. held.n"), "52");
}

TEST_F(TableShapeTest, TablesWithoutANativeShapeAreRefused) {
  // In turn: list and string keys mixed, a boolean key, a fractional key, and an index 3 without 1
  // and 2 before it.
  for (const char* table : {"{1, 2, x = 3}", "{[true] = 1}", "{[1.5] = 1}", "{[3] = 'gap'}"}) {
    SCOPED_TRACE(table);
    EXPECT_THROW(eval(table), luabind::LuaError);
  }
  // The stack is as it was after each refusal.
  EXPECT_EQ(lua_gettop(lua.L()), 0);
}

}  // namespace
}  // namespace luabind_test
