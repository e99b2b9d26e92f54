/*
 * Paints on a 32 x 32 layer and reads its pixels back to check modes, strokes, taps, erasing,
 * colour cycling and display on a UI element. Settings go onto the painter first; Init then
 * creates the layer and writes the blend numbers into the pen material. Drawing stamps along the
 * segment from the previous sample until EndDraw, and ClickDraw stamps once. Most checks count
 * rows from the top of the layer, while the read-back starts at the bottom.
 */
#include "play/Painter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../engine/render/RenderFixture.h"
#include "../engine/ui/UiFixture.h"
#include "PaintFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RawImage.h"

namespace {

using engine::Color;
using engine::Color32;
using sprout::Painter;
using sprout::PaintType;

// Init is left to each test, because the mode must be chosen before it: both the layer's first
// contents and the pen's blend depend on it.
class PainterTest : public testing_support::SceneRenderTest {
 protected:
  void SetUp() override {
    SceneRenderTest::SetUp();
    // A skip in the base SetUp does not stop this function, so it has to return before touching
    // the renderer.
    if (IsSkipped()) return;
    auto shader = testing_support::PaintPenShader();
    ASSERT_TRUE(shader);
    pen = engine::Material::Create(shader, "pen");
    // A solid white brush of 4 texels: the pen colour shows unchanged, and a stamp reaches 2
    // texels to each side of its centre.
    pen->setMainTexture(testing_support::SolidTexture(Color(1, 1, 1, 1), 4, "brush"));
    canvas = engine::Material::Create(shader, "canvas");
    // These become bytes 51, 102 and 153, the layer colour expected in the Init cases.
    canvas->SetColor("_Color", Color(0.2f, 0.4f, 0.6f, 1));
    go = engine::SceneObject::Create("Canvas");
    painter = go->AddComponent<Painter>();
    painter->m_renderTexWidth = 32;
    painter->m_renderTexHeight = 32;
    painter->penMat = pen;
    painter->canvasMat = canvas;
    // Stamping is the fixture's default; the vector test turns this back on.
    painter->useVectorGraphic = false;
  }
  static Color32 Bytes(Color c) {
    // Rounds to the nearest byte, so a half becomes 128, where a plain cast would give 127.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(v * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
  }
  Color32 at(int x, int yFromTop) {
    // Reads the whole layer back anew on each call, so a check sees everything drawn up to that
    // moment.
    auto pixels = painter->renderTexture()->ToTexture2D();
    return Bytes(pixels->GetPixel(x, 31 - yFromTop));  // read-back rows are bottom first
  }
  // A local point on the quad: texel (x, y from the top) of a 32 x 32 layer.
  static engine::Vector3 Texel(float x, float yFromTop) { return {(x - 16) / 100, (16 - yFromTop) / 100, 0}; }
  // The points are local and need no camera, hence the null. EndDraw closes the run, so the next
  // stroke does not join on to this one.
  void stroke(std::initializer_list<std::pair<float, float>> texels, bool outside = false) {
    for (auto [x, y] : texels)
      painter->Drawing(Texel(x, y), nullptr, painter->renderTexture(), outside, true);
    painter->EndDraw();
  }

