/*
 * Draws with immediate-mode calls, DrawTexture and Blit into small render textures and reads
 * pixels back. The main concern is which way is up: the pixel matrix has y = 0 at the top, while
 * GetPixel and texture rows count from the bottom. Immediate drawing needs an active target, a
 * matrix and a material pass before Begin, and the vertices take the colour that was set last.
 */
#include "engine/render/GL.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFixture.h"

using namespace engine;
using testing_support::MatchesReference;
using testing_support::RenderTest;

namespace {

// Passes the colour of each vertex straight through, with depth test and depth writes off, so
// later shapes simply cover earlier ones.
std::shared_ptr<Material> VertexColours() {
  auto shader = Shader::Parse("Test/VertexColour", R"(ztest off
zwrite off
#vertex
#version 300 es
in vec3 a_position;
in vec4 a_color;
uniform mat4 u_MVP;
out vec4 v_color;
void main() { gl_Position = u_MVP * vec4(a_position, 1.0); v_color = a_color; }
#fragment
#version 300 es
precision mediump float;
in vec4 v_color;
out vec4 o;
void main() { o = v_color; }
)");
  EXPECT_TRUE(shader) << shader.error();
  return Material::Create(*shader, "vertex colours");
}

// Bottom half red, top half blue, as the texture's rows say (row 0 at the bottom).
std::shared_ptr<Texture2D> TwoBands() {
  auto texture = Texture2D::Create(2, 2, TextureFormat::RGBA8, "bands");
  texture->SetPixel(0, 0, Color::red);
  texture->SetPixel(1, 0, Color::red);
  texture->SetPixel(0, 1, Color::blue);
  texture->SetPixel(1, 1, Color::blue);
  // Point sampling keeps the edge between the bands sharp when the 2x2 texture is stretched over
  // 8x8 pixels.
  texture->filterMode = FilterMode::Point;
  texture->Apply();
  return texture;
}

}  // namespace

TEST_F(RenderTest, ImmediateQuadsStripsAndLinesInThePixelMatrix) {
  auto rt = RenderTexture::Create(16, 16, 0, RenderTextureFormat::ARGB32, "immediate");
  RenderTexture::SetActive(rt);
  GL::Clear(false, true, Color::black);
  auto material = VertexColours();
  GL::PushMatrix();
  GL::LoadPixelMatrix();
  // One pass serves all four batches below, as only their vertices and colours differ.
  ASSERT_TRUE(material->SetPass());
  GL::Begin(GL::QUADS);  // top-left 4x4 block in pixel space (y down)
  GL::Color(Color::red);
  GL::Vertex3(0, 0, 0);
  GL::Vertex3(4, 0, 0);
  GL::Vertex3(4, 4, 0);
  GL::Vertex3(0, 4, 0);
  GL::End();
  GL::Begin(GL::TRIANGLE_STRIP);  // a band across the bottom rows
  GL::Color(Color::green);
  // The vertices alternate between y = 12 and y = 16, so the strip's two triangles share a
  // diagonal and fill a band of 16 by 4 pixels.
  GL::Vertex3(0, 12, 0);
  GL::Vertex3(0, 16, 0);
  GL::Vertex3(16, 12, 0);
  GL::Vertex3(16, 16, 0);
  GL::End();
  GL::Begin(GL::TRIANGLES);
  GL::Color(Color::blue);
  GL::Vertex3(8, 0, 0);
  GL::Vertex3(16, 0, 0);
  GL::Vertex3(16, 8, 0);
  GL::End();
  GL::Begin(GL::LINES);
  GL::Color(Color::white);
  // 8.5 is the centre of the ninth row from the top. Counted from the bottom that is row 16 - 1 -
  // 8 = 7, which is read back below.
  GL::Vertex3(0, 8.5f, 0);
  GL::Vertex3(16, 8.5f, 0);
  GL::End();
  GL::PopMatrix();
  EXPECT_EQ(rt->GetPixel(1, 14), Color::red);  // top rows of the texture are y = 0 of the pixel matrix
  EXPECT_EQ(rt->GetPixel(8, 1), Color::green);
  EXPECT_EQ(rt->GetPixel(15, 14), Color::blue);
  EXPECT_EQ(rt->GetPixel(3, 7), Color::white);
  // Column 6 in the sixth row from the top lies outside all four shapes, so the clear colour must
  // have survived.
  EXPECT_EQ(rt->GetPixel(6, 10), Color::black);
  EXPECT_TRUE(MatchesReference(*rt, "immediate_pixel_matrix"));
}

TEST_F(RenderTest, DrawTextureInThePixelMatrixDoesNotFlip) {
  auto rt = RenderTexture::Create(8, 8, 0, RenderTextureFormat::ARGB32, "copy");
  RenderTexture::SetActive(rt);
  GL::Clear(false, true, Color::black);
  GL::LoadPixelMatrix();
  ASSERT_TRUE(Graphics::DrawTexture(Rect{0, 0, 8, 8}, TwoBands()));
  EXPECT_EQ(rt->GetPixel(4, 7), Color::blue);  // top of the target shows the top of the texture
  EXPECT_EQ(rt->GetPixel(4, 0), Color::red);
}

TEST_F(RenderTest, RenderToTextureThenBlitWithAMaterial) {
  auto layer = RenderTexture::Create(8, 8, 0, RenderTextureFormat::ARGB32, "layer");
  layer->filterMode = FilterMode::Point;
  ASSERT_TRUE(Graphics::Blit(TwoBands(), layer));  // no material: a plain copy
  EXPECT_EQ(layer->GetPixel(0, 0), Color::red);
  EXPECT_EQ(layer->GetPixel(7, 7), Color::blue);

  auto tint = Material::Create(Shader::Find(BuiltinShaders::kSprite), "tint");
  tint->setColor({1, 1, 1, 0.5f});
  auto out = RenderTexture::Create(8, 8, 0, RenderTextureFormat::ARGB32, "out");
  out->Clear(Color::white);
  ASSERT_TRUE(Graphics::Blit(layer, out, tint));  // the sprite shader blends by alpha
  EXPECT_TRUE(MatchesReference(*out, "blit_tinted"));
  Color c = out->GetPixel(0, 0);
  EXPECT_NEAR(c.r, 1, 0.01);
  // Half of red (1, 0, 0) over half of white (1, 1, 1) is (1, 0.5, 0.5).
  EXPECT_NEAR(c.g, 0.5, 0.01);
  EXPECT_EQ(RenderTexture::active(), nullptr);  // Blit leaves the active target alone

  // No source: a material-only pass.
  auto fill = Material::Create(Shader::Find(BuiltinShaders::kUnlitColor), "fill");
  fill->setColor(Color::green);
  ASSERT_TRUE(Graphics::Blit(nullptr, out, fill));
  EXPECT_EQ(out->GetPixel(3, 3), Color::green);
  // Source and target the same: read before written.
  ASSERT_TRUE(Graphics::Blit(layer, layer, tint));
  // Red at half strength over red is still red; reading the target while it is being written could
  // give something else.
  EXPECT_NEAR(layer->GetPixel(0, 0).r, 1, 0.01);
}

TEST_F(RenderTest, UnbalancedImmediateCallsAreLoggedAndIgnored) {
  LogCapture log;
  // Nothing was pushed or begun, so both calls have no partner; each must log an error and return.
  GL::PopMatrix();
  GL::End();
  EXPECT_TRUE(log.containsAt(LogLevel::Error, "GL.PopMatrix without a matching PushMatrix"));
  EXPECT_TRUE(log.containsAt(LogLevel::Error, "GL.End without Begin"));
}
