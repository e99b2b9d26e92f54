/*
 * Exercises the Lua state as its host uses it: calling functions by dotted name, loading files and
 * modules, reading and writing globals, and binding native types. Two ways of failing are told
 * apart: a lookup by the host that finds nothing gives an empty result and a log entry, while a
 * script or chunk that fails throws LuaError. Further tests lock the globals so that plain lookups
 * raise, and switch the loading of precompiled chunks from refused to allowed. The binding test
 * uses registries and states of its own instead of the shared fixture.
 */
#include <filesystem>
#include <fstream>

#include "luabind/LuaError.h"
#include "luabind/LuaFileLoader.h"
#include "luabind/LuaFixture.h"
#include "support/TempDir.h"

namespace luabind_test {
namespace {

class LuaStateTest : public LuaFixture {};

TEST_F(LuaStateTest, CallsGlobalAndDottedFunctions) {
  lua.DoString("function Sum(a, b) return a + b, 'sum' end  Shop = {Price = function(n) return n * 3 end}");
  // Both return values come back in order: 2 + 5 = 7, then "sum".
  auto sum = lua.CallFunction("Sum", {2, 5});
  ASSERT_TRUE(sum.has_value());
  EXPECT_EQ(*sum, (std::vector<Value>{7, "sum"}));
  EXPECT_EQ(lua.CallFunction("Shop.Price", {4})->at(0), 12);
  engine::LogCapture logs;
  EXPECT_FALSE(lua.CallFunction("Shop.Missing").has_value());
  // The path already breaks at its first name, `Nowhere`; this is still an empty result, not an
  // exception from indexing nil.
  EXPECT_FALSE(lua.CallFunction("Nowhere.Deep.Name").has_value());
  EXPECT_TRUE(logs.contains("Shop.Missing"));
  lua.DoString("function Boom() error('boom') end");
  // The function exists and raises, so the error reaches the caller as an exception, unlike the
  // missing names above.
  EXPECT_THROW(lua.CallFunction("Boom"), luabind::LuaError);
  EXPECT_THROW(lua.DoString("this is not lua"), luabind::LuaError);
}

TEST_F(LuaStateTest, FilesAndRequireGoThroughTheStatesLoader) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path("ui/panels"));
  std::ofstream(dir.path("ui/panels/shop.lua")) << "return {price = 3}";
  // Counts its own runs. "boot" and "boot.lua" name the same file, and DoFile runs it each time
  // instead of caching it, hence 2.
  std::ofstream(dir.path("boot.lua")) << "booted = (booted or 0) + 1";
  luabind::LuaFileLoader loader;
  loader.AddSearchPath(dir.root());
  lua.SetLoader(&loader);
  lua.DoFile("boot");
  lua.DoFile("boot.lua");
  EXPECT_EQ(eval("booted"), 2);
  // Dots in a module name become directory separators, so this finds ui/panels/shop.lua; the
  // host's Require below uses slashes for the same module.
  EXPECT_EQ(eval("require('ui.panels.shop').price"), 3);
  auto shop = lua.Require("ui/panels/shop");
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->Get("price"), 3);
  EXPECT_THROW(lua.DoFile("missing"), luabind::LuaError);
  EXPECT_NE(failure("require 'missing.module'").find("no file 'missing/module'"), std::string::npos);
  // The loader is a local that ends with this test body, while `lua` belongs to the fixture and
  // lives on, so the pointer is taken back first.
  lua.SetLoader(nullptr);
}

}  // namespace
}  // namespace luabind_test

