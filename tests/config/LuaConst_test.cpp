#include "config/LuaConst.h"

#include <gtest/gtest.h>

#include "app/Registration.h"
#include "engine/Engine.h"
#include "support/EngineFixture.h"

using namespace sprout;

TEST(LuaConst, FoldersFollowTheRunsRootPaths) {
  app::RegisterAllTypes();
  engine::Engine engine(std::make_unique<engine::ManualClock>());
  engine.application().paths().Set({"/pkg", "/store", "/cache", "/data"});
  EXPECT_EQ(LuaConst::luaDir(), "/data/Lua");
  EXPECT_EQ(LuaConst::luaResDir(), "/store/Android/Lua");
  EXPECT_EQ(LuaConst::zbsDir(), "/store/Android/Lua/mobdebug/");
  EXPECT_EQ(LuaConst::osDir, "Android");
  EXPECT_FALSE(LuaConst::openLuaSocket);
  EXPECT_FALSE(LuaConst::openLuaDebugger);
}
