// An engine whose application package holds script bundles built from Lua sources that a test
// writes: package folder S, content store P.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/LuaBundleBuilder.h"
#include "luahost/LuaManager.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/Succeeded.h"
#include "support/TempDir.h"

namespace testing_support {

class LuaHostTest : public EngineTest {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    engine().application().paths().Set({dir.path("S"), dir.path("P"), dir.path("cache"), dir.path("data")});
    for (auto* folder : {"S", "P", "cache"}) fs::create_directories(dir.path(folder));
  }
  void TearDown() override {
    if (sprout::LuaManager::IsInited()) engine::DestroyImmediate(sprout::LuaManager::Instance()->sceneObject());
    EngineTest::TearDown();
  }

  void write(const std::string& relative, const std::string& text) {
    std::filesystem::path path = std::filesystem::path(dir.path("src")) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // Packs the written sources into the package's script bundles, broken ones too: the tests meet
  // them as a device would meet a bundle made by another tool.
  void build(const std::string& out = "S/lua") {
    ASSERT_TRUE(Succeeded(
        sprout::LuaBundleBuilder::Build(dir.path("src"), dir.path(out), sprout::LuaBundleBuilder::Check::None)));
  }
  engine::Value eval(const std::string& expression) {
    auto out = sprout::LuaManager::Instance()->DoLuaString("return " + expression);
    return out.empty() ? engine::Value() : out[0];
  }

  TempDir dir;
  engine::LogCapture logs;
};

}  // namespace testing_support
