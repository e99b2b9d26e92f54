/*
 * Covers a shader from its text to its first draw. Parse reads the declaration lines and splits
 * off the two programs, and reports mistakes in the declaration with their line. The GLSL itself
 * is compiled later, when isSupported() is called, so a shader with a broken program still parses
 * and fails only there. That is why the first two tests run without a device and the others use
 * RenderTest.
 */
#include "engine/render/Shader.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFixture.h"

using namespace engine;
using testing_support::RenderTest;

namespace {

// The #version line has to be the first line of a GLSL ES 3.00 program, so it directly follows the
// #vertex marker.
constexpr const char* kPassThroughVertex = R"(#vertex
#version 300 es
in vec3 a_position;
uniform mat4 u_MVP;
void main() { gl_Position = u_MVP * vec4(a_position, 1.0); }
)";

std::string WithFragment(const std::string& header, const std::string& body) {
  // The header comes first, so its lines count from 1 in error messages. The precision line is
  // needed because GLSL ES gives fragment programs no default precision for floats.
  return header + kPassThroughVertex + "#fragment\n#version 300 es\nprecision mediump float;\n" + body;
}

}  // namespace

TEST(Shader, DeclarationReadsPropertiesAndRenderState) {
  auto shader = Shader::Parse("Test/Declared", WithFragment(R"(queue 3100
property _MainTex texture
property _Tint color 0.5 0.25 1 1
property _Cutoff float 0.3
property _Steps int 4
blend _BlendSrc _BlendDst
ztest always
zwrite off
cull _CullMode
colormask rgb
)",
                                                            "out vec4 o; void main() { o = vec4(1.0); }\n"));
  ASSERT_TRUE(shader) << shader.error();
  // The first star opens the parse result, the second the pointer to the shader inside it.
  const Shader& s = **shader;
  EXPECT_EQ(s.renderQueue, 3100);
  ASSERT_EQ(s.properties().size(), 4u);
  EXPECT_EQ(s.FindProperty("_Tint")->type, ShaderPropertyType::Color);
  // Defaults are stored as a vector, so y is the second number of the colour, its green.
  EXPECT_FLOAT_EQ(s.FindProperty("_Tint")->defaultValue.y, 0.25f);
  EXPECT_EQ(s.FindProperty("_Steps")->type, ShaderPropertyType::Int);
  EXPECT_TRUE(s.renderState.blend);
  // A blend factor or cull mode may name a property instead of giving a value, and the name is
  // kept here. It needs no property line: the count above is 4 without these names.
  EXPECT_EQ(s.renderState.blendSrc.property, "_BlendSrc");
  EXPECT_EQ(s.renderState.zTest, CompareFunction::Always);
  EXPECT_FALSE(s.renderState.zWrite);
  EXPECT_EQ(s.renderState.cull.property, "_CullMode");
  // One bit per channel, red 1, green 2, blue 4: 1 + 2 + 4 = 7, with the alpha bit left out.
  EXPECT_EQ(s.renderState.colorMask, 0x7u);
}

