/*
 * Paints on a quad through Paint3D and reads the layer textures back. Samples arrive either as uv
 * points through Drawing2 or as screen points through Drawing, which casts a ray from the camera
 * and paints where it meets the mesh. Consecutive samples join into one stroke until EndDraw, a
 * blocked ray or a miss ends it. Materials, sizes, paint type and eraser are set before Init,
 * which creates the layers and writes textures and blend factors into the materials.
 */
#include "play/Paint3D.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../engine/render/RenderFixture.h"
#include "PaintFixture.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "play/PimoPaintControl.h"
#include "support/LogCapture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Vector3;
using sprout::Paint3D;
using sprout::PimoPaintType;
using testing_support::Bytes;

// A 2 x 2 quad facing the camera, uv (0, 0) at its lower left; the orthographic camera of size 1
// sees exactly it on the 64 x 64 screen, so screen pixel (x, y) lands on uv (x / 64, y / 64).
class Paint3DTest : public testing_support::SceneRenderTest {
 protected:
  void SetUp() override {
    SceneRenderTest::SetUp();
    // The base SetUp can skip the test, but that does not leave this function; returning here
    // avoids building the scene for a test that won't run.
    if (IsSkipped()) return;
    pen = testing_support::PenMaterial("pen");
    pen->setMainTexture(testing_support::SolidTexture(Color(1, 1, 1, 1), 4, "brush"));
    canvas = testing_support::PenMaterial("canvas");
    auto* cam = engine::SceneObject::Create("camera");
    cam->transform()->localPosition = {0, 0, -10};
    camera = cam->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 1;
    mesh = engine::SceneObject::Create("Mug");
    auto quad = std::make_shared<engine::Mesh>("Quad");
    quad->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    quad->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    quad->SetTriangles({0, 1, 2, 0, 2, 3});
    mesh->AddComponent<engine::MeshCollider>()->setSharedMesh(quad);
    painter = mesh->AddComponent<Paint3D>();
    // The layer is half the screen's 64 pixels each way, so one texel covers 2 x 2 pixels.
    painter->m_renderTexWidth = painter->m_renderTexHeight = 32;
    painter->penMat = pen;
    painter->canvasMat = canvas;
    painter->setSourceTex(testing_support::SolidTexture(Color::blue, 4, "picture"));
    painter->useVectorGraphic = false;
    painter->paintType = PimoPaintType::DrawLine;
    painter->setPenColor(Color(1, 0, 0, 1));
    // Added after the painter on the same object, so that it can find it; the ray test checks the
    // link through _paint.
    control = mesh->AddComponent<sprout::PimoPaintControl>();
    step();  // starts: takes the object's mesh collider
  }
  // Layer texel (x, y from the top) of the 32 x 32 layer 1.
  Color32 at(int x, int yFromTop) {
    // GetPixel counts rows from the bottom: row 8 from the top is row 23.
    return Bytes(painter->renderTexture()->ToTexture2D()->GetPixel(x, 31 - yFromTop));
  }
  // The screen point over layer texel (x, y from the top).
  static Vector3 Over(float x, float yFromTop) { return {x * 2, 64 - yFromTop * 2, 10}; }

  std::shared_ptr<engine::Material> pen, canvas;
  engine::Camera* camera = nullptr;
  engine::SceneObject* mesh = nullptr;
  Paint3D* painter = nullptr;
  sprout::PimoPaintControl* control = nullptr;
};

