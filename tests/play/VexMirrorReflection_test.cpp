#include "play/VexMirrorReflection.h"

#include <gtest/gtest.h>

#include "../engine/render/RenderFixture.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/Files.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Vector3;
using sprout::VexMirrorReflection;

constexpr int kMirrorLayer = 4;

// A rectangle in the plane z = const facing -z (clockwise seen from the camera), or a floor
// facing up.
std::shared_ptr<engine::Mesh> Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  auto mesh = std::make_shared<engine::Mesh>("quad");
  mesh->SetVertices({a, b, c, d});
  mesh->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}

engine::SceneObject* Shape(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                           std::shared_ptr<engine::Material> material) {
  auto* object = engine::SceneObject::Create(name);
  object->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
  object->AddComponent<engine::MeshRenderer>()->setSharedMaterial(std::move(material));
  return object;
}

std::shared_ptr<engine::Material> Plain(Color colour) {
  auto m = std::make_shared<engine::Material>(engine::Shader::Find(engine::BuiltinShaders::kUnlitColor));
  m->SetColor("_Color", colour);
  return m;
}

std::shared_ptr<engine::Material> MirrorMaterial() {
  std::string source = testing_support::ReadFile(
      std::string(SPROUT_SOURCE_DIR) + "/content/sample/mainapp/mainapp_mirror/Mirror/Mirror.shader");
  auto shader = engine::Shader::Parse("Mirror/Mirror", source);
  EXPECT_TRUE(shader) << shader.error();
  auto m = std::make_shared<engine::Material>(*shader);
  m->SetFloat("_Reflectivity", 1);
  return m;
}

// A floor mirror at y = 0 seen from a camera one unit above it. A red card stands on the floor in
// front; a green card lies below the floor, between the mirror and the mirrored camera, where only
// the tilted near plane keeps it out of the reflection.
class MirrorTest : public testing_support::SceneRenderTest {
 protected:
  void SetUp() override {
    SceneRenderTest::SetUp();
    if (IsSkipped()) return;
    auto* cameraObject = engine::SceneObject::Create("Viewer");
    cameraObject->transform()->setPosition({0, 1, -6});
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->backgroundColor = Color(0, 0, 1, 1);
    Shape("Red", Quad({-1, 0.5f, 4}, {-1, 1.5f, 4}, {1, 1.5f, 4}, {1, 0.5f, 4}), Plain(Color(1, 0, 0, 1)));
    Shape("Green", Quad({-1, -1.5f, 2}, {-1, -0.5f, 2}, {1, -0.5f, 2}, {1, -1.5f, 2}),
          Plain(Color(0, 1, 0, 1)));
    floor = Shape("Floor", Quad({-20, 0, -5}, {-20, 0, 30}, {20, 0, 30}, {20, 0, -5}), MirrorMaterial());
    floor->layer = kMirrorLayer;
    mirror = floor->AddComponent<VexMirrorReflection>();
    mirror->copyCamera = camera;
    mirror->m_TextureSize = 64;
  }
  Color32 ScreenAt(int x, int y) { return device().screen()->ToTexture2D()->GetPixel(x, y).ToColor32(); }
  static bool Greenish(Color32 c) { return c.g > 128 && c.r < 64; }

  engine::Camera* camera = nullptr;
  engine::SceneObject* floor = nullptr;
  VexMirrorReflection* mirror = nullptr;
};

TEST_F(MirrorTest, TheFloorShowsTheCardMirroredAndNothingFromBehindIt) {
  step();
  ASSERT_TRUE(mirror->reflectionTexture());
  EXPECT_EQ(mirror->reflectionTexture()->width(), 64);
  // The card itself straddles the horizon (rows 29..34); its image lies below, at rows 19..23
  // (rays from the eye to (0, -0.5..-1.5, 4) cross the floor in front of it).
  EXPECT_EQ(ScreenAt(32, 32), (Color32{255, 0, 0, 255}));
  for (int y : {20, 21, 22}) {
    SCOPED_TRACE(y);
    const Color32 c = ScreenAt(32, y);
    EXPECT_GT(c.r, 200) << c;
    EXPECT_LT(c.g, 40) << c;
  }
  // Beside the image the floor reflects the blue background.
  EXPECT_GT(ScreenAt(5, 21).b, 200);
  auto reflection = mirror->reflectionTexture()->ToTexture2D()->GetPixels32();
  int red = 0;
  for (Color32 c : reflection) {
    ASSERT_FALSE(Greenish(c)) << c;
    red += c.r > 200;
  }
  EXPECT_GT(red, 0);
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 64; ++y) ASSERT_FALSE(Greenish(ScreenAt(x, y))) << x << ", " << y;
  EXPECT_FALSE(engine::GraphicsDevice::invertCulling);
  EXPECT_FALSE(VexMirrorReflection::insideRendering());
}

TEST_F(MirrorTest, WithoutACameraTheFloorKeepsItsOwnLookAndLayerFourIsNeverReflected) {
  mirror->copyCamera = nullptr;
  step();
  EXPECT_FALSE(mirror->reflectionTexture());
  mirror->copyCamera = camera;
  // The red card on layer 4 disappears from the reflection but not from the view.
  for (auto* r : engine::Renderer::all())
    if (r->sceneObject()->name() == "Red") r->sceneObject()->layer = kMirrorLayer;
  step();
  EXPECT_EQ(ScreenAt(32, 32), (Color32{255, 0, 0, 255}));
  EXPECT_LT(ScreenAt(32, 21).r, 40);
  EXPECT_GT(ScreenAt(32, 21).b, 200);
}

TEST_F(MirrorTest, ANewTextureSizeReplacesTheTextureAndDisablingDropsTheCamera) {
  step();
  auto first = mirror->reflectionTexture();
  ASSERT_TRUE(mirror->reflectionCameraFor(*camera));
  EXPECT_FALSE(mirror->reflectionCameraFor(*camera)->enabled());
  mirror->m_TextureSize = 32;
  step();
  EXPECT_NE(mirror->reflectionTexture(), first);
  EXPECT_EQ(mirror->reflectionTexture()->width(), 32);
  mirror->setEnabled(false);
  EXPECT_FALSE(mirror->reflectionTexture());
  EXPECT_FALSE(mirror->reflectionCameraFor(*camera));
}

TEST(MirrorMathTest, TheReflectionMatrixMirrorsPointsInThePlane) {
  // The plane y = 2 (normal up, d = -2).
  const engine::Matrix4x4 m = VexMirrorReflection::ReflectionMatrix({0, 1, 0, -2});
  const Vector3 cases[][2] = {{{1, 5, 3}, {1, -1, 3}}, {{0, 2, 0}, {0, 2, 0}}, {{-4, 0, 7}, {-4, 4, 7}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0].y);
    const Vector3 got = m.MultiplyPoint(c[0]);
    EXPECT_NEAR(got.x, c[1].x, 1e-5f);
    EXPECT_NEAR(got.y, c[1].y, 1e-5f);
    EXPECT_NEAR(got.z, c[1].z, 1e-5f);
  }
}

}  // namespace