TEST(Shader, BadDeclarationsNameTheShaderAndTheLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const std::string body = "out vec4 o; void main() { o = vec4(1.0); }\n";
  // The numeric cases guard the conversion to int: 3e9 is above 2147483647, and converting such a
  // value is undefined in C++. NaN needs its own cases because every ordered comparison with it is
  // false, so a test for "too small or too large" lets it through.
  const Case cases[] = {
      {"blend number past 10", WithFragment("blend 5 11\n", body), "line 1: blend factors are numbers 0..10"},
      {"unknown kind", WithFragment("property _X texture\nproperty _Y colour\n", body),
       "line 2: unknown property kind"},
      {"bad default", WithFragment("property _X float abc\n", body), "not a number: 'abc'"},
      {"unknown depth test", WithFragment("ztest sometimes\n", body), "unknown depth test 'sometimes'"},
      {"stray line", WithFragment("shiny yes\n", body), "cannot read 'shiny yes'"},
      {"no fragment", std::string("cull off\n") + kPassThroughVertex, "needs a #vertex and a #fragment"},
      {"queue past int", WithFragment("queue 3e9\n", body), "line 1: queue 3e9 is out of range"},
      {"queue not a number", WithFragment("queue nan\n", body), "queue nan is out of range"},
      {"cull not a number", WithFragment("cull nan\n", body), "cull is off, front, back or a float property"},
      {"blend past int", WithFragment("blend 1e10 0\n", body), "blend factors are numbers 0..10"},
      {"blend infinite", WithFragment("blend 1 inf\n", body), "blend factors are numbers 0..10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto shader = Shader::Parse("Test/Bad", c.text);
    ASSERT_FALSE(shader);
    EXPECT_NE(shader.error().find("Shader 'Test/Bad'"), std::string::npos) << shader.error();
    EXPECT_NE(shader.error().find(c.message), std::string::npos) << shader.error();
  }
}

TEST_F(RenderTest, EveryBuiltinShaderCompiles) {
  for (const char* name : {BuiltinShaders::kSprite, BuiltinShaders::kUnlitTexture,
                           BuiltinShaders::kUnlitColor, BuiltinShaders::kUnlitTransparent,
                           BuiltinShaders::kUI, BuiltinShaders::kError, BuiltinShaders::kCopy}) {
    SCOPED_TRACE(name);
    auto shader = Shader::Find(name);
    // Find returns null for an unknown name, as the last check shows, so this stops the test
    // before the pointer is used.
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->isSupported()) << shader->compileError();
  }
  EXPECT_EQ(Shader::Find("Nope/Missing"), nullptr);
}

TEST_F(RenderTest, AProgramWhoseMacrosExplodeIsRefusedBeforeTheDriverSeesIt) {
  // 28 levels, each twice the one before: a few hundred bytes that expand to 2^28 tokens.
  std::string macros = "#define A0 o.x += 1.0;\n";
  for (int i = 1; i <= 28; ++i) macros += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) + "\n";
  auto shader = Shader::Parse("Test/Macros", WithFragment("", macros + "out vec4 o; void main() { A28 }\n"));
  // Parsing succeeds, since macros are not expanded at that point; the refusal comes from
  // isSupported() below.
  ASSERT_TRUE(shader) << shader.error();
  LogCapture log;
  EXPECT_FALSE((*shader)->isSupported());
  // The message has the same opening as a driver's compile error, followed by the reason the macro
  // check gives.
  EXPECT_TRUE(log.containsAt(LogLevel::Error, "Shader 'Test/Macros': the fragment program does not compile: its macros expand to more than"))
      << (*shader)->compileError();
  // A few levels compile as before.
  auto modest = Shader::Parse("Test/FewMacros", WithFragment("", "#define A0 o.x += 0.1;\n#define A1 A0 A0\n"
                                                                     "out vec4 o; void main() { o = vec4(0.0); A1 }\n"));
  ASSERT_TRUE(modest) << modest.error();
  EXPECT_TRUE((*modest)->isSupported()) << (*modest)->compileError();
}

TEST_F(RenderTest, ShaderThatDoesNotCompileIsNamedAndItsMaterialsDrawTheErrorColour) {
  // The semicolon after vec4(1.0) is left out on purpose, which is a GLSL error but no declaration
  // error.
  auto shader = Shader::Parse("Test/Broken", WithFragment("", "out vec4 o; void main() { o = vec4(1.0) }\n"));
  ASSERT_TRUE(shader);
  LogCapture log;
  EXPECT_FALSE((*shader)->isSupported());
  EXPECT_TRUE(log.containsAt(LogLevel::Error, "Shader 'Test/Broken': the fragment program does not compile"));
  EXPECT_NE((*shader)->compileError().find("syntax error"), std::string::npos) << (*shader)->compileError();
  auto material = Material::Create(*shader, "broken");
  auto rt = RenderTexture::Create(2, 2);
  // The blit reports success despite the broken shader: the material draws magenta in its place,
  // so the failure shows on screen.
  ASSERT_TRUE(Graphics::Blit(nullptr, rt, material));
  EXPECT_EQ(rt->GetPixel(1, 1), Color::magenta);
  // Logged once, not per draw.
  ASSERT_TRUE(Graphics::Blit(nullptr, rt, material));
  // The capture has been open since before isSupported(), so that call and both draws together
  // account for the one message.
  EXPECT_EQ(log.count("does not compile"), 1);
}