TEST_F(Paint3DTest, TheFirstSampleStampsOnlyOnTheStampPathAndLandsOnTheCentreTexel) {
  for (bool vector : {false, true}) {
    SCOPED_TRACE(vector ? "vector stroke" : "stamp path");
    auto* p = engine::SceneObject::Create("P")->AddComponent<Paint3D>();
    p->m_renderTexWidth = p->m_renderTexHeight = 32;
    p->penMat = pen;
    // Init puts the painter's own layer into the canvas material, so each painter here gets a
    // separate one. The pen can be shared.
    p->canvasMat = engine::Material::Create(pen->shader());
    p->setSourceTex(painter->sourceTex());
    p->paintType = PimoPaintType::DrawLine;
    p->useVectorGraphic = vector;
    p->Init();
    p->Drawing2({0.5f, 0.5f});
    auto pixels = p->renderTexture()->ToTexture2D();
    // The 4-texel stamp centred on texel 16 covers 14..17.
    EXPECT_EQ(Bytes(pixels->GetPixel(16, 16)).a, vector ? 0 : 255);
    EXPECT_EQ(Bytes(pixels->GetPixel(14, 17)).a, vector ? 0 : 255);
    // Texel 19 is past the stamp's right edge at 17 and stays clear until the second sample.
    EXPECT_EQ(Bytes(pixels->GetPixel(19, 16)).a, 0);
    // 0.75 * 32 is texel 24, so texel 20 lies between the two samples and is covered only if they
    // are joined.
    p->Drawing2({0.75f, 0.5f});
    pixels = p->renderTexture()->ToTexture2D();
    EXPECT_EQ(Bytes(pixels->GetPixel(20, 16)).a, 255) << "the second sample draws the segment";
  }
}

TEST_F(Paint3DTest, RaysPaintThroughTheMeshsTextureCoordinate) {
  EXPECT_EQ(control->_paint.get(), painter);
  painter->Init();
  ASSERT_TRUE(painter->isInited());
  EXPECT_EQ(canvas->GetTexture("_RenderTex"), painter->renderTexture());
  // Over(8, 8) is screen point (16, 48), which meets the quad at uv (0.25, 0.75), or layer texel 8
  // across and 8 from the top.
  painter->Drawing(Over(8, 8), camera);
  painter->Drawing(Over(24, 8), camera);
  painter->EndDraw();
  EXPECT_EQ(at(8, 8), (Color32{255, 0, 0, 255}));
  // Halfway between the samples at 8 and 24, so it shows the joining line rather than a stamp.
  EXPECT_EQ(at(16, 8), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(at(16, 20).a, 0);
}

TEST_F(Paint3DTest, ARayBlockedByAnotherObjectEndsTheStrokeWithoutJoining) {
  painter->useVectorGraphic = true;  // radius 2 texels
  painter->Init();
  // A box in front of the quad's middle columns (texels 14.4 to 17.6), all rows.
  auto* wall = engine::SceneObject::Create("wall");
  // The box stands at z = -5, between the camera at -10 and the quad at 0, so rays through the
  // middle meet it first.
  wall->transform()->localPosition = {0, 0, -5};
  wall->AddComponent<engine::BoxCollider>()->setSize({0.2f, 4, 1});
  // Lets the engine take in the new collider before rays are cast against it.
  step();
  painter->Drawing(Over(4, 8), camera);
  painter->Drawing(Over(16, 8), camera);  // on the box: ends the stroke
  EXPECT_FALSE(painter->isDrawing());
  painter->Drawing(Over(28, 8), camera);  // a new stroke's first sample
  painter->Drawing(Over(28, 12), camera);
  painter->EndDraw();
  EXPECT_EQ(at(10, 8).a, 0) << "no band from the first sample across the box";
  // Texel 22 lies between the blocked sample at 16 and the new stroke's start at 28; paint there
  // would mean the old stroke had gone on.
  EXPECT_EQ(at(22, 8).a, 0);
  // The new stroke runs from row 8 to row 12, so row 10 shows that drawing works again after the
  // interruption.
  EXPECT_EQ(at(28, 10).a, 255);
  // A ray that misses everything ends a stroke as well.
  painter->Drawing(Over(4, 24), camera);
  EXPECT_TRUE(painter->isDrawing());
  painter->Drawing({-40, -40, 10}, camera);
  EXPECT_FALSE(painter->isDrawing());
}

TEST_F(Paint3DTest, TheEraserBeforeInitIsAppliedByInit) {
  struct Case {
    PimoPaintType type;
    bool eraser;
    float blendSrc, blendDst;
    uint8_t alpha;  // of the fresh layer
  };
  // Per row: type, eraser, the two blend factors expected on the pen, and the fresh layer's alpha.
  // Erasing changes the source factor from 5 to 0 and starts the layer opaque instead of clear;
  // None differs from the other types in its destination factor.
  const Case cases[] = {
      {PimoPaintType::Scribble, false, 5, 10, 0}, {PimoPaintType::Scribble, true, 0, 10, 255},
      {PimoPaintType::DrawLine, false, 5, 10, 0}, {PimoPaintType::DrawColorfulLine, true, 0, 10, 255},
      {PimoPaintType::None, false, 5, 5, 0},
  };
  for (const Case& c : cases) {
    // Packs the case into one number for the trace: the last digit is the eraser flag, the rest
    // the type.
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.eraser);
    auto* p = engine::SceneObject::Create("P")->AddComponent<Paint3D>();
    p->m_renderTexWidth = p->m_renderTexHeight = 8;
    // Init writes blend factors into the pen, so each case needs a fresh material or it would see
    // the previous case's values.
    p->penMat = engine::Material::Create(pen->shader());
    // A marker value: the check after Init fails if Init writes _FactorA for these set-ups.
    p->penMat->SetFloat("_FactorA", 0.5f);
    p->canvasMat = engine::Material::Create(pen->shader());
    p->setSourceTex(painter->sourceTex());
    p->paintType = c.type;
    p->setIsErase(c.eraser);
    EXPECT_EQ(p->penMat->GetFloat("_BlendDst"), 10) << "only stored before Init";
    p->Init();
    EXPECT_EQ(p->penMat->GetFloat("_BlendSrc"), c.blendSrc);
    EXPECT_EQ(p->penMat->GetFloat("_BlendDst"), c.blendDst);
    EXPECT_EQ(p->penMat->GetFloat("_FactorA"), 0.5f) << "no _FactorA here";
    EXPECT_EQ(Bytes(p->renderTexture()->ToTexture2D()->GetPixel(3, 3)), (Color32{0, 0, 0, c.alpha}));
  }
}

