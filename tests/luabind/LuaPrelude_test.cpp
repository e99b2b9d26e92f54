/*
 * Drives the Lua-side helpers frame by frame: the update events, the coroutine waits and the
 * operators of the value types. A LuaLooper component attached to the probe object is given the
 * state, and each step() then advances the frames in which handlers run and waiting coroutines
 * resume. Scripts record what happened in globals that the tests read back afterwards. Errors in
 * handlers and resumed coroutines are looked for in the log, while a wrong direct call is caught
 * through failure().
 */
#include "luabind/LuaFixture.h"

#include "luabind/LuaLooper.h"

namespace luabind_test {
namespace {

class LuaPreludeTest : public LuaFixture {};

TEST_F(LuaPreludeTest, LooperRaisesFrameEventsAndStepsCoroutines) {
  object->AddComponent<luabind::LuaLooper>()->SetState(luaState);
  // The counting handler is added before the failing one. The coroutine's waits fit into the 70
  // frames: 2 frames, then 0.5 s or about 25 frames of 0.02 s, then the frame count reaching 60,
  // then the end of a frame.
  lua.DoString(R"(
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
  // A lower bound, not an equality: fixed updates follow their own time step and need not match
  // the frames one to one.
  EXPECT_GE(eval("fixed").asInt(), 69);
  // `lastDt` holds the handler's second argument, `udt`, despite its name.
  EXPECT_NEAR(eval("lastDt").asNumber(), 0.02, 1e-9);
  EXPECT_EQ(eval("table.concat(log, ',')"), "start,frames:2,waited,until:60,end");
  EXPECT_EQ(logs.count("handler broke"), 70);  // logged each frame; the loop went on
}

TEST_F(LuaPreludeTest, CoroutineErrorsAreLogged) {
  object->AddComponent<luabind::LuaLooper>()->SetState(luaState);
  engine::LogCapture logs;
  lua.DoString("coroutine.start(function() coroutine.step(1); error('co failed') end)");
  step(3);
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "co failed"));
  // failure() runs its chunk outside any coroutine, where a wait has nothing to suspend and must
  // raise.
  EXPECT_NE(failure("coroutine.wait(1)").find("inside a coroutine"), std::string::npos);
}

}  // namespace
}  // namespace luabind_test

