#include "platform/CameraBannerAdjust.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "platform/DeviceFixture.h"
#include "platform/PluginManager.h"

namespace {
using sprout::CameraBannerAdjust;

class CameraBannerAdjustTest : public testing_support::DeviceTest {
 protected:
  void SetUp() override {
    sprout::SdkProfile profile;
    profile.bannerHeight = 150;
    startDevice(profile);
    engine().application().screenWidth = 1080;
    engine().application().screenHeight = 1920;
  }
  engine::Camera* camera = nullptr;
  CameraBannerAdjust* addAdjustedCamera() {
    auto* object = engine::SceneObject::Create("Main Camera");
    camera = object->AddComponent<engine::Camera>();
    camera->orthographic = true;
    return object->AddComponent<CameraBannerAdjust>();
  }
  void banner(bool on) {
    sprout::PluginManager::Instance()->sceneObject()->SendMessage(on ? "OnAdsExpanded" : "OnAdsCollapsed",
                                                                  std::string(R"({"ad_type":2720})"));
  }
  // Rows of the screen the view covers: clip y of -1 lands at (1 - f) of the height.
  float viewBottomPixels() {
    engine::Matrix4x4 p = camera->projectionMatrix();
    float bottomClip = -p(1, 1) + p(1, 3);  // y = -1 in view units of one orthographic size
    return (bottomClip + 1) / 2 * 1920;
  }
  float stripPixels() {
    auto* bar = CameraBannerAdjust::bottomBar();
    if (!bar) return 0;
    return static_cast<engine::RectTransform*>(bar->transform()->GetChild(0))->sizeDelta.y;
  }
};

TEST_F(CameraBannerAdjustTest, TheViewMakesRoomForTheBannerAndGrowsBackWhenItGoes) {
  CameraBannerAdjust* adjust = addAdjustedCamera();
  camera->orthographicSize = 1;
  step();
  ASSERT_TRUE(adjust->active());
  EXPECT_FLOAT_EQ(adjust->currentHeightScale(), 1);
  EXPECT_EQ(CameraBannerAdjust::bottomBar(), nullptr);

  banner(true);
  step(240);  // converges by a third of the distance per second at 60 frames a second
  EXPECT_NEAR(adjust->currentHeightScale(), 1770.0f / 1920, 1e-3);
  EXPECT_NEAR(viewBottomPixels(), 150, 1);
  EXPECT_NEAR(stripPixels(), 150, 1);
  ASSERT_NE(CameraBannerAdjust::bottomBar(), nullptr);
  EXPECT_EQ(CameraBannerAdjust::bottomBar()->name(), "__BottomCanvas__");

  banner(false);
  step(600);
  EXPECT_NEAR(adjust->currentHeightScale(), 1, 1e-3);
  EXPECT_NEAR(viewBottomPixels(), 0, 1);
  EXPECT_NEAR(stripPixels(), 0, 1);
}

TEST_F(CameraBannerAdjustTest, ANotchAddsToTheBannerOffADeviceInDebugOnly) {
  goDesktop();
  CameraBannerAdjust* inert = addAdjustedCamera();
  step();
  EXPECT_FALSE(inert->active());

  auto* object = engine::SceneObject::Create("Debug Camera");
  object->AddComponent<engine::Camera>()->orthographic = true;
  auto* debug = object->AddComponent<CameraBannerAdjust>();
  debug->debug = true;
  step();
  ASSERT_TRUE(debug->active());
  EXPECT_EQ(CameraBannerAdjust::instances().size(), 1u);
  // Off a device the SDK reports no banner size, but a tall screen counts its notch.
  engine().application().screenWidth = 900;
  banner(true);
  step(600);
  EXPECT_NEAR(debug->currentHeightScale(), 1 - 34.0f / 1920, 1e-3);
  engine::DestroyImmediate(object);
  EXPECT_TRUE(CameraBannerAdjust::instances().empty());
}

}  // namespace