TEST_F(Paint3DTest, ASecondCanvasMaterialChoosesTheOverlaySetUp) {
  auto overlay = engine::Material::Create(pen->shader());
  // Must be set before Init, which picks the set-up by whether this material is there.
  painter->canvasMat2 = overlay;
  painter->Init();
  ASSERT_TRUE(painter->renderTexture2());
  // Here layer 1 is the canvas material's _MainTex, not its _RenderTex as in the set-up with one
  // canvas; the overlay material gets layer 2 and the source picture.
  EXPECT_EQ(canvas->GetTexture("_MainTex"), painter->renderTexture());
  EXPECT_EQ(overlay->GetTexture("_RenderTex"), painter->renderTexture2());
  EXPECT_EQ(overlay->GetTexture("_SourceTex"), painter->sourceTex());
  EXPECT_EQ(pen->GetFloat("_BlendDst"), 10);
  EXPECT_EQ(overlay->GetFloat("_BlendSrc"), 1);
  EXPECT_EQ(overlay->GetFloat("_BlendDst"), 0);
  // Strokes go to the material's _RenderTex: layer 2 of the overlay material.
  painter->Drawing2({0.5f, 0.5f}, overlay);
  EXPECT_EQ(Bytes(painter->renderTexture2()->ToTexture2D()->GetPixel(16, 16)).a, 255);
}

TEST_F(Paint3DTest, MissingColliderOrSourceIsReported) {
  // Created before the step so that it catches what the start hook logs.
  engine::LogCapture logs;
  auto* p = engine::SceneObject::Create("bare")->AddComponent<Paint3D>();
  p->isAutoInit = true;
  p->penMat = pen;
  p->canvasMat = canvas;
  // The start hook looks for a mesh collider, finds none on this object, and must leave the
  // painter uninitialised in spite of isAutoInit.
  step();
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "MeshCollider 不能为null!"));
  EXPECT_FALSE(p->isInited());
  p->Init();
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "m_sourceTex 不能为null!"));
  EXPECT_FALSE(p->isInited());
  // A tap needs no Init when it is given a layer; it hits whatever collider is there.
  auto layer = engine::RenderTexture::Create(32, 32, 0, engine::RenderTextureFormat::ARGB32);
  // This object has no collider, so the ray hits the fixture's quad. The tap goes to the centre,
  // texel 16, and its 4-texel stamp also covers row 15, which is read below.
  p->ClickDraw(Over(16, 16), camera, nullptr, 1, nullptr, layer);
  EXPECT_EQ(Bytes(layer->ToTexture2D()->GetPixel(16, 15)).a, 255);
}

}  // namespace