namespace luabind_test {
namespace {

class CoroutineWaitTest : public LuaFixture {
 protected:
  // The looper is attached to `object`, which exists only after the base SetUp has run.
  void SetUp() override {
    LuaFixture::SetUp();
    object->AddComponent<luabind::LuaLooper>()->SetState(luaState);
  }
};

// A bad argument fails the coroutine that passed it, at its own line, and no other.
TEST_F(CoroutineWaitTest, BadArgumentsFailAtTheCallOnly) {
  struct Case {
    const char* call;
    const char* message;
  };
  // Numeric strings such as '0.5' are refused although Lua's own arithmetic would convert them. A
  // wait needs its number, while step() may be called with none, as the chunk below does.
  const Case cases[] = {
      {"coroutine.wait()", "coroutine.wait: expected a number, got nil"},
      {"coroutine.wait('0.5')", "coroutine.wait: expected a number, got string"},
      {"coroutine.waitrealtime({})", "coroutine.waitrealtime: expected a number, got table"},
      {"coroutine.step('2')", "coroutine.step: expected a number, got string"},
      {"coroutine.waituntil(true)", "coroutine.waituntil: expected a function, got boolean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    engine::LogCapture logs;
    lua.DoString(std::string("healthy = false\n"
                              "coroutine.start(function() coroutine.wait(0.05); healthy = true end)\n"
                              "coroutine.start(function()\n  coroutine.step()\n  ") +
                      c.call + "\nend)",
                  "=game.lua");
    // Six frames of 0.02 s make 0.12 s, enough for the healthy coroutine's 0.05 s wait to end.
    step(6, 0.02);
    EXPECT_TRUE(logs.containsAt(LogLevel::Exception, c.message));
    EXPECT_TRUE(logs.contains("game.lua:5:"));  // the script's line, not the binder's
    EXPECT_EQ(eval("healthy"), true);
    // The failed coroutine must not stay behind among the waiting ones, nor must the finished one.
    EXPECT_EQ(eval("coroutine.waitingcount()"), 0);
  }
}

// Each wait counts from the frame after the one it began in, whichever helper resumed it.
TEST_F(CoroutineWaitTest, WaitsAreChargedFromTheirOwnStart) {
  // The first coroutine starts each timed wait right after another helper has resumed it, so time
  // left over from the earlier wait would show in the marks. The `started` flag makes the handler,
  // which runs each frame, start its coroutine only once.
  lua.DoString(R"(
    marks = {}
    coroutine.start(function()
      coroutine.step()
      local t0 = Time.time
      coroutine.wait(0.20)
      marks.afterStep = Time.time - t0
      t0 = Time.time
      coroutine.waitrealtime(0.10)
      marks.afterWait = Time.time - t0
    end)
    local started = false
    UpdateBeat:Add(function()
      if started then return end
      started = true
      coroutine.start(function()
        local f0 = Time.frameCount
        coroutine.step()
        marks.stepFrames = Time.frameCount - f0
      end)
    end)
    coroutine.start(function()
      local f0 = Engine.FrameCount()
      coroutine.step()
      marks.mainFrames = Time.frameCount - f0
    end)
  )");
  // 30 frames of 0.02 s give 0.6 s, well over the one step and the 0.20 s and 0.10 s waits that
  // follow it.
  step(30, 0.02);
  EXPECT_GE(eval("marks.afterStep").asNumber(), 0.20 - 1e-6);
  // A wait can end only on a frame, so up to one frame of 0.02 s is added to the 0.20 s; the 1e-6
  // absorbs rounding.
  EXPECT_LT(eval("marks.afterStep").asNumber(), 0.20 + 0.02 + 1e-6);
  EXPECT_GE(eval("marks.afterWait").asNumber(), 0.10 - 1e-6);
  EXPECT_EQ(eval("marks.stepFrames"), 1);  // started inside a frame's update: resumes in the next
  EXPECT_EQ(eval("marks.mainFrames"), 1);
}

TEST_F(CoroutineWaitTest, EventsRefuseNonFunctionsAndReportAnyErrorValue) {
  EXPECT_NE(failure("UpdateBeat:Add(nil)").find("UpdateBeat:Add: expected a function, got nil"), std::string::npos);
  EXPECT_NE(failure("LateUpdateBeat:Add(42)").find("expected a function, got number"), std::string::npos);
  // The refused nil left no entry behind in the event.
  EXPECT_EQ(eval("UpdateBeat:Count()"), 0);
  // Two handlers raise tables, one plain and one with __tostring, so the report has to cope with
  // errors that are not strings. The third is a table with __call, which Add must accept as a
  // function.
  lua.DoString(R"(
    UpdateBeat:Add(function() error({code = 7}) end)
    UpdateBeat:Add(function() error(setmetatable({}, {__tostring = function() return 'shop closed' end})) end)
    UpdateBeat:Add(setmetatable({}, {__call = function() ran = true end}))
  )");
  engine::LogCapture logs;
  step();
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "UpdateBeat: table: "));
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "UpdateBeat: shop closed"));
  // One traceback for each of the two raising handlers; the third still runs after them.
  EXPECT_EQ(logs.count("stack traceback"), 2);
  EXPECT_EQ(eval("ran"), true);
}

TEST_F(LuaPreludeTest, ValueOperatorsNameTheOperatorAndOperandTypes) {
  struct Case {
    const char* expression;
    const char* message;
  };
  // The operands are named in the order written, so `1 - Vector2.New()` gives "number and
  // Engine.Vector2". Some rows have the native value on the right, where Lua takes the operator
  // from the second operand.
  const Case cases[] = {
      {"Vector3.New(1, 2, 3) + 1", "operator + cannot combine Engine.Vector3 and number"},
      {"1 - Vector2.New()", "operator - cannot combine number and Engine.Vector2"},
      {"Vector3.New() * Vector2.New()", "operator * cannot combine Engine.Vector3 and Engine.Vector2"},
      {"Vector4.New() / Vector4.New()", "operator / cannot combine Engine.Vector4 and Engine.Vector4"},
      {"Color.New() + 'red'", "operator + cannot combine Engine.Color and string"},
      {"Quaternion.Identity() * 2", "operator * cannot combine Engine.Quaternion and number"},
      {"'x' * Vector3.New()", "operator * cannot combine string and Engine.Vector3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    std::string error = failure(std::string("return ") + c.expression);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find("chunk\"]:1:"), std::string::npos) << error;  // the caller's line
  }
}

}  // namespace
}  // namespace luabind_test
