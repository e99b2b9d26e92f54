/*
 * Paints on a render-texture layer with the sample's own shaders and checks the result by reading
 * pixels back. The fixture loads the shaders and builds a small 32 x 32 painter; a test chooses
 * mode, colour and textures, calls Init to create the layer and its materials, then draws and
 * samples. Points are given in local units around the centre, while samples count texels from the
 * top, and two helpers convert between them. The last case puts the canvas in front of a camera to
 * check masking and fading on screen.
 */
#include "play/RenderTexturePainter.h"

#include <gtest/gtest.h>

#include <string>

#include "../engine/render/RenderFixture.h"
#include "PaintFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/Files.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Vector2;
using sprout::PimoPaintType;
using sprout::RenderTexturePainter;
using testing_support::Bytes;

// The sample's shaders for this painter, as shipped.
std::shared_ptr<engine::Shader> SampleShader(const std::string& name) {
  // Reads the shader from the source tree, so a change to the shipped file is tested directly. A
  // parse error is recorded as a failure and gives null rather than ending the test here.
  const std::string text = testing_support::ReadFile(
      std::string(SPROUT_SOURCE_DIR) + "/content/sample/mainapp/mainapp_paint/Paint/" + name + ".shader");
  auto shader = engine::Shader::Parse("Paint/" + name, text);
  EXPECT_TRUE(shader) << shader.error();
  return shader ? *shader : nullptr;
}

class RenderTexturePainterTest : public testing_support::SceneRenderTest {
 protected:
  void SetUp() override {
    SceneRenderTest::SetUp();
    if (IsSkipped()) return;
    paint = SampleShader("FlatPaint");
    scribble = SampleShader("FlatScribble");
    // Comes after both shaders are loaded, because Make hands them to the painter.
    painter = Make("Flat");
  }
  RenderTexturePainter* Make(const char* name) {
    auto* p = engine::SceneObject::Create(name)->AddComponent<RenderTexturePainter>();
    p->setPaintShader(paint);
    p->setScribbleShader(scribble);
    // Fixes the layer at 32 x 32 whatever picture is set; tests about picture size turn this back
    // on before Init.
    p->useSourceTexSize = false;
    p->setCanvasWidth(32);
    p->setCanvasHeight(32);
    p->penTex = testing_support::SolidTexture(Color(1, 1, 1, 1), 4, "brush");
    p->useVectorGraphic = false;
    return p;
  }
  Color32 at(int x, int yFromTop) {
    // GetPixel counts rows from the bottom, so the row is flipped: 8 from the top of a 32-high
    // layer is row 23. Every call copies the whole layer back, so a sample shows all drawing done
    // so far.
    return Bytes(
        painter->renderTexture()->ToTexture2D()->GetPixel(x, painter->canvasHeight() - 1 - yFromTop));
  }
  // The local point over layer texel (x, y from the top) of a 32 x 32 layer.
  static Vector2 Texel(float x, float yFromTop) { return {(x - 16) / 100, (16 - yFromTop) / 100}; }

  std::shared_ptr<engine::Shader> paint, scribble;
  RenderTexturePainter* painter = nullptr;
};

TEST_F(RenderTexturePainterTest, TheLayerAndQuadTakeTheSourcePicturesSize) {
  auto* p = Make("Big");
  p->useSourceTexSize = true;
  p->setSourceTexture(engine::Texture2D::Create(1024, 768, engine::TextureFormat::RGBA8, "wide"));
  p->setSortingOrder(3);
  p->Init();
  ASSERT_TRUE(p->renderTexture());
  EXPECT_EQ(p->renderTexture()->width(), 1024);
  EXPECT_EQ(p->renderTexture()->height(), 768);
  auto* filter = p->sceneObject()->GetComponent<engine::MeshFilter>();
  auto* renderer = p->sceneObject()->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(filter && renderer);
  const auto size = filter->sharedMesh->bounds().size();
  // 1024 texels at 100 a unit.
  EXPECT_NEAR(size.x, 10.24f, 1e-4);
  EXPECT_NEAR(size.y, 7.68f, 1e-4);
  EXPECT_EQ(renderer->sharedMaterial(), p->canvasMat());
  EXPECT_EQ(renderer->sortingOrder, 3);
  EXPECT_EQ(p->canvasMat()->GetTexture("_RenderTex"), p->renderTexture());
  EXPECT_EQ(p->canvasMat()->GetFloat("_CullMode"), 2);
  p->Dispose();
  EXPECT_FALSE(p->isInited());
  EXPECT_FALSE(p->renderTexture());
  // Dispose drops the layer but keeps the settings, so the same painter can be started again.
  p->Init();
  EXPECT_TRUE(p->renderTexture());
}

