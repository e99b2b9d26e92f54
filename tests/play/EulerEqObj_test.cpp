#include "play/EulerEqObj.h"

#include <gtest/gtest.h>

#include <string>

#include "../engine/render/RenderFixture.h"
#include "engine/assets/AssetBundle.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace sprout {
namespace {

using engine::Vector2;
using EulerEqObjPointerTest = testing_support::EngineTest;

TEST_F(EulerEqObjPointerTest, OnlyAPressedPointerMovesTheStoredPosition) {
  auto* fluid = engine::SceneObject::Create("fluid")->AddComponent<EulerEqObj>();
  struct Case {
    int down;
    Vector2 at;
    double x, y, dx, dy;
  };
  const Case cases[] = {
      {1, {0.5f, 0.5f}, 0.5, 0.5, 0.5, 0.5},    // the first press measures from (0, 0)
      {1, {0.75f, 0.5f}, 0.75, 0.5, 0.25, 0},
      {0, {0.1f, 0.9f}, 0.75, 0.5, 0.25, 0},    // released: only the state is kept
      {1, {0.5f, 0.25f}, 0.5, 0.25, -0.25, -0.25},  // the next press from the last stored position
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.down << " " << c.at);
    fluid->SetDragPos(c.down, c.at);
    EXPECT_EQ(fluid->MouseDown, c.down);
    EXPECT_NEAR(fluid->MouseX, c.x, 1e-6);
    EXPECT_NEAR(fluid->MouseY, c.y, 1e-6);
    EXPECT_NEAR(fluid->MouseDX, c.dx, 1e-6);
    EXPECT_NEAR(fluid->MouseDY, c.dy, 1e-6);
  }
}

// The sample's fluid bundle as built, stirred through its materials and read back.
class EulerEqObjTest : public testing_support::SceneRenderTest {
 protected:
  static constexpr int kSize = 64;
  void SetUp() override {
    SceneRenderTest::SetUp();
    if (IsSkipped()) return;
    bundle = engine::AssetBundle::LoadFromFile(std::string(SPROUT_BINARY_DIR) +
                                               "/sample/stage/packaged/mainapp/mainapp_fluid.abx");
    ASSERT_TRUE(bundle);
    fluid = engine::SceneObject::Create("fluid")->AddComponent<EulerEqObj>();
    fluid->TexWidth = fluid->TexHeight = kSize;
    const std::pair<std::shared_ptr<engine::Material> EulerEqObj::*, const char*> materials[] = {
        {&EulerEqObj::InitDyeMat, "initdye.mat.json"},       {&EulerEqObj::InitVelocityMat, "initvelocity.mat.json"},
        {&EulerEqObj::AdvectionMat, "advection.mat.json"},   {&EulerEqObj::SplatMat, "splat.mat.json"},
        {&EulerEqObj::DivergenceMat, "divergence.mat.json"}, {&EulerEqObj::PressureMat, "pressure.mat.json"},
        {&EulerEqObj::SubtractMat, "subtract.mat.json"},     {&EulerEqObj::DisplayMat, "display.mat.json"},
    };
    for (auto& [member, name] : materials) {
      auto loaded = bundle->LoadMaterial(name);
      ASSERT_TRUE(loaded) << name;
      fluid->*member = std::make_shared<engine::Material>(*loaded);
    }
    step();  // the start hook makes and fills the textures
  }
  void TearDown() override {
    if (bundle) bundle->Unload(false);
    SceneRenderTest::TearDown();
  }
  engine::Color dyeAt(float u, float v) const {
    return fluid->DyeRT->GetPixel(static_cast<int>(u * kSize), static_cast<int>(v * kSize));
  }

  std::shared_ptr<engine::AssetBundle> bundle;
  EulerEqObj* fluid = nullptr;
};

TEST_F(EulerEqObjTest, StirringCarriesTheDyeAlongTheStroke) {
  ASSERT_EQ(fluid->DyeRT->format(), engine::RenderTextureFormat::ARGBHalf);
  ASSERT_EQ(fluid->VelocityRT->format(), engine::RenderTextureFormat::RGHalf);
  ASSERT_EQ(fluid->PressureRT->format(), engine::RenderTextureFormat::RHalf);
  // Red on the left half, blue on the right.
  EXPECT_GT(dyeAt(0.25f, 0.5f).r, 0.9f);
  const engine::Color before = dyeAt(0.62f, 0.5f);
  EXPECT_LT(before.r, 0.2f);

  fluid->SetDragPos(1, {0.3f, 0.5f});
  for (int i = 0; i <= 20; ++i) {
    fluid->SetDragPos(1, {0.3f + 0.4f * static_cast<float>(i) / 20, 0.5f});
    fluid->UpdateData();
  }
  fluid->SetDragPos(0, {0.7f, 0.5f});
  for (int i = 0; i < 10; ++i) fluid->UpdateData();

  // Red dye was pushed to the right along the stroke, while far from it nothing moved.
  EXPECT_GT(dyeAt(0.62f, 0.5f).r, before.r + 0.3f);
  EXPECT_LT(dyeAt(0.62f, 0.05f).r, 0.2f);
  EXPECT_GT(dyeAt(0.25f, 0.05f).r, 0.9f);
  // The object's view is the dye before the last dye pass.
  EXPECT_NEAR(fluid->DyeRT2->GetPixel(4, 4).r, dyeAt(4.0f / kSize, 4.0f / kSize).r, 0.05f);
}

}  // namespace
}  // namespace sprout
