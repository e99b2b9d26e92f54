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

}  // namespace
}  // namespace luabind_test