TEST_F(RenderTexturePainterTest, InitClearsTheLayerAndSetsThePenForEachMode) {
  struct Case {
    PimoPaintType type;
    bool eraser;
    Color32 layer;
    float blendSrc, blendDst, cutoff;
  };
  const Color paper{0.2f, 0.4f, 0.6f, 0.5f};
  // The paper colour becomes 51, 102, 153 in bytes, but its own alpha of 0.5 is not used:
  // scribbling starts from alpha 0 and erasing from full alpha. Line drawing ignores the paper and
  // starts from an empty layer.
  const Case cases[] = {
      {PimoPaintType::Scribble, false, {51, 102, 153, 0}, 5, 1, 0.01f},
      {PimoPaintType::Scribble, true, {51, 102, 153, 255}, 0, 10, 0.01f},
      {PimoPaintType::DrawLine, false, {0, 0, 0, 0}, 5, 10, 0},
      {PimoPaintType::None, false, {51, 102, 153, 0}, 5, 10, 0.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.eraser);
    auto* p = Make("P");
    p->setCanvasColor(paper);
    // Mode and eraser are chosen before Init, which clears the layer and sets up the pen from
    // them.
    p->paintType = c.type;
    p->setIsErase(c.eraser);
    p->Init();
    auto pixel = Bytes(p->renderTexture()->ToTexture2D()->GetPixel(3, 3));
    // Steps through the four channels from the address of r, which relies on r, g, b and a lying
    // next to each other in that order.
    for (int ch = 0; ch < 4; ++ch) EXPECT_NEAR((&pixel.r)[ch], (&c.layer.r)[ch], 2) << ch;
    EXPECT_EQ(p->penMat()->GetFloat("_BlendSrc"), c.blendSrc);
    EXPECT_EQ(p->penMat()->GetFloat("_BlendDst"), c.blendDst);
    EXPECT_FLOAT_EQ(p->penMat()->GetFloat("_Cutoff"), c.cutoff);
  }
}

TEST_F(RenderTexturePainterTest, StrokesStartAtTheSecondSampleAndTapsStayInsideThePicture) {
  painter->paintType = PimoPaintType::DrawLine;
  painter->setPenColor(Color(0, 1, 0, 1));
  painter->Init();
  painter->DrawingAt(Texel(8, 8));
  // One sample has no earlier point to join to, so it leaves no mark; the second draws the line
  // back to it.
  EXPECT_EQ(at(8, 8).a, 0);
  painter->DrawingAt(Texel(24, 8));
  // Closes the stroke, so the erasing samples further down begin a new one instead of joining on
  // from here.
  painter->EndDraw();
  EXPECT_EQ(at(8, 8), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(at(20, 8), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(at(20, 16).a, 0);
  // (0.2 * 100 + 16) / 32 = 1.125, past the right edge at 1.
  painter->ClickDrawAt({0.2f, 0});  // u = 1.125
  // The centre is one texel above the picture. A brush drawn there could spill into the top row,
  // so that whole row is checked to be empty.
  painter->ClickDrawAt(Texel(16, -1));
  for (int x = 0; x < 32; ++x) ASSERT_EQ(at(x, 0).a, 0) << x;
  painter->ClickDrawAt(Texel(16, 24));
  EXPECT_EQ(at(16, 24).a, 255);
  // The eraser is switched on after Init here, and the pen material must follow at once.
  painter->setIsErase(true);
  EXPECT_EQ(painter->penMat()->GetFloat("_FactorA"), 0);
  painter->DrawingAt(Texel(4, 8));
  painter->DrawingAt(Texel(28, 8));
  // This texel lay on the green line drawn earlier, so an alpha of 0 means that the eraser removed
  // it.
  EXPECT_EQ(at(16, 8).a, 0);
}

TEST_F(RenderTexturePainterTest, TheCanvasShowsThePictureOnlyInsideTheMaskAndFadedByTheCanvasAlpha) {
  // A 64 x 64 picture fills the 64 x 64 screen of a camera of size 0.32.
  auto* cameraObject = engine::SceneObject::Create("camera");
  cameraObject->transform()->localPosition = {0, 0, -10};
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographic = true;
  // Half the view height: 0.64 units at 100 texels a unit are 64 texels, one for each screen
  // pixel.
  camera->orthographicSize = 0.32f;
  camera->backgroundColor = Color::black;
  auto* p = Make("Masked");
  p->useSourceTexSize = true;
  p->setSourceTexture(testing_support::SolidTexture(Color::blue, 64, "picture"));
  auto mask = engine::Texture2D::Create(64, 64, engine::TextureFormat::RGBA8, "mask");
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) mask->SetPixel(x, y, Color(1, 1, 1, x < 32 ? 0 : 1));
  mask->Apply();
  p->setMaskTexture(mask);
  p->Init();
  EXPECT_EQ(p->canvasMat()->GetTexture("_MaskTex"), mask);
  // Reveals the picture without any strokes, so only the mask and the canvas alpha decide what the
  // screen shows.
  p->ShowScribbleComplete();
  step();
  auto screen = device().screen()->ToTexture2D();
  // Screen column 16 falls in the left half, where the mask's alpha is 0, so the black background
  // remains.
  EXPECT_EQ(Bytes(screen->GetPixel(16, 32)), (Color32{0, 0, 0, 255})) << "masked out";
  EXPECT_EQ(Bytes(screen->GetPixel(48, 32)), (Color32{0, 0, 255, 255}));
  p->setCanvasAlpha(0.5f);
  EXPECT_EQ(p->canvasMat()->GetFloat("_Alpha"), 0.5f);
  step();
  screen = device().screen()->ToTexture2D();
  // Half of the picture's blue over black gives about 128. The masked half has to stay black while
  // fading.
  EXPECT_NEAR(Bytes(screen->GetPixel(48, 32)).b, 128, 2);
  EXPECT_EQ(Bytes(screen->GetPixel(16, 32)), (Color32{0, 0, 0, 255}));
}

}  // namespace
