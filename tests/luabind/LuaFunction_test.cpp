#include "luabind/LuaFixture.h"

#include "luabind/LuaFunction.h"

namespace luabind_test {
namespace {

class LuaFunctionTest : public LuaFixture {};

TEST_F(LuaFunctionTest, StoredCallbacksAreCalledAndInertAfterClose) {
  lua.DoString("gauge.onTick = function(x) return x * 10 end");
  EXPECT_EQ(gauge->Fire(4), 40);
  EXPECT_EQ(eval("gauge:Fire(5)"), 50);  // native -> Lua while inside Lua
  auto callback = gauge->onTick;
  engine::LogCapture logs;
  lua.Dispose();
  EXPECT_EQ(callback(3), 0);
  EXPECT_TRUE(logs.containsAt(LogLevel::Warning, "called after its Lua state was closed"));
  gauge->onTick = nullptr;  // releasing after close is safe too
}

TEST_F(LuaFunctionTest, CallbackErrorsAreLoggedWithTraceback) {
  lua.DoString("gauge.onTick = function(x) error('tick failed') end");
  engine::LogCapture logs;
  EXPECT_EQ(gauge->Fire(1), 0);
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "tick failed"));
  EXPECT_TRUE(logs.contains("stack traceback"));
}

// Methods are looked up at every call (a replaced one is called from the next call on), by the
// name's text: a name in a reused buffer reaches the method it now names. Each argument count
// reaches the same method; a missing method or a non-function is no call and no error.
TEST_F(LuaFunctionTest, CallMethodFindsTheMethodByNameAtEveryCall) {
  lua.DoString(R"(
    local C = {}
    C.__index = C
    function C:Hit(...) self.log = self.log .. "hit" .. select("#", ...) .. ";" end
    function C:Miss() self.log = self.log .. "miss;" end
    thing = setmetatable({log = "", Field = 5}, C)
    Class = C)");
  auto thing = lua.GetTable("thing");
  ASSERT_TRUE(thing);
  const Value args[] = {1, 2, 3, 4};
  std::string name = "Hit";
  for (int count : {0, 1, 2, 4}) EXPECT_TRUE(thing->CallMethod(name.c_str(), args, count));
  name.replace(0, 3, "Mis");
  name += "s";
  EXPECT_TRUE(thing->CallMethod(name.c_str()));
  name = "Hit";
  EXPECT_TRUE(thing->CallMethod(name.c_str(), args, 1));
  lua.DoString("function Class:Hit() self.log = self.log .. 'replaced;' end");
  EXPECT_TRUE(thing->CallMethod("Hit", args, 1));
  lua.DoString("thing.Hit = function(self) self.log = self.log .. 'own;' end");
  EXPECT_TRUE(thing->CallMethod("Hit"));
  EXPECT_TRUE(thing->CallMethod("Absent", args, 2));
  EXPECT_TRUE(thing->CallMethod("Field"));
  EXPECT_EQ(eval("thing.log"), Value("hit0;hit1;hit2;hit4;miss;hit1;replaced;own;"));

  lua.DoString("setmetatable(Class, {__index = function(_, key) error('no ' .. key) end})");
  engine::Status failed = thing->CallMethod("Absent");
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("no Absent"), std::string::npos);
  EXPECT_NE(failed.error().find("stack traceback"), std::string::npos);
}

}  // namespace
}  // namespace luabind_test
