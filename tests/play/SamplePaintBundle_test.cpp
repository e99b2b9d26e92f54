// The sample's paint bundle as built: its pen and canvas materials drive a painter, and what each
// canvas shader shows for a known stroke is read back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../engine/render/RenderFixture.h"
#include "engine/assets/AssetBundle.h"
#include "engine/render/Graphics.h"
#include "engine/scene/SceneObject.h"
#include "play/Painter.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::RenderTexture;
using sprout::Painter;
using sprout::PaintType;

constexpr int kSize = 32;
const Color32 kPaper{247, 242, 224, 255};  // the canvases' _Color
const Color32 kBlue{0, 0, 255, 255};

Color32 Mix(Color32 a, Color32 b, float t) {
  auto channel = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), 255};
}

::testing::AssertionResult Near(Color32 got, Color32 want) {
  const uint8_t* g = &got.r;
  const uint8_t* w = &want.r;
  for (int c = 0; c < 4; ++c)
    if (std::abs(g[c] - w[c]) > 3) return ::testing::AssertionFailure() << got << ", expected " << want;
  return ::testing::AssertionSuccess();
}

class SamplePaintBundleTest : public testing_support::SceneRenderTest {
 protected:
  void SetUp() override {
    SceneRenderTest::SetUp();
    if (IsSkipped()) return;
    bundle = engine::AssetBundle::LoadFromFile(std::string(SPROUT_BINARY_DIR) +
                                               "/sample/stage/packaged/mainapp/mainapp_paint.abx");
    ASSERT_TRUE(bundle);
  }
  void TearDown() override {
    if (bundle) bundle->Unload(false);
    SceneRenderTest::TearDown();
  }
  // Each painter gets its own copies: Init and the eraser switch write into the materials.
  std::shared_ptr<engine::Material> material(const char* name) {
    auto loaded = bundle->LoadMaterial(name);
    EXPECT_TRUE(loaded) << name;
    return loaded ? std::make_shared<engine::Material>(*loaded) : nullptr;
  }
  Painter* painter(PaintType type, const char* canvas) {
    auto* p = engine::SceneObject::Create("Canvas")->AddComponent<Painter>();
    p->paintType = type;
    p->m_renderTexWidth = p->m_renderTexHeight = kSize;
    p->penMat = material("pen.mat.json");
    p->canvasMat = material(canvas);
    p->brushScale = 0.125f;  // the 64-texel brush as 8 texels: a band 8 texels wide
    p->setSourceTex(testing_support::SolidTexture(Color(0, 0, 1, 1), 4, "picture"));
    return p;
  }
  // A horizontal stroke through the middle row, in layer texels.
  static void stroke(Painter* p, const std::shared_ptr<RenderTexture>& layer) {
    for (float x : {4.0f, 28.0f}) p->Drawing({(x - 16) / 100, 0, 0}, nullptr, layer, false, true);
    p->EndDraw();
  }
  // What `canvas` shows, drawn over the whole of a transparent target.
  static std::shared_ptr<engine::Texture2D> shown(const std::shared_ptr<engine::Material>& canvas,
                                                  const std::shared_ptr<engine::Texture>& mainTex = nullptr) {
    auto target = RenderTexture::Create(kSize, kSize, 0, engine::RenderTextureFormat::ARGB32);
    target->Clear(Color(0, 0, 0, 0));
    engine::Graphics::Blit(mainTex, target, canvas);
    return target->ToTexture2D();
  }
  static Color32 onStroke(const std::shared_ptr<engine::Texture2D>& t) {
    return t->GetPixel(16, 16).ToColor32();
  }
  static Color32 offStroke(const std::shared_ptr<engine::Texture2D>& t) {
    return t->GetPixel(16, 4).ToColor32();
  }

  std::shared_ptr<engine::AssetBundle> bundle;
};

TEST_F(SamplePaintBundleTest, RevealShowsThePictureWherePaintedAndAHintElsewhere) {
  Painter* p = painter(PaintType::Scribble, "reveal.mat.json");
  p->Init();
  const Color32 hint = Mix(kPaper, kBlue, 0.15f);
  EXPECT_TRUE(Near(onStroke(shown(p->canvasMat)), hint));
  stroke(p, p->renderTexture());
  auto after = shown(p->canvasMat);
  EXPECT_TRUE(Near(onStroke(after), kBlue));
  EXPECT_TRUE(Near(offStroke(after), hint));
  p->setIsErase(true);
  stroke(p, p->renderTexture());
  EXPECT_TRUE(Near(onStroke(shown(p->canvasMat)), hint));
  p->setIsErase(false);
  p->ShowScribbleComplete();
  EXPECT_TRUE(Near(offStroke(shown(p->canvasMat)), kBlue));
}

TEST_F(SamplePaintBundleTest, LinesShowThePenColourOnceAndTheEraserTakesThemOff) {
  Painter* p = painter(PaintType::DrawLine, "line.mat.json");
  p->setPenColor(Color(1, 0.5f, 0, 1));  // a colour applied twice would show as (255, 64, 0)
  p->Init();
  stroke(p, p->renderTexture());
  auto drawn = shown(p->canvasMat, p->renderTexture());
  EXPECT_TRUE(Near(onStroke(drawn), (Color32{255, 128, 0, 255})));
  EXPECT_TRUE(Near(offStroke(drawn), kPaper));
  p->setIsErase(true);
  stroke(p, p->renderTexture());
  EXPECT_TRUE(Near(onStroke(shown(p->canvasMat, p->renderTexture())), kPaper));
}

TEST_F(SamplePaintBundleTest, OverlayCopiesThePictureWhereTheSecondLayerIsPainted) {
  Painter* p = painter(PaintType::ScribbleOverlay, "line.mat.json");
  p->canvasMat2 = material("overlay.mat.json");
  p->Init();
  ASSERT_TRUE(p->renderTexture2());
  stroke(p, p->renderTexture2());
  // Init sets the second canvas to copy (1, 0): painted texels hold the picture, the rest nothing.
  auto copied = shown(p->canvasMat2);
  EXPECT_TRUE(Near(onStroke(copied), kBlue));
  EXPECT_TRUE(Near(offStroke(copied), (Color32{0, 0, 0, 0})));
}

}  // namespace