namespace luabind_test {
namespace {

class LockedGlobalsTest : public LuaFixture {
 protected:
  void SetUp() override {
    LuaFixture::SetUp();
    // _G is locked last, since the assignment to Shop would otherwise raise. Level 2 puts the
    // blame on the code that touched the global, not on the metamethod.
    lua.DoString(R"(
      Shop = setmetatable({}, {__index = function(_, k) error('no shop field ' .. k) end,
                               __newindex = function(_, k) error('shop is read-only') end})
      setmetatable(_G, {__index = function(_, k) error('undeclared global ' .. k, 2) end,
                        __newindex = function(_, k) error('cannot declare ' .. k, 2) end})
    )");
  }
};

// A script that locks its globals makes every host lookup raise inside Lua; the host reports it
// and carries on instead of the process ending in a Lua panic.
TEST_F(LockedGlobalsTest, HostLookupsAndWritesRunProtected) {
  engine::LogCapture logs;
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* message;
  };
  // A row with a message is a lookup that logs the error and returns null or empty. A row with
  // nullptr throws LuaError instead, and its lambda checks that itself.
  const Case cases[] = {
      {"GetFunction", [&] { EXPECT_EQ(lua.GetFunction("Main"), nullptr); }, "undeclared global Main"},
      {"GetTable", [&] { EXPECT_EQ(lua.GetTable("Shop.Items"), nullptr); }, "no shop field Items"},
      {"CallFunction", [&] { EXPECT_FALSE(lua.CallFunction("OnLevelWasLoaded").has_value()); },
       "undeclared global OnLevelWasLoaded"},
      {"GetGlobal", [&] { EXPECT_THROW(lua.GetGlobal("Missing"), luabind::LuaError); }, nullptr},
      {"SetGlobal", [&] { EXPECT_THROW(lua.SetGlobal("Fresh", 1), luabind::LuaError); }, nullptr},
      {"LuaTable::Get", [&] { EXPECT_THROW(lua.GetTable("Shop")->Get("price"), luabind::LuaError); },
       nullptr},
      {"LuaTable::Set", [&] { EXPECT_THROW(lua.GetTable("Shop")->Set("price", 2), luabind::LuaError); },
       nullptr},
      {"LuaTable::GetFunction",
       [&] { EXPECT_THROW(lua.GetTable("Shop")->GetFunction("Buy"), luabind::LuaError); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.run();
    if (c.message) {
      EXPECT_TRUE(logs.containsAt(LogLevel::Exception, c.message));
    }
    // Each path must leave the Lua stack empty, including those that end in an exception; a
    // leftover value would shift what later rows see.
    EXPECT_EQ(lua_gettop(lua.L()), 0);
  }
  EXPECT_TRUE(logs.contains("stack traceback"));
  // Declared globals are still reached through the lock.
  lua.DoString("rawset(_G, 'Main', function() return 'ran' end)");
  // rawset bypassed the __newindex lock, and since Main now exists in _G, looking it up no longer
  // triggers __index.
  EXPECT_EQ(lua.CallFunction("Main")->at(0), "ran");
}

TEST_F(LuaStateTest, ChunksAreSourceTextOnly) {
  // The dumped function arrives as a std::string of raw bytes, which is used below as a chunk, as
  // a file's content and as a Lua global.
  std::string bytecode = lua.DoString("return string.dump(function() return 7 end)").at(0).asString();
  try {
    lua.DoString(bytecode, "=dumped");
    ADD_FAILURE() << "a precompiled chunk was run";
  } catch (const luabind::LuaError& e) {
    EXPECT_NE(std::string(e.what()).find("binary"), std::string::npos) << e.what();
  }
  testing_support::TempDir dir;
  // Binary mode keeps the platform from translating line endings inside the bytecode.
  std::ofstream(dir.path("dumped.luac"), std::ios::binary) << bytecode;
  std::ofstream(dir.path("plain.lua")) << "return 6";
  lua.SetGlobal("code", bytecode);
  lua.SetGlobal("dumped", dir.path("dumped.luac"));
  lua.SetGlobal("plain", dir.path("plain.lua"));
  struct Case {
    const char* refused;  // raises "wrong mode" while precompiled chunks are refused
    const char* allowed;  // runs the chunk once they are allowed
  };
  // loadstring, load and loadfile return nil and a message instead of raising, so assert turns
  // that into an error failure() can catch; dofile raises by itself.
  const Case cases[] = {
      {"assert(loadstring(code))", "loadstring(code)()"},
      {"assert(load(code, 'x', 'b'))", "load(code, 'x', 'b')()"},
      {"assert(load(code))", "load(code)()"},
      {"assert(loadfile(dumped))", "loadfile(dumped)()"},
      {"assert(loadfile(dumped, 'b'))", "loadfile(dumped, 'b')()"},
      {"dofile(dumped)", "dofile(dumped)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    std::string error = failure(c.refused);
    EXPECT_NE(error.find("wrong mode"), std::string::npos) << error;
  }
  // Source text still loads.
  EXPECT_EQ(eval("loadstring('return 6')()"), 6);
  EXPECT_EQ(eval("loadfile(plain)()"), 6);
  EXPECT_EQ(eval("dofile(plain)"), 6);
  EXPECT_NE(failure("dofile(plain .. '.missing')").find("cannot open"), std::string::npos);
  // loadfile reports a missing file through its second result, which select(2, ...) picks out.
  EXPECT_EQ(eval("select(2, loadfile(plain .. '.missing')):find('cannot open') ~= nil"), true);
  // The switch applies to the state from here on, so the refusals had to be checked first. The
  // same bytes now run in each row and return 7.
  lua.SetBytecodeAllowed(true);
  EXPECT_EQ(lua.DoString(bytecode, "=dumped").at(0), 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allowed);
    EXPECT_EQ(eval(c.allowed), 7);
  }
}

TEST_F(LuaStateTest, PrintGoesToTheLog) {
  engine::LogCapture logs;
  // The arguments are joined with tabs, and nil and true are written as words, as Lua's own print
  // does.
  lua.DoString("print('hello', 3, nil, true)");
  EXPECT_TRUE(logs.containsAt(LogLevel::Info, "hello\t3\tnil\ttrue"));
}

}  // namespace
}  // namespace luabind_test

namespace luabind_test {
namespace {

// Neither Unnamed nor UnnamedMode is in the first registry. Holder names them as a return type,
// inside a vector of pointers and as an enum parameter, so the check has to look into containers
// too.
struct Unnamed {};
enum class UnnamedMode { A, B };
struct Holder {
  std::shared_ptr<Unnamed> Make() { return nullptr; }
  void Take(std::vector<std::shared_ptr<Unnamed>>) {}
  void Pick(UnnamedMode) {}
};

// A native type with no script name would reach scripts as nil: binding refuses it up front.
TEST(LuaStateBindTest, UnregisteredTypesAreRefusedAtRegistration) {
  engine::Registry registry;
  registry.cls<Holder>("Test.Holder")
      .method("Make", &Holder::Make)
      .method("Take", &Holder::Take)
      .method("Pick", &Holder::Pick);
  luabind::LuaState lua;
  try {
    // The one exception has to name all three methods, so binding cannot stop at the first type it
    // fails to resolve.
    lua.BindAll(registry);
    ADD_FAILURE() << "bound a class naming an unregistered type";
  } catch (const luabind::LuaError& e) {
    EXPECT_NE(std::string(e.what()).find("Test.Holder.Make"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Test.Holder.Take"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Test.Holder.Pick"), std::string::npos) << e.what();
  }
  // The same Holder binds once both types have script names. A new registry and a new state keep
  // the refused attempt from affecting the result.
  engine::Registry complete;
  complete.enumeration<UnnamedMode>("Test.Mode", {{"A", 0}, {"B", 1}});
  complete.cls<Unnamed>("Test.Unnamed");
  complete.cls<Holder>("Test.Holder")
      .method("Make", &Holder::Make)
      .method("Take", &Holder::Take)
      .method("Pick", &Holder::Pick);
  luabind::LuaState named;
  EXPECT_NO_THROW(named.BindAll(complete));
}

}  // namespace
}  // namespace luabind_test
