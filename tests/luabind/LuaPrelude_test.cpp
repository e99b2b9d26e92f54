#include "luabind/LuaFixture.h"

#include "luabind/LuaLooper.h"

namespace luabind_test {
namespace {

class LuaPreludeTest : public LuaFixture {};

TEST_F(LuaPreludeTest, LooperRaisesFrameEventsAndStepsCoroutines) {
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

TEST_F(LuaPreludeTest, CoroutineErrorsAreLogged) {
  object->AddComponent<luabind::LuaLooper>()->SetState(lua);
  engine::LogCapture logs;
  lua->DoString("coroutine.start(function() coroutine.step(1); error('co failed') end)");
  step(3);
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "co failed"));
  EXPECT_NE(failure("coroutine.wait(1)").find("inside a coroutine"), std::string::npos);
}

}  // namespace
}  // namespace luabind_test