  std::shared_ptr<engine::Material> pen, canvas;
  engine::SceneObject* go = nullptr;
  Painter* painter = nullptr;
};

// Without the eraser each mode has its own blend pair; with it, both modes tested use the pair 0
// and 10 and start from a fully covered layer, so that there is something to rub out.
TEST_F(PainterTest, InitSetsUpEachModesLayerAndPen) {
  struct Case {
    PaintType type;
    bool eraser;
    Color32 layer;  // after Init
    float blendSrc, blendDst;
  };
  const Case cases[] = {
      {PaintType::Scribble, false, {51, 102, 153, 0}, 5, 1},
      {PaintType::Scribble, true, {51, 102, 153, 255}, 0, 10},
      {PaintType::DrawLine, false, {0, 0, 0, 0}, 5, 10},
      {PaintType::DrawLine, true, {51, 102, 153, 255}, 0, 10},
      {PaintType::None, false, {51, 102, 153, 0}, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.eraser);
    auto* p = engine::SceneObject::Create("P")->AddComponent<Painter>();
    p->m_renderTexWidth = p->m_renderTexHeight = 8;
    // Each case gets its own pen because Init writes the blend numbers into the material, and a
    // shared one would carry them over.
    p->penMat = engine::Material::Create(pen->shader());
    p->canvasMat = canvas;
    p->paintType = c.type;
    // Set before Init, so the layer is created already covered for the eraser.
    p->setIsErase(c.eraser);
    p->Init();
    ASSERT_TRUE(p->isInited());
    auto pixel = Bytes(p->renderTexture()->ToTexture2D()->GetPixel(3, 3));
    // Steps through the channels from the address of r, which relies on r, g, b and a being four
    // consecutive bytes in that order.
    for (int ch = 0; ch < 4; ++ch) EXPECT_NEAR((&pixel.r)[ch], (&c.layer.r)[ch], 2) << ch;
    EXPECT_EQ(p->penMat->GetFloat("_BlendSrc"), c.blendSrc);
    EXPECT_EQ(p->penMat->GetFloat("_BlendDst"), c.blendDst);
    if (c.type == PaintType::Scribble) {
      // The canvas material is shared by all cases, so this also shows that Init replaced the
      // layer bound by an earlier one.
      EXPECT_EQ(canvas->GetTexture("_RenderTex"), p->renderTexture());
    }
  }
}

TEST_F(PainterTest, MissingMaterialsLeaveItUninitialised) {
  engine::LogCapture logs;
  painter->canvasMat = nullptr;
  painter->Init();
  EXPECT_FALSE(painter->isInited());
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "Pen And CanvasMat is Null."));
  painter->canvasMat = canvas;
  painter->paintType = PaintType::ScribbleOverlay;
  painter->Init();
  // In this mode a missing second material is logged but still counts as initialised, so isInited
  // does not promise that a layer exists.
  EXPECT_TRUE(painter->isInited());
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "canvasMat2 is Null."));
  EXPECT_FALSE(painter->renderTexture());
}

