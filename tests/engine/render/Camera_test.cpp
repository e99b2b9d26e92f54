/*
 * Renders small scenes through cameras into textures and compares single pixels, draw counts,
 * callback order and reference images with what is expected. Helpers place a camera, sprites and
 * flat coloured meshes; step() from the fixture then runs a frame, after which the target can be
 * read. The tests cover sorting, depth, culling, batching, render callbacks, image passes,
 * coordinate conversion, skyboxes and matrix overrides. Pixel rows count from the bottom, and the
 * pixels are chosen so that a wrong draw order or a wrongly culled object changes their colour.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderCallbacks.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

using namespace engine;
using testing_support::MatchesReference;
using testing_support::SceneRenderTest;
using testing_support::SolidTexture;

namespace {

// The camera sits at z = -10 and looks along +z, so a smaller z is nearer. The size is half the
// height of the view: size 2 on a 32 pixel target shows 4 units, or 8 pixels per unit. A null
// target makes it draw to the screen.
Camera* OrthoCamera(std::shared_ptr<RenderTexture> target, float size = 1) {
  auto* object = SceneObject::Create("camera");
  object->transform()->localPosition = {0, 0, -10};
  auto* camera = object->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = size;
  camera->targetTexture = std::move(target);
  camera->backgroundColor = Color::black;
  return camera;
}

SpriteRenderer* SpriteAt(const std::shared_ptr<Texture2D>& texture, Vector3 position,
                         const char* name = "sprite") {
  auto* object = SceneObject::Create(name);
  object->transform()->localPosition = position;
  auto* renderer = object->AddComponent<SpriteRenderer>();
  // 4 texels at 4 pixels per unit: one world unit square.
  renderer->setSprite(Sprite::Create(texture, Rect{0, 0, 4, 4}, {0.5f, 0.5f}, 4));
  return renderer;
}

// The corners run clockwise as seen from the camera's side at negative z. The four vertices are
// shared by two triangles, which is why the valid indices are 0 to 3.
std::shared_ptr<Mesh> Quad(float size) {
  auto mesh = std::make_shared<Mesh>("quad");
  float h = size / 2;
  EXPECT_TRUE(mesh->SetVertices({{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}}));
  mesh->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}

// Each call makes its own material, so giving one mesh a colour cannot recolour another.
MeshRenderer* MeshAt(std::shared_ptr<Mesh> mesh, Vector3 position, Color color) {
  auto* object = SceneObject::Create("mesh");
  object->transform()->localPosition = position;
  object->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  auto* renderer = object->AddComponent<MeshRenderer>();
  auto material = Material::Create(Shader::Find(BuiltinShaders::kUnlitColor), "colour");
  material->setColor(color);
  renderer->setSharedMaterial(material);
  return renderer;
}

}  // namespace

TEST_F(SceneRenderTest, SpritesDrawBySortingLayerThenOrderThenDistance) {
  SortingLayer::Define({"Back", "Default", "Front"});
  auto target = RenderTexture::Create(32, 32, 24, RenderTextureFormat::ARGB32, "sorted");
  OrthoCamera(target, 2);
  // Listed so that submission order would give the wrong picture everywhere.
  auto* front = SpriteAt(SolidTexture(Color::red, 4, "red"), {-0.5f, -0.5f, 5});
  // This sprite is the farthest and has the default order, so only its layer can put it on top.
  front->setSortingLayerName("Front");
  auto* farHigh = SpriteAt(SolidTexture(Color::green, 4, "green"), {0, 0, 3});
  farHigh->sortingOrder = 5;
  auto* nearHigh = SpriteAt(SolidTexture(Color::blue, 4, "blue"), {0.5f, 0.5f, 1});
  // With the order tied at 5, distance decides: blue is 11 units from the camera and green 13.
  nearHigh->sortingOrder = 5;
  auto* back = SpriteAt(SolidTexture(Color::yellow, 4, "yellow"), {0.25f, 0.25f, -5});
  back->setSortingLayerName("Back");
  step();
  // Pixel centres at the overlaps: 8 pixels per unit, origin at (16, 16).
  EXPECT_EQ(target->GetPixel(13, 13), Color::red);     // red over green
  EXPECT_EQ(target->GetPixel(19, 19), Color::blue);    // nearer blue over green at equal order
  EXPECT_EQ(target->GetPixel(17, 17), Color::blue);    // yellow is on the back layer, under all
  // The pixel's centre is at (21.5 - 16) / 8 = 0.69 and (14.5 - 16) / 8 = -0.19 in world units:
  // inside yellow's -0.25 to 0.75, right of green's edge at 0.5 and below blue's at 0.
  EXPECT_EQ(target->GetPixel(21, 14), Color::yellow);  // only yellow there
  EXPECT_TRUE(MatchesReference(*target, "sprites_sorted"));
  // The layer list is static, so it is put back for the tests that run later.
  SortingLayer::Define({"Default"});
}

TEST_F(SceneRenderTest, PerspectiveMeshesKeepTheNearerInFront) {
  auto target = RenderTexture::Create(32, 32, 24, RenderTextureFormat::ARGB32, "perspective");
  auto* camera = OrthoCamera(target);
  camera->orthographic = false;
  camera->fieldOfView = 60;
  // Nearer and smaller first, so only the depth test keeps it visible.
  MeshAt(Quad(1), {0, 0, -5}, Color::red);
  MeshAt(Quad(6), {0, 0, 0}, Color::green);
  auto* tilted = MeshAt(Quad(2), {2, 2, 0}, Color::blue);
  tilted->transform()->setLocalEulerAngles({0, 60, 0});
  step();
  EXPECT_EQ(target->GetPixel(16, 16), Color::red);
  // At distance 10 half the view is 10 * tan(30°) = 5.8 units, so green reaches about 8 pixels
  // from the centre. Red, at distance 5, reaches under 3. A pixel 6.5 above the centre therefore
  // shows green alone.
  EXPECT_EQ(target->GetPixel(16, 22), Color::green);
  EXPECT_EQ(target->GetPixel(0, 0), Color::black);
  EXPECT_TRUE(MatchesReference(*target, "perspective_meshes"));
}

TEST_F(SceneRenderTest, CullingMaskAndViewportLimitWhatACameraDraws) {
  auto target = RenderTexture::Create(32, 16, 24, RenderTextureFormat::ARGB32, "viewport");
  // White differs from the camera's black background, so a clear that spills over the viewport's
  // edge would show.
  target->Clear(Color::white);
  auto* camera = OrthoCamera(target, 4);
  camera->rect = {0.5f, 0, 0.5f, 1};
  // All layers but number 3 are drawn.
  camera->cullingMask = ~(1u << 3);
  MeshAt(Quad(100), {0, 0, 5}, Color::green);
  // Red is nearer than green and fills the view, so it would cover everything if the mask were
  // ignored.
  auto* hidden = MeshAt(Quad(100), {0, 0, 0}, Color::red);
  hidden->sceneObject()->layer = 3;
  step();
  EXPECT_EQ(target->GetPixel(4, 8), Color::white);   // left half is outside the viewport
  EXPECT_EQ(target->GetPixel(24, 8), Color::green);  // layer 3 is masked out
  EXPECT_FALSE(hidden->isVisible());
  EXPECT_EQ(camera->pixelRect(), (Rect{16, 0, 16, 16}));
  EXPECT_TRUE(MatchesReference(*target, "camera_mask_viewport"));
}

TEST_F(SceneRenderTest, SpritesSharingTextureAndMaterialBatch) {
  auto target = RenderTexture::Create(16, 16, 0, RenderTextureFormat::ARGB32, "batch");
  auto* camera = OrthoCamera(target, 4);
  auto atlas = SolidTexture(Color::white, 4, "atlas");
  std::vector<SpriteRenderer*> sprites;
  // The centres run from x = -2 to 2.9 at one depth, so neighbours overlap and the whole row can
  // go out in a single draw.
  for (int i = 0; i < 50; ++i) sprites.push_back(SpriteAt(atlas, {i * 0.1f - 2, 0, 0}));
  step();
  EXPECT_EQ(camera->lastDrawCalls(), 1);
  EXPECT_EQ(target->GetPixel(8, 8), Color::white) << "first";
  // An override gets its own draw and splits the run around it.
  MaterialPropertyBlock block;
  sprites[20]->GetPropertyBlock(block);
  EXPECT_EQ(block.GetTexture("_MainTex"), atlas);  // the sprite's texture is in its block
  sprites[20]->SetPropertyBlock(block);
  EXPECT_FALSE(sprites[20]->HasPropertyBlock());  // writing back only the own texture is no override
  block.SetColor("_Color", Color::red);
  sprites[20]->SetPropertyBlock(block);
  step();
  // Sprites 0 to 19, sprite 20 alone, and sprites 21 to 49.
  EXPECT_EQ(camera->lastDrawCalls(), 3);
  // This pixel lies at x = 0.25, where the red sprite at 0 is overlapped by later white ones.
  // Splitting the batch must keep the drawing order, or red would show.
  EXPECT_EQ(target->GetPixel(8, 8), Color::white);
}

namespace {

// The log is shared: the recorder outlives the test body and still hears its renderer go invisible.
struct Recorder : Component, RenderCallbacks {
  std::shared_ptr<std::vector<std::string>> log;
  std::string tag;
  // Optional hook that runs after the entry is logged, so whatever it triggers is logged behind
  // it.
  std::function<void(Camera&)> onWill;
  void onPreCull(Camera&) override { log->push_back(tag + ":precull"); }
  void onPreRender(Camera&) override { log->push_back(tag + ":prerender"); }
  void onPostRender(Camera&) override { log->push_back(tag + ":postrender"); }
  void onRenderObject(Camera&) override { log->push_back(tag + ":renderobject"); }
  void onWillRenderObject(Camera& camera) override {
    log->push_back(tag + ":will");
    if (onWill) onWill(camera);
  }
  void onBecameVisible() override { log->push_back(tag + ":visible"); }
  void onBecameInvisible() override { log->push_back(tag + ":invisible"); }
};

// Inverts the camera's image.
struct Inverter : Component, RenderCallbacks {
  // Must be set before the first frame: Blit without a material makes a plain copy, and the image
  // would not be inverted.
  std::shared_ptr<Material> material;
  bool onRenderImage(Camera&, const std::shared_ptr<RenderTexture>& source,
                     const std::shared_ptr<RenderTexture>& destination) override {
    return Graphics::Blit(source, destination, material);
  }
};

}  // namespace

TEST_F(SceneRenderTest, RenderEventsReachCameraAndRendererObjectsInOrder) {
  auto shared = std::make_shared<std::vector<std::string>>();
  auto& log = *shared;
  auto target = RenderTexture::Create(8, 8, 0, RenderTextureFormat::ARGB32, "events");
  auto* camera = OrthoCamera(target, 2);
  auto* cam = camera->sceneObject()->AddComponent<Recorder>();
  cam->log = shared;
  cam->tag = "camera";
  auto* sprite = SpriteAt(SolidTexture(Color::white), {0, 0, 0});
  auto* obj = sprite->sceneObject()->AddComponent<Recorder>();
  obj->log = shared;
  obj->tag = "sprite";
  step();
  // The camera has callbacks, so it draws through an image buffer; the chain is empty here.
  EXPECT_EQ(log, (std::vector<std::string>{"camera:precull", "sprite:will", "camera:prerender",
                                           "camera:renderobject", "camera:postrender", "sprite:visible"}));
  log.clear();
  // The view reaches only 2 units to each side, so the sprite is now well outside it.
  sprite->transform()->localPosition = {100, 0, 0};
  step();
  // The change of visibility is reported after the camera's own callbacks, just as "visible" came
  // last in the first frame.
  EXPECT_EQ(log.back(), "sprite:invisible");
  EXPECT_EQ(std::count(log.begin(), log.end(), "sprite:will"), 0);
}

TEST_F(SceneRenderTest, DisabledCameraRendersOnRequestInsideAnotherRender) {
  auto screenTarget = RenderTexture::Create(8, 8, 0, RenderTextureFormat::ARGB32, "outer");
  auto* outer = OrthoCamera(screenTarget, 2);
  outer->backgroundColor = Color::blue;
  auto reflection = RenderTexture::Create(4, 4, 0, RenderTextureFormat::ARGB32, "reflection");
  auto* inner = OrthoCamera(reflection, 2);
  inner->backgroundColor = Color::red;
  // Disabled, so the frame does not render it by itself; its image can only come from the explicit
  // Render() below.
  inner->setEnabled(false);
  auto* sprite = SpriteAt(SolidTexture(Color::white), {5, 5, 0});  // seen by nobody but the recorder
  // Moved to where both cameras look before any frame is drawn.
  sprite->transform()->localPosition = {0, 0, 0};
  auto shared = std::make_shared<std::vector<std::string>>();
  auto& log = *shared;
  auto* rec = sprite->sceneObject()->AddComponent<Recorder>();
  rec->log = shared;
  rec->tag = "mirror";
  int nested = 0;
  rec->onWill = [&nested, outer, inner](Camera& camera) {
    // The nested render calls this same hook again with the inner camera. Without this check it
    // would start another render each time and never end.
    if (&camera != outer) return;
    ++nested;
    inner->Render();
  };
  step();
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "mirror:will"), 2);  // once per camera
  EXPECT_EQ(reflection->GetPixel(0, 0), Color::red);
  EXPECT_EQ(screenTarget->GetPixel(0, 0), Color::blue);  // the outer render went on with its target
  // At 2 pixels per unit this pixel is at 0.25, inside the sprite, while pixel (0, 0) is at -1.75
  // and shows only the background.
  EXPECT_EQ(screenTarget->GetPixel(4, 4), Color::white);
}

TEST_F(SceneRenderTest, ImagePassWritesWhatTheCameraShows) {
  auto target = RenderTexture::Create(8, 8, 0, RenderTextureFormat::ARGB32, "image pass");
  auto* camera = OrthoCamera(target, 2);
  camera->backgroundColor = Color::red;
  auto shader = Shader::Parse("Test/Invert", R"(property _MainTex texture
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
in vec2 v_uv;
out vec4 o;
void main() { vec4 c = texture(_MainTex, v_uv); o = vec4(1.0 - c.rgb, 1.0); }
)");
  // Stops here on a parse error, since the shader is dereferenced next.
  ASSERT_TRUE(shader) << shader.error();
  camera->sceneObject()->AddComponent<Inverter>()->material = Material::Create(*shader, "invert");
  step();
  // Nothing but the red background is in view, and 1 - (1, 0, 0) is (0, 1, 1), which is cyan.
  EXPECT_EQ(target->GetPixel(3, 3), Color::cyan);
}

TEST_F(SceneRenderTest, ScreenAndWorldPointsRoundTrip) {
  auto target = RenderTexture::Create(200, 100, 0, RenderTextureFormat::ARGB32, "points");
  auto* camera = OrthoCamera(target, 5);
  for (bool ortho : {true, false}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    camera->orthographic = ortho;
    Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 100, 1e-3);
    EXPECT_NEAR(centre.y, 50, 1e-3);
    // The z of a screen point is the depth in world units from the camera, here from z = -10 to 0.
    // ScreenToWorldPoint needs it to find the way back.
    EXPECT_NEAR(centre.z, 10, 1e-4);
    for (Vector3 world : {Vector3{1, 2, 3}, Vector3{-4, 1, 0}, Vector3{0.5f, -3, 20}}) {
      Vector3 screen = camera->WorldToScreenPoint(world);
      Vector3 back = camera->ScreenToWorldPoint(screen);
      EXPECT_NEAR(back.x, world.x, 1e-3);
      EXPECT_NEAR(back.y, world.y, 1e-3);
      EXPECT_NEAR(back.z, world.z, 1e-3);
      Ray ray = camera->ScreenPointToRay(screen);
      Vector3 toward = (world - ray.origin).normalized();
      // The dot product of two unit vectors is 1 only when they point the same way, so the ray
      // must pass through the world point.
      EXPECT_NEAR(Vector3::Dot(toward, ray.direction), 1, 1e-4);
    }
    Vector3 corner = camera->ViewportToWorldPoint({1, 1, 10});
    // Only the orthographic corner is independent of the field of view: half the height is 5, and
    // half the width is 5 * 200 / 100 = 10.
    if (ortho) {
      EXPECT_NEAR(corner.x, 10, 1e-3);  // aspect 2, size 5
      EXPECT_NEAR(corner.y, 5, 1e-3);
    }
  }
  EXPECT_EQ(Camera::main(), nullptr);  // it draws into a texture
  auto* screenCamera = OrthoCamera(nullptr);
  EXPECT_EQ(Camera::main(), screenCamera);
}

TEST_F(SceneRenderTest, MeshIndexingPastItsVerticesIsAnErrorAndTheFrameGoesOn) {
  auto target = RenderTexture::Create(8, 8, 24, RenderTextureFormat::ARGB32, "bad mesh");
  OrthoCamera(target, 2);
  auto mesh = Quad(2);
  // Index 7 does not exist in a mesh of 4 vertices. Setting it goes through here, and the error
  // appears when the mesh is to be drawn.
  mesh->SetTriangles({0, 1, 7}, 0, false);
  MeshAt(mesh, {0, 0, 0}, Color::red);
  // Green lies behind the broken mesh, so it is visible only if that mesh is really skipped.
  MeshAt(Quad(1), {0, 0, 1}, Color::green);
  LogCapture log;
  // Three frames but a single message: the error is not logged again for each frame.
  step(3);
  EXPECT_EQ(log.count("Mesh 'quad': submesh 0 indexes vertex 7 of 4; it is not drawn"), 1);
  EXPECT_EQ(target->GetPixel(4, 4), Color::green);
}

TEST_F(SceneRenderTest, SkyboxClearDrawsTheSkyboxMaterialBehindTheScene) {
  auto target = RenderTexture::Create(16, 16, 24, RenderTextureFormat::ARGB32, "sky");
  auto* camera = OrthoCamera(target, 2);
  camera->backgroundColor = Color::red;
  auto sky = Material::Create(Shader::Find(BuiltinShaders::kUnlitColor), "sky");
  sky->setColor(Color::blue);
  camera->sceneObject()->AddComponent<Skybox>()->material = sky;
  SpriteAt(SolidTexture(Color::green, 4, "green"), {0, 0, 0});  // the middle half of the view
  struct Case {
    CameraClearFlags flags;
    Color around;
  };
  // The skybox component stays on the camera in both cases, so the clear flags alone decide
  // between blue and red.
  for (const Case& c :
       {Case{CameraClearFlags::Skybox, Color::blue}, Case{CameraClearFlags::SolidColor, Color::red}}) {
    SCOPED_TRACE(static_cast<int>(c.flags));
    camera->clearFlags = c.flags;
    step();
    EXPECT_EQ(target->GetPixel(1, 1), c.around);
    EXPECT_EQ(target->GetPixel(8, 8), Color::green);
  }
}

TEST_F(SceneRenderTest, OverriddenViewAndProjectionDecideWhatIsCulled) {
  auto target = RenderTexture::Create(16, 16, 24, RenderTextureFormat::ARGB32, "override");
  auto* camera = OrthoCamera(target, 2);
  auto* atOrigin = SpriteAt(SolidTexture(Color::green, 4, "green"), {0, 0, 0});
  auto* farRight = SpriteAt(SolidTexture(Color::blue, 4, "blue"), {100, 0, 0});
  auto* nearRight = SpriteAt(SolidTexture(Color::yellow, 4, "yellow"), {1.5f, 0, 0});

  // The transform says the origin; the set view looks at x = 100.
  camera->setWorldToCameraMatrix(Matrix4x4::Translate({-100, 0, 10}));
  step();
  EXPECT_FALSE(atOrigin->isVisible());
  EXPECT_FALSE(nearRight->isVisible());
  EXPECT_TRUE(farRight->isVisible());
  EXPECT_EQ(target->GetPixel(8, 8), Color::blue);

  // Back to the transform, with a projection a quarter unit wide: only the sprite at the origin
  // is left in view, and it covers the target.
  camera->ResetWorldToCameraMatrix();
  // The sprite at 1.5 spans x = 1 to 2. The camera's own view of ±2 would include it and this one
  // of ±0.25 does not, so culling has to use the projection that was set.
  camera->setProjectionMatrix(Matrix4x4::Ortho(-0.25f, 0.25f, -0.25f, 0.25f, 0.3f, 1000));
  step();
  EXPECT_TRUE(atOrigin->isVisible());
  EXPECT_FALSE(nearRight->isVisible());
  EXPECT_FALSE(farRight->isVisible());
  EXPECT_EQ(target->GetPixel(0, 0), Color::green);
  EXPECT_EQ(target->GetPixel(15, 15), Color::green);
}
