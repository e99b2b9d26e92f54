#include "luabind/LuaFixture.h"

#include <filesystem>
#include <fstream>

#include "luabind/LuaError.h"
#include "luabind/LuaFileLoader.h"
#include "support/TempDir.h"

namespace luabind_test {
namespace {

class LuaStateTest : public LuaFixture {};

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

TEST_F(LuaStateTest, FilesAndRequireGoThroughTheStatesLoader) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path("ui/panels"));
  std::ofstream(dir.path("ui/panels/shop.lua")) << "return {price = 3}";
  std::ofstream(dir.path("boot.lua")) << "booted = (booted or 0) + 1";
  luabind::LuaFileLoader loader;
  loader.AddSearchPath(dir.root());
  lua->SetLoader(&loader);
  lua->DoFile("boot");
  lua->DoFile("boot.lua");
  EXPECT_EQ(eval("booted"), 2);
  EXPECT_EQ(eval("require('ui.panels.shop').price"), 3);
  auto shop = lua->Require("ui/panels/shop");
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->Get("price"), 3);
  EXPECT_THROW(lua->DoFile("missing"), luabind::LuaError);
  EXPECT_NE(failure("require 'missing.module'").find("no file 'missing/module'"), std::string::npos);
  lua->SetLoader(nullptr);
}

}  // namespace
}  // namespace luabind_test
