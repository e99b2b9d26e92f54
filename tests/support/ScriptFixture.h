// A Lua state bound to every registered type on top of any engine fixture, for tests that drive
// the bindings as scripts see them.
#pragma once

#include <string>

#include "engine/core/Value.h"
#include "engine/reflect/Registry.h"
#include "luabind/LuaState.h"
#include "support/EngineFixture.h"

namespace testing_support {

template <class Base = EngineTest>
class ScriptTest : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    lua.BindAll(engine::Registry::Global());
    lua.Start();
  }
  // The state goes before the engine it calls into.
  void TearDown() override {
    lua.Dispose();
    Base::TearDown();
  }
  engine::Value eval(const std::string& expression) {
    auto out = lua.DoString("return " + expression);
    return out.empty() ? engine::Value() : out[0];
  }
  luabind::LuaState lua;
};

}  // namespace testing_support
