/*
 * Checks how materials store their values and how SetPass turns them into drawing state. The first
 * tests need no device and cover defaults, copies and loading from JSON. The others use the render
 * fixture: they set properties, call SetPass, draw a quad over the whole target and read a pixel.
 * Most of them share a shader whose blend factors and culling come from material properties, so a
 * test can change the state by setting floats. SetPass has to come after the properties are set
 * and before the quad is drawn.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/GL.h"
#include "engine/render/GlApi.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderFixture.h"

using namespace engine;
using testing_support::RenderTest;

namespace {

// Blends _Color into the target with factors from _BlendSrc/_BlendDst and culling from _CullMode.
std::shared_ptr<Shader> BlendShader() {
  // The blend and cull lines name properties instead of fixed values. The defaults, factors 1 and
  // 0 with cull mode 0, replace the target's colour and draw both faces.
  auto shader = Shader::Parse("Test/Blend", R"(property _Color color 1 1 1 1
property _BlendSrc float 1
property _BlendDst float 0
property _CullMode float 0
blend _BlendSrc _BlendDst
ztest off
cull _CullMode
#vertex
#version 300 es
in vec3 a_position;
uniform mat4 u_MVP;
void main() { gl_Position = u_MVP * vec4(a_position, 1.0); }
#fragment
#version 300 es
precision mediump float;
uniform vec4 _Color;
out vec4 o;
void main() { o = _Color; }
)");
  EXPECT_TRUE(shader) << shader.error();
  return shader ? *shader : nullptr;
}

// Covers the whole target, since LoadOrtho maps 0 to 1 onto its full width and height. It sets no
// material, so the caller's SetPass decides how it draws. The winding only matters when a cull
// mode is set.
void FullQuad(bool clockwise) {
  GL::LoadOrtho();
  GL::Begin(GL::QUADS);
  if (clockwise) {
    GL::Vertex3(0, 0, 0);
    GL::Vertex3(0, 1, 0);
    GL::Vertex3(1, 1, 0);
    GL::Vertex3(1, 0, 0);
  } else {
    GL::Vertex3(0, 0, 0);
    GL::Vertex3(1, 0, 0);
    GL::Vertex3(1, 1, 0);
    GL::Vertex3(0, 1, 0);
  }
  GL::End();
}

}  // namespace

TEST(Material, PropertiesFallBackToTheShaderDefaults) {
  auto material = Material::Create(BlendShader(), "m");
  EXPECT_TRUE(material->HasProperty("_BlendSrc"));
  EXPECT_FALSE(material->HasProperty("_Nothing"));
  // Nothing has been set on the material yet, so this 1 comes from the shader's declaration.
  EXPECT_FLOAT_EQ(material->GetFloat("_BlendSrc"), 1);
  EXPECT_EQ(material->color(), Color::white);
  material->SetFloat("_BlendSrc", 5);
  // The shader does not declare _Steps, _Offset or _Proj. The material keeps such values all the
  // same, and HasProperty then reports them.
  material->SetInt("_Steps", 3);
  material->SetVector("_Offset", {1, 2, 3, 4});
  material->SetMatrix("_Proj", Matrix4x4::Scale({2, 2, 2}));
  material->SetTextureScale("_MainTex", {2, 3});
  EXPECT_FLOAT_EQ(material->GetFloat("_BlendSrc"), 5);
  EXPECT_EQ(material->GetInt("_Steps"), 3);
  EXPECT_TRUE(material->HasProperty("_Offset"));
  EXPECT_FLOAT_EQ(material->GetVector("_Offset").w, 4);
  EXPECT_FLOAT_EQ(material->GetMatrix("_Proj")(1, 1), 2);
  EXPECT_EQ(material->GetTextureScale("_MainTex"), (Vector2{2, 3}));
  EXPECT_EQ(material->renderQueue(), 2000);
  material->setRenderQueue(3001);
  EXPECT_EQ(material->renderQueue(), 3001);
  // A copy is independent.
  Material copy(*material);
  // Changing the copy must not reach the original, which still has 5 below.
  copy.SetFloat("_BlendSrc", 0);
  EXPECT_FLOAT_EQ(material->GetFloat("_BlendSrc"), 5);
}

TEST(Material, JsonNamesItsShaderAndValues) {
  auto texture = Texture2D::Create(2, 2, TextureFormat::RGBA8, "pic");
  auto material =
      Material::FromJson("fromJson", nlohmann::json::parse(R"({
    "shader": "Sprout/Sprite", "renderQueue": 3500,
    "properties": {"_Color": [1, 0, 0, 0.5], "_Cutoff": 0.25,
                   "_MainTex": {"texture": "pic", "scale": [2, 2], "offset": [0.5, 0]}}})"),
                         [&](const std::string& name) { return name == "pic" ? texture : nullptr; });
  ASSERT_TRUE(material) << material.error();
  EXPECT_EQ((*material)->shader()->name(), "Sprout/Sprite");
  EXPECT_EQ((*material)->renderQueue(), 3500);
  EXPECT_EQ((*material)->color(), (Color{1, 0, 0, 0.5f}));
  EXPECT_FLOAT_EQ((*material)->GetFloat("_Cutoff"), 0.25f);
  EXPECT_EQ((*material)->mainTexture(), texture);
  EXPECT_EQ((*material)->GetTextureOffset("_MainTex"), (Vector2{0.5f, 0}));

  LogCapture log;
  auto missing = Material::FromJson("orphan", nlohmann::json::parse(R"({"shader": "Game/Gone"})"));
  // A missing shader does not make loading fail: a usable material comes back and the problem is
  // only logged.
  ASSERT_TRUE(missing);
  EXPECT_TRUE(log.containsAt(LogLevel::Error, "Material 'orphan': names a missing shader 'Game/Gone'"));
  // Values of no kind, and numbers no float holds (the cast would be undefined).
  const char* badProperties[] = {R"({"_Color": "red"})", R"({"_Color": [1e300, 0, 0]})",
                                 R"({"_Color": 1e300})", R"({"_Color": {"matrix": [1e39]}})"};
  // 1e39 and 1e300 are valid JSON numbers but exceed the largest float, about 3.4e38.
  for (const char* properties : badProperties) {
    SCOPED_TRACE(properties);
    auto json = nlohmann::json::parse(R"({"shader": "Sprout/Sprite"})");
    json["properties"] = nlohmann::json::parse(properties);
    auto bad = Material::FromJson("bad", json);
    ASSERT_FALSE(bad);
    // The message must name the property, so that the faulty entry can be found in the file.
    EXPECT_NE(bad.error().find("property '_Color'"), std::string::npos);
  }
}

TEST_F(RenderTest, BlendFactorsFromPropertiesApplyToColourAndAlpha) {
  struct Case {
    const char* name;
    float src, dst;
    Color expected;
  };
  // Destination (0.2, 0.4, 0.6, 0.8), source (1, 0.5, 0, 0.5).
  const Case cases[] = {
      {"opaque", 1, 0, {1, 0.5f, 0, 0.5f}},
      {"alpha blend", 5, 10, {0.6f, 0.45f, 0.3f, 0.65f}},
      {"additive", 1, 1, {1, 0.9f, 0.6f, 1}},
      {"erase by alpha", 0, 10, {0.1f, 0.2f, 0.3f, 0.4f}},
      {"reveal by dst alpha", 7, 0, {0.8f, 0.4f, 0, 0.4f}},
      {"multiply", 2, 0, {0.2f, 0.2f, 0, 0.4f}},
  };
  // For "alpha blend" the source counts by its alpha of 0.5 and the target by the remaining 0.5:
  // red is 1 * 0.5 + 0.2 * 0.5 = 0.6 and alpha is 0.5 * 0.5 + 0.8 * 0.5 = 0.65. The factors thus
  // apply to alpha as well as colour. In "additive" red reaches 1.2 and alpha 1.3, and both are
  // clamped to 1.
  auto material = Material::Create(BlendShader(), "blend");
  material->SetColor("_Color", {1, 0.5f, 0, 0.5f});
  auto rt = RenderTexture::Create(2, 2);
  RenderTexture::SetActive(rt);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, because the result depends on what is already in the target.
    GL::Clear(false, true, {0.2f, 0.4f, 0.6f, 0.8f});
    material->SetFloat("_BlendSrc", c.src);
    material->SetFloat("_BlendDst", c.dst);
    ASSERT_TRUE(material->SetPass());
    FullQuad(true);
    Color got = rt->GetPixel(0, 0);
    // The target stores 8 bits per channel, so rounding can shift a value by a step or so of
    // 1/255.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], 2 / 255.0f) << "channel " << i;
  }
}

TEST_F(RenderTest, UnknownBlendNumberIsLoggedOnceAndDrawsOpaque) {
  auto material = Material::Create(BlendShader(), "weird");
  // 12 lies outside the known factors 0 to 10.
  material->SetFloat("_BlendSrc", 12);
  material->SetColor("_Color", Color::green);
  auto rt = RenderTexture::Create(2, 2);
  RenderTexture::SetActive(rt);
  LogCapture log;
  for (int frame = 0; frame < 3; ++frame) {
    GL::Clear(false, true, Color::red);
    ASSERT_TRUE(material->SetPass());
    FullQuad(true);
  }
  // Green has replaced red completely, as the opaque fallback should do.
  EXPECT_EQ(rt->GetPixel(1, 1), Color::green);
  EXPECT_EQ(log.count("Material 'weird': blend factors 12 0 are not numbers 0..10"), 1);
}

TEST_F(RenderTest, CullModePropertyPicksTheFacesDrawn) {
  auto material = Material::Create(BlendShader(), "cull");
  material->SetColor("_Color", Color::white);
  auto rt = RenderTexture::Create(2, 2);
  RenderTexture::SetActive(rt);
  struct Case {
    // Mode 0 draws both windings, 1 only counter-clockwise quads and 2 only clockwise ones.
    // Inverting turns mode 2 round, so that it draws the counter-clockwise quad instead.
    float cullMode;
    bool invert;
    bool clockwiseDrawn, counterDrawn;
  };
  for (const Case& c : {Case{0, false, true, true}, Case{1, false, false, true}, Case{2, false, true, false},
                        Case{2, true, false, true}}) {
    SCOPED_TRACE(testing::Message() << "_CullMode " << c.cullMode << " invert " << c.invert);
    GraphicsDevice::invertCulling = c.invert;
    material->SetFloat("_CullMode", c.cullMode);
    for (bool clockwise : {true, false}) {
      GL::Clear(false, true, Color::black);
      ASSERT_TRUE(material->SetPass());
      FullQuad(clockwise);
      EXPECT_EQ(rt->GetPixel(0, 0) == Color::white, clockwise ? c.clockwiseDrawn : c.counterDrawn)
          << (clockwise ? "clockwise" : "counter-clockwise");
    }
  }
  // The flag is static and would otherwise turn culling round for every test that runs after this
  // one.
  GraphicsDevice::invertCulling = false;
}

TEST_F(RenderTest, DestroyedTextureIsAnErrorAndDrawsWhite) {
  auto texture = Texture2D::Create(1, 1, TextureFormat::RGBA8, "gone");
  texture->SetPixel(0, 0, Color::blue);
  // The object itself stays alive through the shared pointer; it is only marked as destroyed.
  texture->markUnloaded();
  auto material = Material::Create(Shader::Find(BuiltinShaders::kUnlitTexture), "uses gone");
  LogCapture log;
  material->setMainTexture(texture);
  EXPECT_TRUE(log.containsAt(
      LogLevel::Error, "Material 'uses gone': property '_MainTex' set to the destroyed texture 'gone'"));
  auto rt = RenderTexture::Create(2, 2);
  ASSERT_TRUE(Graphics::Blit(nullptr, rt, material));
  // White rather than the blue pixel that was set: the destroyed texture's contents are not used.
  EXPECT_EQ(rt->GetPixel(0, 0), Color::white);
}

TEST_F(RenderTest, MissingShaderDrawsTheErrorColour) {
  LogCapture log;
  auto material = Material::FromJson("lost", nlohmann::json::parse(R"({"shader": "Game/Gone"})"));
  ASSERT_TRUE(material);
  auto rt = RenderTexture::Create(2, 2);
  ASSERT_TRUE(Graphics::Blit(nullptr, rt, *material));
  // The draw still succeeds, in magenta, so the lost shader is visible on screen as well as in the
  // log.
  EXPECT_EQ(rt->GetPixel(0, 0), Color::magenta);
  EXPECT_TRUE(
      log.contains("Material 'lost' names a missing shader 'Game/Gone'; it draws in the error colour"));
}

TEST_F(RenderTest, PropertyBlockOverridesTheMaterialForOneDraw) {
  auto material = Material::Create(Shader::Find(BuiltinShaders::kUnlitColor), "shared");
  material->SetColor("_Color", Color::red);
  MaterialPropertyBlock block;
  block.SetColor("_Color", Color::green);
  auto rt = RenderTexture::Create(2, 2);
  RenderTexture::SetActive(rt);
  // The block is handed to this one pass and its green wins over the material's red. The material
  // itself must stay red, as checked below.
  ASSERT_TRUE(material->SetPass(0, &block));
  FullQuad(true);
  EXPECT_EQ(rt->GetPixel(0, 0), Color::green);
  EXPECT_EQ(material->color(), Color::red);
}

// The device sets only the state that differs from what it set last; each step below must still
// draw with its own program, blend, texture and values, whatever the step before left behind.
TEST_F(RenderTest, PassesInTurnDrawWithTheirOwnStateWhateverCameBefore) {
  auto halfOrange = Material::Create(BlendShader(), "half orange");
  halfOrange->SetColor("_Color", {1, 0.5f, 0, 0.5f});
  halfOrange->SetFloat("_BlendSrc", 5);
  halfOrange->SetFloat("_BlendDst", 10);
  auto opaqueBlue = Material::Create(halfOrange->shader(), "opaque blue");  // the same program
  opaqueBlue->SetColor("_Color", Color::blue);
  auto green = Texture2D::Create(1, 1, TextureFormat::RGBA8, "green");
  green->SetPixel(0, 0, Color::green);
  green->Apply();
  auto textured = Material::Create(Shader::Find(BuiltinShaders::kUnlitTexture), "textured");
  textured->setMainTexture(green);
  auto blue = Texture2D::Create(1, 1, TextureFormat::RGBA8, "blue");
  blue->SetPixel(0, 0, Color::blue);
  auto blueTextured = Material::Create(textured->shader(), "blue textured");
  blueTextured->setMainTexture(blue);
  // Has no colour of its own, so it must draw in the shader's default white even though other
  // materials with the same program have just set that uniform.
  auto plain = Material::Create(halfOrange->shader(), "plain");
  const Color blended{0.6f, 0.45f, 0.3f, 0.65f};  // half orange over the clear colour
  // For each step the loop clears the target, runs "before" if there is one, and then sets the
  // pass and draws. The steps depend on their order, since each is tested against the state the
  // previous one left.
  struct Step {
    const char* name;
    std::function<void()> before;
    Material* material;
    Color expected;
  };
  const Step steps[] = {
      {"alpha blend", nullptr, halfOrange.get(), blended},
      {"another program, a texture, no blend", nullptr, textured.get(), Color::green},
      {"the first program with another colour, opaque", nullptr, opaqueBlue.get(), Color::blue},
      {"the first material again", nullptr, halfOrange.get(), blended},
      {"its colour changed", [&] { halfOrange->SetColor("_Color", {0, 0, 1, 1}); }, halfOrange.get(),
       Color::blue},
      {"raw GL behind the device, then InvalidateState",
       [&] {
         // Changes the colour uniform, blending, texture binding and program without the device
         // knowing.
         glUseProgram(halfOrange->shader()->Program());
         glUniform4f(halfOrange->shader()->FindUniform("_Color")->location, 1, 0, 0, 1);
         glDisable(GL_BLEND);
         glBindTexture(GL_TEXTURE_2D, 0);
         glUseProgram(0);
         // Makes the device forget what it set last. Without this it would take its record as
         // still true, skip the calls it thinks are unneeded and draw with the state left by the
         // raw calls.
         device().InvalidateState();
       },
       halfOrange.get(), Color::blue},
      {"the texture deleted and a new one in its place",
       [&] {
         // The material holds a reference too, so it must let go first; otherwise the reset below
         // would not delete the texture.
         textured->setMainTexture(nullptr);
         green.reset();  // deletes its GL texture, which unbinds it
         // GL may hand out the freed name again, so the new texture can look like the one bound
         // before; it must still be bound anew.
         auto red = Texture2D::Create(1, 1, TextureFormat::RGBA8, "red");
         red->SetPixel(0, 0, Color::red);
         red->Apply();
         // The local pointer ends with this lambda, but the material keeps the texture alive for
         // the later step that draws it again.
         textured->setMainTexture(red);
       },
       textured.get(), Color::red},
      {"another texture", nullptr, blueTextured.get(), Color::blue},
      {"a material on the shader's default colour", nullptr, plain.get(), Color::white},
      {"the same once it has its own", [&] { plain->SetColor("_Color", Color::red); }, plain.get(),
       Color::red},
      {"the new texture again", nullptr, textured.get(), Color::red},
  };
  auto rt = RenderTexture::Create(2, 2);
  RenderTexture::SetActive(rt);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    GL::Clear(false, true, {0.2f, 0.4f, 0.6f, 0.8f});
    if (step.before) step.before();
    ASSERT_TRUE(step.material->SetPass());
    FullQuad(true);
    Color got = rt->GetPixel(0, 0);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], step.expected[i], 2 / 255.0f) << "channel " << i;
  }
}
