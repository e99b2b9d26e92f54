/*
 * Checks calls from native code into Lua, through stored std::function callbacks and through table
 * handles that call a method by name. Scripts build the tables and append to a `log` string, so a
 * single comparison shows which functions ran, in what order and with which arguments. Script
 * errors come back as a logged exception, a failed Status or a call to a failure handler,
 * depending on the route taken. The tests also dispose states while callbacks and handles to them
 * are still held, and such calls must then run nothing.
 */
#include "luabind/LuaFixture.h"

#include "luabind/LuaFunction.h"

#include <string>
#include <vector>

#include "luabind/LuaState.h"

namespace luabind_test {
namespace {

class LuaFunctionTest : public LuaFixture {};

TEST_F(LuaFunctionTest, StoredCallbacksAreCalledAndInertAfterClose) {
  lua.DoString("gauge.onTick = function(x) return x * 10 end");
  EXPECT_EQ(gauge->Fire(4), 40);
  EXPECT_EQ(eval("gauge:Fire(5)"), 50);  // native -> Lua while inside Lua
  // This copy still refers to the Lua function when the state is disposed below, so the call after
  // Dispose goes through a callback whose state is gone.
  auto callback = gauge->onTick;
  engine::LogCapture logs;
  lua.Dispose();
  // An open state would give 30; the closed one gives the int result 0 and a warning.
  EXPECT_EQ(callback(3), 0);
  EXPECT_TRUE(logs.containsAt(LogLevel::Warning, "called after its Lua state was closed"));
  gauge->onTick = nullptr;  // releasing after close is safe too
}

TEST_F(LuaFunctionTest, CallbackErrorsAreLoggedWithTraceback) {
  lua.DoString("gauge.onTick = function(x) error('tick failed') end");
  engine::LogCapture logs;
  // 0 rather than -1: the callback was set and called, but its error left no result to return.
  EXPECT_EQ(gauge->Fire(1), 0);
  EXPECT_TRUE(logs.containsAt(LogLevel::Exception, "tick failed"));
  EXPECT_TRUE(logs.contains("stack traceback"));
}

// Methods are looked up at every call (a replaced one is called from the next call on), by the
// name's text: a name in a reused buffer reaches the method it now names. Each argument count
// reaches the same method; a missing method or a non-function is no call and no error.
TEST_F(LuaFunctionTest, CallMethodFindsTheMethodByNameAtEveryCall) {
  // `Class` is the same table as the local C, kept global so that later chunks can change it.
  // `Hit` records how many arguments it received, not counting self.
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
  // `count` decides how many of the four values are passed on, giving "hit0;hit1;hit2;hit4;".
  for (int count : {0, 1, 2, 4}) EXPECT_TRUE(thing->CallMethod(name.c_str(), args, count));
  // "Hit" becomes "Mis" and then "Miss" within one std::string. A lookup that remembered the
  // pointer instead of the text could still call Hit here.
  name.replace(0, 3, "Mis");
  name += "s";
  EXPECT_TRUE(thing->CallMethod(name.c_str()));
  name = "Hit";
  EXPECT_TRUE(thing->CallMethod(name.c_str(), args, 1));
  lua.DoString("function Class:Hit() self.log = self.log .. 'replaced;' end");
  EXPECT_TRUE(thing->CallMethod("Hit", args, 1));
  // The instance's own field now hides the method on the class, so the next call logs "own;" and
  // not "replaced;".
  lua.DoString("thing.Hit = function(self) self.log = self.log .. 'own;' end");
  EXPECT_TRUE(thing->CallMethod("Hit"));
  // Both calls succeed yet add nothing to the log: one name does not exist and the other holds the
  // number 5.
  EXPECT_TRUE(thing->CallMethod("Absent", args, 2));
  EXPECT_TRUE(thing->CallMethod("Field"));
  EXPECT_EQ(eval("thing.log"), Value("hit0;hit1;hit2;hit4;miss;hit1;replaced;own;"));

  // The lookup goes from `thing` to Class and on to this function, which raises. An error during
  // the lookup is a failure, unlike a method that is simply absent.
  lua.DoString("setmetatable(Class, {__index = function(_, key) error('no ' .. key) end})");
  engine::Status failed = thing->CallMethod("Absent");
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("no Absent"), std::string::npos);
  EXPECT_NE(failed.error().find("stack traceback"), std::string::npos);
}

// Each way Lua's indexing can find (or fail to find) a method, called twice with a replacement in
// between: the second call reaches what the lookup finds then.
TEST_F(LuaFunctionTest, CallMethodLooksUpTheMethodAsLuaIndexingDoes) {
  struct Case {
    const char* what;
    const char* setup;    // makes `thing`
    const char* replace;  // run between the two calls
    const char* log;      // what the calls appended to `log`
    bool found;
    const char* error;  // in the failure of both calls, or null
  };
  // `found` describes the first call only, so a method added between the calls has false although
  // the second call runs it. A raising __index counts as found. The argument is 7, so a method
  // that logs 'own' .. a leaves "own7".
  const Case cases[] = {
      {"on the instance", "thing = {M = function(self, a) log = log .. 'own' .. a end}",
       "thing.M = function(self, a) log = log .. 'new' .. a end", "own7new7", true, nullptr},
      {"on the class", "C = {M = function(self, a) log = log .. 'class' .. a end} C.__index = C thing = setmetatable({}, C)",
       "thing.M = function(self, a) log = log .. 'own' .. a end", "class7own7", true, nullptr},
      {"two levels of __index tables",
       "Base = {M = function(self, a) log = log .. 'base' .. a end} "
       "Mid = setmetatable({}, {__index = Base}) thing = setmetatable({}, {__index = Mid})",
       "function Mid:M(a) log = log .. 'mid' .. a end", "base7mid7", true, nullptr},
      {"an __index function",
       "thing = setmetatable({}, {__index = function(_, key) return function(self, a) log = log .. key .. a end end})",
       "", "M7M7", true, nullptr},
      {"an __index function below a table",
       "Mid = setmetatable({}, {__index = function(_, key) return function(self, a) log = log .. 'fn' .. a end end}) "
       "thing = setmetatable({}, {__index = Mid})",
       "Mid.M = function(self, a) log = log .. 'mid' .. a end", "fn7mid7", true, nullptr},
      {"a raising __index", "thing = setmetatable({}, {__index = function(_, key) error('no ' .. key) end})", "", "",
       true, "no M"},
      {"a raising method", "thing = {M = function() log = log .. 'ran' error('boom') end}", "", "ranran", true, "boom"},
      {"a non-function field", "thing = setmetatable({}, {__index = {M = 5}})", "", "", false, nullptr},
      {"no method", "thing = setmetatable({}, {__index = {}})", "", "", false, nullptr},
      {"an __index that is a string", "thing = setmetatable({}, {__index = 'text'})", "", "", false, nullptr},
      {"a method added between the calls", "thing = {}", "thing.M = function(self, a) log = log .. 'added' .. a end",
       "added7", false, nullptr},
  };
  const Value args[] = {7};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lua.DoString(std::string("log = '' ") + c.setup);
    auto thing = lua.GetTable("thing");
    ASSERT_TRUE(thing);
    bool found = false;
    engine::Status first = thing->CallMethod("M", args, 1, &found);
    // What the first call logged is kept so that the expected text can be split between the two
    // passes of the loop test further down.
    const std::string firstLog = eval("log").asString();
    lua.DoString(c.replace);
    engine::Status second = thing->CallMethod("M", args, 1);
    EXPECT_EQ(eval("log"), Value(c.log));
    EXPECT_EQ(found, c.found);
    for (const engine::Status* called : {&first, &second}) {
      if (!c.error) {
        EXPECT_TRUE(*called);
        continue;
      }
      // Lookup errors and errors raised by the method itself must both carry the script's message
      // and a traceback.
      ASSERT_FALSE(*called);
      EXPECT_NE(called->error().find(c.error), std::string::npos);
      EXPECT_NE(called->error().find("stack traceback"), std::string::npos);
    }

    // The same two calls through the one-call loop of many instances, the thing twice among
    // others: each failure reported on its own, the calls after it still made.
    lua.DoString(std::string("log = '' ") + c.setup + " other = {M = function(self, a) log = log .. '|' end}");
    thing = lua.GetTable("thing");
    auto other = lua.GetTable("other");
    std::vector<std::string> failures;
    auto failed = [&](const std::string& error) { failures.push_back(error); };
    // The list holds raw pointers, so `thing` and `other` must stay alive until both passes are
    // done.
    const std::vector<const luabind::LuaTable*> each = {thing.get(), other.get()};
    // The result stays true even when a method raises; such errors arrive through `failed`.
    EXPECT_TRUE(luabind::LuaTable::CallMethodOnEach(each, "M", args, 1, failed));
    lua.DoString(c.replace);
    EXPECT_TRUE(luabind::LuaTable::CallMethodOnEach(each, "M", args, 1, failed));
    // For "own7new7" the first call logged "own7", which leaves "new7" for the second; with the
    // separators the whole log must read "own7|new7|".
    const std::string secondLog = std::string(c.log).substr(firstLog.size());
    EXPECT_EQ(eval("log"), Value(firstLog + "|" + secondLog + "|"));
    // A raising case fails once in each pass, hence two failures or none.
    ASSERT_EQ(failures.size(), c.error ? 2u : 0u);
    for (const std::string& failure : failures) {
      EXPECT_NE(failure.find(c.error), std::string::npos) << failure;
      EXPECT_NE(failure.find("stack traceback"), std::string::npos) << failure;
    }
  }
}

