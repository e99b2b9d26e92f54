// A Lua state bound to a registry's types (every registered type unless the fixture gives its own)
// on top of any engine fixture, for tests that drive the bindings as scripts see them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/reflect/Registry.h"
#include "luabind/LuaState.h"
#include "support/EngineFixture.h"

namespace testing_support {

// One row of a table of evaluations: a Lua expression and the value it must give.
struct Evaluation {
  std::string expression;
  engine::Value expected;
};

template <class Base = EngineTest>
class ScriptTest : public Base {
 protected:
  // `types` is bound in SetUp, so a fixture may pass a registry it fills in its constructor.
  explicit ScriptTest(const engine::Registry& types = engine::Registry::Global()) : types_(types) {}

  void SetUp() override {
    Base::SetUp();
    lua.BindAll(types_);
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
  // Each row in its own trace; a number is compared as an integer, anything else as a value.
  void expectEvaluations(const std::vector<Evaluation>& cases) {
    for (const Evaluation& c : cases) {
      SCOPED_TRACE(c.expression);
      engine::Value got;
      ASSERT_NO_THROW(got = eval(c.expression));
      if (c.expected.isNumber())
        EXPECT_EQ(got.asInt(), c.expected.asInt());
      else
        EXPECT_EQ(got, c.expected);
    }
  }

  // Shared for the components that hold the state they run (LuaLooper).
  std::shared_ptr<luabind::LuaState> luaState = std::make_shared<luabind::LuaState>();
  luabind::LuaState& lua = *luaState;

 private:
  const engine::Registry& types_;
};

}  // namespace testing_support