TEST_F(PainterTest, AStrokeDrawsFromItsSecondSampleAndStaysOnTheCanvas) {
  painter->paintType = PaintType::DrawLine;
  painter->m_penColor = Color(1, 0, 0, 1);
  painter->Init();
  // The first sample only places the pen.
  painter->Drawing(Texel(8, 8), nullptr, painter->renderTexture(), false, true);
  EXPECT_EQ(at(8, 8).a, 0);
  // With a previous sample to start from, this call draws the whole stretch from 8 to 24.
  painter->Drawing(Texel(24, 8), nullptr, painter->renderTexture(), false, true);
  painter->EndDraw();
  EXPECT_EQ(at(8, 8), (Color32{255, 0, 0, 255}));  // the first stamp sits at the start
  EXPECT_EQ(at(16, 8), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(at(16, 20).a, 0);   // far from the line
  EXPECT_EQ(at(25, 8).a, 255);  // the stamp at the end reaches 2 texels
  EXPECT_EQ(at(27, 8).a, 0);
}

TEST_F(PainterTest, StampsWhollyOutsideTheCanvasAreSkippedUnlessAllowed) {
  painter->paintType = PaintType::DrawLine;
  painter->Init();
  // A row two texels above the layer: 4x4 stamps there only touch the top edge, so none is drawn.
  stroke({{4, -2}, {28, -2}});
  for (int x = 0; x < 32; ++x) ASSERT_EQ(at(x, 0).a, 0) << x;
  // One texel lower, the stamps span rows -3 to 1 and overlap row 0, so they are drawn.
  stroke({{4, -1}, {28, -1}});
  EXPECT_EQ(at(10, 0).a, 255);
}

TEST_F(PainterTest, TheEraserSwitchesTheBlendAndClearsWhatWasPainted) {
  painter->paintType = PaintType::DrawLine;
  painter->m_penColor = Color(0, 1, 0, 1);
  painter->Init();
  stroke({{4, 16}, {28, 16}});
  ASSERT_EQ(at(16, 16).a, 255);
  // Changing the mode after Init writes the new numbers into the pen at once.
  painter->setIsErase(true);
  EXPECT_EQ(pen->GetFloat("_BlendSrc"), 0);
  EXPECT_EQ(pen->GetFloat("_BlendDst"), 10);
  // The pen shader multiplies its colour by this, so at 0 an erasing stamp adds no colour and only
  // its alpha has an effect.
  EXPECT_EQ(pen->GetFloat("_FactorA"), 0);
  // Repeats the painted path exactly, so the same texels are covered again.
  stroke({{4, 16}, {28, 16}});
  EXPECT_EQ(at(16, 16).a, 0);
}

TEST_F(PainterTest, VectorStrokesCoverTheBandAndTheRoundEnds) {
  painter->paintType = PaintType::DrawLine;
  painter->useVectorGraphic = true;
  painter->brushScale = 1;  // radius 2 texels with the 4-texel brush
  painter->Init();
  // The band reaches 2 texels either side of row 16, up to 18, so row 17 is filled and row 20 is
  // not. The round end extends from x = 8 back to 6 and covers texel 7.
  stroke({{8, 16}, {24, 16}});
  EXPECT_EQ(at(16, 16).a, 255);
  EXPECT_EQ(at(16, 17).a, 255);
  EXPECT_EQ(at(7, 16).a, 255);  // the round end before the start
  EXPECT_EQ(at(16, 20).a, 0);
}

TEST_F(PainterTest, TapsOutsideThePictureDrawNothing) {
  painter->paintType = PaintType::DrawLine;
  painter->Init();
  // The layer spans 0.16 local units either side of its centre. This tap at 1.2 and the next one
  // at 0.24 both fall outside.
  painter->ClickDraw({1.2f, 0.1f, 0}, nullptr, nullptr, 1, nullptr, nullptr, true);
  painter->ClickDraw(Texel(40, 8), nullptr, nullptr, 1, nullptr, nullptr, true);
  // Checking every fourth texel is enough to catch a stray 4 x 4 stamp lying wholly on the layer.
  for (int x = 0; x < 32; x += 4)
    for (int y = 0; y < 32; y += 4) ASSERT_EQ(at(x, y).a, 0);
  painter->ClickDraw(Texel(16, 16), nullptr, nullptr, 1, nullptr, nullptr, true);
  EXPECT_EQ(at(16, 16).a, 255);
  EXPECT_EQ(at(16, 19).a, 0);
}

// Taps with the pen and with another material of the same program in turn: each stamp keeps its
// own blend and colour, though the device skips whatever the last stamp already set.
TEST_F(PainterTest, TapsWithThePenAndAnotherMaterialInTurnKeepTheirOwnBlendAndColour) {
  painter->paintType = PaintType::DrawLine;
  painter->Init();
  // Shares the pen's shader but has its own blend numbers and colour, so a switch between the two
  // changes only material state.
  auto opaque = engine::Material::Create(pen->shader(), "opaque");
  opaque->setMainTexture(pen->mainTexture());
  opaque->SetFloat("_BlendSrc", 1);
  opaque->SetFloat("_BlendDst", 0);
  opaque->SetColor("_Color", Color(0, 1, 0, 1));
  struct Tap {
    const char* name;
    std::shared_ptr<engine::Material> material;  // null: the pen
    Color penColor;
    float x;
    Color32 expected;
  };
  // The third tap lands on the green of the second at half alpha: red and green each come to 128,
  // and alpha is 0.5 * 0.5 + 0.5 = 0.75, or 191. Had the opaque blend lingered, the green would be
  // gone.
  const Tap taps[] = {
      {"the pen", nullptr, Color(1, 0, 0, 1), 8, {255, 0, 0, 255}},
      {"another material, opaque", opaque, Color(1, 0, 0, 1), 16, {0, 255, 0, 255}},
      {"the pen at half alpha over it", nullptr, Color(1, 0, 0, 0.5f), 16, {128, 128, 0, 191}},
      {"the pen in another colour", nullptr, Color(0, 0, 1, 1), 24, {0, 0, 255, 255}},
  };
  for (const Tap& tap : taps) {
    SCOPED_TRACE(tap.name);
    // Changed after Init, so each tap must pick up the current colour. The second tap stays green
    // although this is red: a material passed in keeps its own colour.
    painter->m_penColor = tap.penColor;
    painter->ClickDraw(Texel(tap.x, 16), nullptr, nullptr, 1, tap.material, nullptr, true);
    const Color32 got = at(static_cast<int>(tap.x), 16);
    EXPECT_NEAR(got.r, tap.expected.r, 1);
    EXPECT_NEAR(got.g, tap.expected.g, 1);
    EXPECT_NEAR(got.b, tap.expected.b, 1);
    EXPECT_NEAR(got.a, tap.expected.a, 1);
  }
  EXPECT_EQ(at(8, 16), (Color32{255, 0, 0, 255}));  // earlier stamps stay as drawn
}

TEST_F(PainterTest, TheColourCycleApproachesTheSecondColourFirst) {
  painter->paintType = PaintType::DrawColorfulLine;
  painter->paintColorful = {Color(1, 0, 0, 1), Color(0, 0, 1, 1), Color(0, 1, 0, 1)};
  painter->colorChangeRate = 30;  // k = 0.5 per sample at 60 frames a second
  painter->m_penColor = Color(1, 1, 1, 1);
  painter->Init();
  // Runs a frame so that there is a frame time for the colour change: 30 / 60 = 0.5.
  step();
  painter->Drawing(Texel(8, 8), nullptr, painter->renderTexture(), false, true);
  // White moved halfway to blue has red 0.5 and blue 1. Moving towards the first colour, red,
  // would give the opposite.
  EXPECT_NEAR(painter->penColor().r, 0.5f, 1e-4);
  EXPECT_NEAR(painter->penColor().b, 1.0f, 1e-4);
  painter->Drawing(Texel(10, 8), nullptr, painter->renderTexture(), false, true);
  painter->Drawing(Texel(12, 8), nullptr, painter->renderTexture(), false, true);
  EXPECT_EQ(painter->colorfulIndex(), 2);  // past 1 after three half steps
}

TEST_F(PainterTest, ScribbleRevealsTheSourceWhenComplete) {
  painter->paintType = PaintType::Scribble;
  painter->setSourceTex(testing_support::SolidTexture(Color(0, 0, 1, 1), 4, "picture"));
  painter->Init();
  EXPECT_EQ(canvas->GetTexture("_SourceTex"), painter->sourceTex());
  painter->ShowScribbleComplete();
  // The whole layer takes the source picture, without any stroke having been drawn.
  EXPECT_EQ(at(5, 5), (Color32{0, 0, 255, 255}));
  painter->ClearCanvas();
  // Clearing leaves all four bytes at zero, unlike the canvas colour at zero alpha that a Scribble
  // layer has after Init in the table test.
  EXPECT_EQ(at(5, 5), (Color32{0, 0, 0, 0}));
}

TEST_F(PainterTest, OnAUiElementTheRawImageShowsTheLayer) {
  // A 32 x 32 image in the middle of the 64 x 64 screen, pivot at its centre.
  engine::SceneObject* canvasObject = testing_support::OverlayCanvas();
  engine::SceneObject* ui = testing_support::UiObject("Paint", canvasObject, {32, 32});
  auto* raw = ui->AddComponent<engine::RawImage>();
  auto* p = ui->AddComponent<Painter>();
  p->m_isUGUI = true;
  p->m_renderTexWidth = p->m_renderTexHeight = 32;
  p->penMat = pen;
  p->canvasMat = canvas;
  p->paintType = PaintType::DrawLine;
  p->useVectorGraphic = false;
  p->m_penColor = Color(1, 0, 0, 1);
  p->Init();
  // Init itself hands the layer to the RawImage on the same object, so nothing else has to connect
  // them.
  ASSERT_EQ(raw->texture(), p->renderTexture());
  // Local units are texels around the pivot: a row 8 texels below the layer's top.
  for (float x : {-12.0f, 12.0f}) p->Drawing({x, 8, 0}, nullptr, p->renderTexture(), false, true);
  p->EndDraw();
  // The layer reaches the screen only when a frame is rendered, so this must come before the
  // read-back.
  step();
  auto screen = device().screen()->ToTexture2D();
  EXPECT_EQ(Bytes(screen->GetPixel(32, 40)), (Color32{255, 0, 0, 255}));  // 16 + 0.75 * 32
  // This is the mirrored row, 8 below the centre. It would be red if the layer were shown upside
  // down.
  EXPECT_NE(Bytes(screen->GetPixel(32, 24)), (Color32{255, 0, 0, 255}));
}

}  // namespace
