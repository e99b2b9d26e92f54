// Gradients as templates and scripts give them.
#include "engine/reflect/GradientValue.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/EngineTypes.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateLoader.h"
#include "luabind/LuaBindTypes.h"
#include "luabind/LuaState.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace engine {
namespace {

// A component with a gradient field, so that templates and scripts have something to write to. Its
// type name must equal the one used in the registration and in the templates.
class Ramp : public Component {
 public:
  Gradient colours;
  std::string typeName() const override { return "Test.Ramp"; }
};

// Shared by the global registry, which the templates use, and the separate one that the script
// test binds.
template <class R>
void registerRamp(R& r) {
  r.template cls<Ramp>("Test.Ramp").template base<Component>().field("colours", &Ramp::colours);
}

class GradientValueTest : public testing_support::EngineTest {
 protected:
  void SetUp() override { registerRamp(Registry::Global()); }
  // Wraps the given fields in a one-component template. Null means that the template was refused
  // or that the component is absent.
  Ramp* build(const char* fields) {
    auto node = nlohmann::json::parse(
        std::string(R"({"name": "ramp", "components": [{"type": "Test.Ramp", "fields": )") + fields + "}]}");
    auto built = TemplateLoader::Instantiate(node);
    return built ? (*built)->GetComponent<Ramp>() : nullptr;
  }
};

// In Fixed mode there is no mixing: at 0.5, between red at 0 and blue at 1, the later key's blue
// is taken. A colour may leave out its fourth number, and alpha comes from the alpha keys.
TEST_F(GradientValueTest, TemplatesSetKeysAndMode) {
  Ramp* ramp = build(R"({"colours": {"mode": "Fixed",
      "colorKeys": [{"color": [1, 0, 0, 1], "time": 0}, {"color": [0, 0, 1], "time": 1}],
      "alphaKeys": [{"alpha": 0.5, "time": 0}]}})");
  ASSERT_NE(ramp, nullptr);
  EXPECT_EQ(ramp->colours.mode, GradientMode::Fixed);
  ASSERT_EQ(ramp->colours.colorKeys().size(), 2u);
  EXPECT_EQ(ramp->colours.Evaluate(0.5f), (Color{0, 0, 1, 0.5f}));

  // Parts left out keep their defaults, here white colour keys and blending, so alpha at 0.25 is
  // 0.25.
  Ramp* partial = build(R"({"colours": {"alphaKeys": [{"alpha": 0, "time": 0}, {"alpha": 1, "time": 1}]}})");
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(partial->colours.Evaluate(0.25f), (Color{1, 1, 1, 0.25f}));
}

TEST_F(GradientValueTest, MalformedKeysAreAnErrorNamingTheKey) {
  struct Case {
    const char* fields;
    const char* message;
  };
  // Messages count keys from 1: in the second case the first key is complete and the second lacks
  // its time, so key 2 is named.
  const Case cases[] = {
      {R"({"colours": {"colorKeys": [{"color": [1, 0], "time": 0}]}})", "gradient colour key 1: 'color'"},
      {R"({"colours": {"colorKeys": [{"color": [1, 0, 0], "time": 0}, {"color": [1, 0, 0]}]}})",
       "gradient colour key 2: 'time' must be a finite number"},
      {R"({"colours": {"alphaKeys": [3]}})", "gradient alpha key 1 must be an object"},
      {R"({"colours": {"alphaKeys": {"alpha": 1}}})", "gradient 'alphaKeys' must be a list"},
      {R"({"colours": {"mode": "Sideways"}})", "Engine.GradientMode"},
      {R"({"colours": 7})", "Engine.Gradient"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    LogCapture log;
    Ramp* ramp = build(c.fields);
    EXPECT_TRUE(log.contains(c.message));
    // Whether or not the object is still built, a bad value must not leave a half-filled gradient
    // behind.
    if (ramp) {
      EXPECT_EQ(ramp->colours, Gradient());
    }
  }
}

// Gradients are copied on assignment and on reading: setting the copy to Fixed leaves the
// component on Blend, so black to white still gives 0.25 grey at 0.25.
TEST_F(GradientValueTest, ScriptsBuildEvaluateAndAssignGradients) {
  Registry registry;  // its own: other tests of this executable add classes to the global one
  RegisterEngineTypes(registry);
  luabind::RegisterLuaBindTypes(registry);
  registerRamp(registry);
  luabind::LuaState lua;
  lua.BindAll(registry);
  lua.Start();
  auto* ramp = SceneObject::Create("ramp")->AddComponent<Ramp>();
  // Passed by id, so the script writes to the same component that is checked from C++ below.
  lua.SetGlobal("ramp", Value(ObjectRef{ramp->id()}));
  auto out = lua.DoString(R"(
    local g = Engine.Gradient.New()
    g:SetKeys({{color = Color.New(0, 0, 0, 1), time = 0}, {color = Color.New(1, 1, 1, 1), time = 1}},
              {{alpha = 1, time = 0}})
    ramp.colours = g
    local copy = ramp.colours
    copy.mode = Engine.GradientMode.Fixed
    return g:Evaluate(0.5), ramp.colours.mode == Engine.GradientMode.Blend
  )");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], Value(Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(out[1], Value(true));
  EXPECT_EQ(ramp->colours.Evaluate(0.25f), (Color{0.25f, 0.25f, 0.25f, 1}));
  // A colour key without a colour raises an error in the script.
  EXPECT_ANY_THROW(lua.DoString("Engine.Gradient.New():SetKeys({{time = 0}}, {})"));
  lua.Dispose();
}

}  // namespace
}  // namespace engine
