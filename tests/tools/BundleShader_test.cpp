// Shaders and materials as bundle assets, packed by the real packer from a folder.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderFixture.h"
#include "support/TempDir.h"
#include "tools/BundlePacker.h"

using namespace engine;
using testing_support::RenderTest;

namespace {

// Parent folders are made first because an ofstream creates only the file itself. Binary mode
// keeps the PNG's bytes as they are.
void Write(const std::string& path, std::string_view text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The output is the texture times `_Tint`, so over a white texture a pixel equals the tint. The
// default tint is white, so a tint lost on the way from the material shows up as a wrong colour.
constexpr const char* kTintShader = R"(property _MainTex texture
property _Tint color 1 1 1 1
property _BlendSrc float 1
property _BlendDst float 0
blend _BlendSrc _BlendDst
ztest off
#vertex
#version 300 es
in vec3 a_position;
in vec2 a_uv;
uniform mat4 u_MVP;
out vec2 v_uv;
void main() { gl_Position = u_MVP * vec4(a_position, 1.0); v_uv = a_uv; }
#fragment
#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Tint;
in vec2 v_uv;
out vec4 o;
void main() { o = texture(_MainTex, v_uv) * _Tint; }
)";

std::shared_ptr<AssetBundle> PackedBundle(const testing_support::TempDir& dir) {
  std::string folder = dir.path("bundle");
  Write(folder + "/Game/Tint.shader", kTintShader);
  // The declarations here are valid and only the programs are not, so the failure comes when the
  // vertex program is compiled.
  Write(folder + "/Game/Broken.shader", "property _X float\n#vertex\nvoid main() {\n#fragment\nnope\n");
  // This one fails earlier, in its declarations: 5 is a valid blend factor, 42 is outside 0..10.
  Write(folder + "/Game/BadDecl.shader", "blend 5 42\n#vertex\nx\n#fragment\ny\n");
  Write(
      folder + "/tint.mat.json",
      R"({"shader": "Game/Tint", "properties": {"_Tint": [1, 0.5, 0, 1], "_MainTex": {"texture": "white.png"}}})");
  Write(folder + "/broken.mat.json", R"({"shader": "Game/Broken"})");
  Write(folder + "/orphan.mat.json", R"({"shader": "Game/Nowhere"})");
  auto white = Texture2D::Create(2, 2);
  white->Fill(Color::white);
  auto png = white->EncodeToPNG();
  // The length is passed explicitly because PNG data contains zero bytes, where a plain C string
  // would end.
  Write(folder + "/white.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  auto bytes = tools::PackBundleToMemory(folder, "shaders");
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. After a
  // failed pack an empty buffer is loaded, and the callers check the bundle for null.
  EXPECT_TRUE(bytes) << bytes.error();
  return AssetBundle::LoadFromMemory(bytes ? std::move(*bytes) : std::vector<uint8_t>{});
}

}  // namespace

TEST_F(RenderTest, BundleMaterialFindsItsShaderAndTextureInTheBundle) {
  testing_support::TempDir dir;
  auto bundle = PackedBundle(dir);
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->Find("Game/Tint.shader")->kind, AssetKind::Shader);
  auto material = bundle->LoadMaterial("tint.mat.json");
  ASSERT_NE(material, nullptr);
  ASSERT_NE(material->shader(), nullptr);
  EXPECT_EQ(material->shader()->name(), "Game/Tint");
  // The material names its shader by bundle path without the `.shader` ending, and loading it also
  // makes the shader available to `Find` under that name.
  EXPECT_EQ(Shader::Find("Game/Tint"), material->shader());
  auto rt = RenderTexture::Create(2, 2);
  // No source texture is given, so the white must come from the material's own `white.png`: white
  // times (1, 0.5, 0) leaves the tint.
  ASSERT_TRUE(Graphics::Blit(nullptr, rt, material));
  Color c = rt->GetPixel(0, 0);
  EXPECT_NEAR(c.r, 1, 0.01);
  EXPECT_NEAR(c.g, 0.5, 0.01);
  EXPECT_NEAR(c.b, 0, 0.01);
  EXPECT_EQ(bundle->LoadMaterial("tint.mat.json"), material);  // cached
}

TEST_F(RenderTest, BrokenBundleShadersAreNamedAndDrawTheErrorColour) {
  testing_support::TempDir dir;
  auto bundle = PackedBundle(dir);
  ASSERT_NE(bundle, nullptr);
  // Capturing starts before the material loads, so the compile error is recorded whether it is
  // logged on loading or on drawing.
  LogCapture log;
  auto broken = bundle->LoadMaterial("broken.mat.json");
  ASSERT_NE(broken, nullptr);
  auto rt = RenderTexture::Create(2, 2);
  ASSERT_TRUE(Graphics::Blit(nullptr, rt, broken));
  EXPECT_EQ(rt->GetPixel(0, 0), Color::magenta);
  EXPECT_TRUE(log.containsAt(LogLevel::Error, "Shader 'Game/Broken': the vertex program does not compile"));

  // A bad declaration yields no shader at all, unlike a failed compile, which still gives a
  // material that draws magenta.
  EXPECT_EQ(bundle->LoadShader("Game/BadDecl.shader"), nullptr);
  EXPECT_TRUE(
      log.containsAt(LogLevel::Error, "Shader 'Game/BadDecl': line 1: blend factors are numbers 0..10"));

  // The material file itself is sound, so it loads and draws magenta although its shader does not
  // exist.
  auto orphan = bundle->LoadMaterial("orphan.mat.json");
  ASSERT_NE(orphan, nullptr);
  ASSERT_TRUE(Graphics::Blit(nullptr, rt, orphan));
  EXPECT_EQ(rt->GetPixel(0, 0), Color::magenta);
  EXPECT_TRUE(
      log.containsAt(LogLevel::Error, "Material 'orphan.mat.json': names a missing shader 'Game/Nowhere'"));
}