TEST_F(LuaFunctionTest, CallMethodOnEachTakesUpToTwoArgumentsAndSkipsTablesOfAClosedState) {
  // Each call logs its argument count followed by the arguments joined with commas: "11;" is one
  // argument with the value 1, and "21,2;" is two arguments, 1 and 2.
  lua.DoString("log = '' T = {} T.__index = T function T:M(...) log = log .. select('#', ...) .. table.concat({...}, ',') .. ';' end");
  lua.DoString("a = setmetatable({}, T) b = setmetatable({}, T)");
  auto a = lua.GetTable("a"), b = lua.GetTable("b");
  auto failed = [](const std::string& error) { ADD_FAILURE() << error; };
  const Value args[] = {1, 2, 3};
  for (int count : {0, 1, 2}) EXPECT_TRUE(luabind::LuaTable::CallMethodOnEach({a.get(), b.get()}, "M", args, count, failed));
  EXPECT_EQ(eval("log"), Value("0;0;11;11;21,2;21,2;"));
  // Three arguments are refused through the return value; `failed` must not be called, since it
  // would fail the test.
  EXPECT_FALSE(luabind::LuaTable::CallMethodOnEach({a.get()}, "M", args, 3, failed));
  EXPECT_TRUE(luabind::LuaTable::CallMethodOnEach({}, "M", args, 1, failed));

  // The stale table belongs to a second state, so disposing it leaves `lua` usable. Its method
  // raises if it ever runs, and `failed` would report that.
  luabind::LuaState closed;
  closed.DoString("c = {M = function() error('must not run') end}");
  auto stale = closed.GetTable("c");
  closed.Dispose();
  lua.DoString("log = ''");
  EXPECT_TRUE(luabind::LuaTable::CallMethodOnEach({stale.get(), a.get()}, "M", args, 1, failed));
  // Only `a` has logged: the stale table placed before it was passed over without stopping the
  // loop.
  EXPECT_EQ(eval("log"), Value("11;"));
}

}  // namespace
}  // namespace luabind_test
