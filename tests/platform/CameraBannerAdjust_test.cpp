/*
 * Tests the camera component that squeezes an orthographic view upwards to make room for a banner,
 * and the black strip that covers the freed rows. Banner changes enter as messages to the plugin
 * manager's object; the component then moves its height scale towards the target frame by frame,
 * so the checks wait for several hundred steps. One fixture reads the projection matrix and the
 * strip's size, the other draws real pixels and needs a headless graphics device. Both set the
 * banner height and the screen size before a camera is added.
 */
#include "platform/CameraBannerAdjust.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "platform/DeviceFixture.h"
#include "platform/PluginManager.h"

namespace {
using sprout::CameraBannerAdjust;

class CameraBannerAdjustTest : public testing_support::DeviceTest {
 protected:
  void SetUp() override {
    sprout::SdkProfile profile;
    // In screen pixels, like the screen height: with 150 of 1920 rows taken, the view keeps 1770 /
    // 1920 = 0.921875 of the height.
    profile.bannerHeight = 150;
    startDevice(profile);
    engine().application().screenWidth = 1080;
    engine().application().screenHeight = 1920;
  }
  // Set by addAdjustedCamera and owned by its scene object. viewBottomPixels reads it, so a test
  // has to add the camera first.
  engine::Camera* camera = nullptr;
  CameraBannerAdjust* addAdjustedCamera() {
    auto* object = engine::SceneObject::Create("Main Camera");
    camera = object->AddComponent<engine::Camera>();
    camera->orthographic = true;
    return object->AddComponent<CameraBannerAdjust>();
  }
  // Calls the handler on the plugin manager's object by name, not the camera component, so the
  // whole route from message to view is covered.
  void banner(bool on) {
    sprout::PluginManager::Instance()->sceneObject()->SendMessage(on ? "OnAdsExpanded" : "OnAdsCollapsed",
                                                                  std::string(R"({"ad_type":2720})"));
  }
  // Rows of the screen the view covers: clip y of -1 lands at (1 - f) of the height.
  float viewBottomPixels() {
    engine::Matrix4x4 p = camera->projectionMatrix();
    // Holds for an orthographic size of 1, which the test sets. The lower edge of the view is then
    // y = -1, and its clip position is the scale term times -1 plus the offset term.
    float bottomClip = -p(1, 1) + p(1, 3);  // y = -1 in view units of one orthographic size
    // Maps clip space, -1 to 1, to rows 0 to 1920. An unchanged projection gives -1 and so row 0.
    // At a scale of 0.921875 the lower edge lies at clip -0.84375, and 0.15625 / 2 * 1920 is row
    // 150.
    return (bottomClip + 1) / 2 * 1920;
  }
  float stripPixels() {
    auto* bar = CameraBannerAdjust::bottomBar();
    // The bar does not exist before the first banner, which counts as a strip of height 0.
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
  // The scale nears its target without having to land on it, hence the tolerances: 0.001 for the
  // scale and one pixel for the view's edge and the strip.
  EXPECT_NEAR(adjust->currentHeightScale(), 1770.0f / 1920, 1e-3);
  EXPECT_NEAR(viewBottomPixels(), 150, 1);
  EXPECT_NEAR(stripPixels(), 150, 1);
  ASSERT_NE(CameraBannerAdjust::bottomBar(), nullptr);
  EXPECT_EQ(CameraBannerAdjust::bottomBar()->name(), "__BottomCanvas__");
  {
    engine::SceneObject* bar = CameraBannerAdjust::bottomBar();
    EXPECT_EQ(bar->hideFlags, engine::HideFlags::HideInHierarchy);
    // Overlay mode with a high sorting order puts the strip in front of the game's canvases, and
    // the raycaster lets it take touches. The last render test depends on both.
    auto* canvas = bar->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, engine::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(canvas->sortingOrder, 9999);
    EXPECT_NE(bar->GetComponent<engine::GraphicRaycaster>(), nullptr);
    engine::SceneObject* strip = bar->transform()->GetChild(0)->sceneObject();
    EXPECT_EQ(strip->name(), "__Img__");
    auto* image = strip->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->color, engine::Color::black);
  }

  banner(false);
  step(600);
  EXPECT_NEAR(adjust->currentHeightScale(), 1, 1e-3);
  EXPECT_NEAR(viewBottomPixels(), 0, 1);
  // A strip shrunk to nothing and a missing bar both read as 0 here.
  EXPECT_NEAR(stripPixels(), 0, 1);
}

TEST_F(CameraBannerAdjustTest, ANotchAddsToTheBannerOffADeviceInDebugOnly) {
  goDesktop();
  CameraBannerAdjust* inert = addAdjustedCamera();
  step();
  // Off a device the component stays inactive unless its debug flag is set.
  EXPECT_FALSE(inert->active());

  auto* object = engine::SceneObject::Create("Debug Camera");
  object->AddComponent<engine::Camera>()->orthographic = true;
  auto* debug = object->AddComponent<CameraBannerAdjust>();
  // Set after AddComponent but before the first step, so the component must not decide about
  // activity earlier than that step.
  debug->debug = true;
  step();
  ASSERT_TRUE(debug->active());
  // The inactive camera is not registered; the one instance is the debug camera.
  EXPECT_EQ(CameraBannerAdjust::instances().size(), 1u);
  // Off a device the SDK reports no banner size, but a tall screen counts its notch.
  engine().application().screenWidth = 900;
  banner(true);
  step(600);
  // 1920 / 900 is about 2.13, against 1.78 at the earlier width of 1080, and this taller shape
  // brings in the notch. The banner adds 0, so only the notch's 34 rows are taken and the target
  // is about 0.982.
  EXPECT_NEAR(debug->currentHeightScale(), 1 - 34.0f / 1920, 1e-3);
  // No step follows, so the list of instances has to drop the camera during its destruction.
  engine::DestroyImmediate(object);
  EXPECT_TRUE(CameraBannerAdjust::instances().empty());
}

}  // namespace

#include "engine/events/EventRecorder.h"
#include "engine/events/EventSystem.h"
#include "engine/input/InputEvent.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UiFixture.h"

namespace {

// The same on real pixels: a white sprite filling the view, a 16-pixel banner on a 64-pixel-high
// screen.
class CameraBannerRenderTest : public testing_support::DeviceTest {
 protected:
  void SetUp() override {
    // Created before the rest of the setup, so a machine without such a device skips the test
    // here.
    auto device = engine::GraphicsDevice::CreateHeadless(16, 64);
    if (!device) GTEST_SKIP() << "no headless graphics device: " << device.error();
    device_ = std::move(device).value();
    sprout::SdkProfile profile;
    // A quarter of the 64 rows, so the view should keep rows 16 to 63.
    profile.bannerHeight = 16;
    startDevice(profile);
    engine().application().screenWidth = 16;
    engine().application().screenHeight = 64;
  }
  void TearDown() override {
    // The active render texture is let go first and the device last, because engine objects taken
    // down in between may still hold its resources. After a skip device_ is empty, and reset
    // accepts that.
    engine::RenderTexture::SetActive(nullptr);
    DeviceTest::TearDown();
    device_.reset();
  }
  std::unique_ptr<engine::GraphicsDevice> device_;
};

TEST_F(CameraBannerRenderTest, TheGameIsDrawnAboveTheBannerOnly) {
  auto target = engine::RenderTexture::Create(16, 64, 24, engine::RenderTextureFormat::ARGB32, "screen");
  auto* cameraObject = engine::SceneObject::Create("Main Camera");
  // Moves the camera back from the sprite, which stays at the origin.
  cameraObject->transform()->localPosition = {0, 0, -10};
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 1;
  camera->targetTexture = target;
  camera->backgroundColor = engine::Color::black;
  cameraObject->AddComponent<CameraBannerAdjust>();
  auto texture = engine::Texture2D::Create(4, 4);
  texture->Fill(engine::Color::white);
  texture->Apply();
  auto* sprite = engine::SceneObject::Create("backdrop")->AddComponent<engine::SpriteRenderer>();
  // Four texels at 2 per unit make a sprite 2 units high, the same as a view of orthographic size
  // 1. It is 2 units wide as well, more than the 0.5 units that a 16 by 64 screen shows.
  sprite->setSprite(
      engine::Sprite::Create(texture, engine::Rect{0, 0, 4, 4}, {0.5f, 0.5f}, 2));  // as high as the view
  step();
  sprout::PluginManager::Instance()->sceneObject()->SendMessage("OnAdsExpanded",
                                                                std::string(R"({"ad_type":2720})"));
  step(600);
  auto pixels = target->ToTexture2D();
  // Row 0 is the bottom and column 8 the middle. The probes at 14 and 18 stay two rows away from
  // the edge at 16, so a small remainder of the approach does not change them.
  auto at = [&](int y) { return pixels->GetPixel(8, y); };
  EXPECT_EQ(at(2), engine::Color::black);  // below the view: the strip's rows
  EXPECT_EQ(at(14), engine::Color::black);
  EXPECT_EQ(at(18), engine::Color::white);  // the view, squeezed above the banner
  EXPECT_EQ(at(62), engine::Color::white);
}

// On a coloured background, with a game canvas under part of the strip: the strip is black over
// both, and a touch on it reaches nothing below.
TEST_F(CameraBannerRenderTest, TheStripIsBlackOverAnythingAndTakesTheTouchesOnIt) {
  // Queued touches become UI events through the event system; without one the taps below would
  // reach nothing.
  engine::SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  auto* cameraObject = engine::SceneObject::Create("Main Camera");
  cameraObject->transform()->localPosition = {0, 0, -10};
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 1;
  // Blue here and red on the panel both differ from the strip's black, so a black pixel can come
  // only from the strip.
  camera->backgroundColor = engine::Color::blue;
  cameraObject->AddComponent<CameraBannerAdjust>();
  // The game's own canvas: a red panel over the left half of the screen that records its taps.
  testing_support::Log taps;
  engine::SceneObject* game = testing_support::OverlayCanvas("Game", 100);
  game->AddComponent<engine::GraphicRaycaster>();
  // 8 wide and shifted 4 to the left of the centre, the panel covers columns 0 to 7. Column 2
  // therefore probes the panel and column 12 the bare background.
  engine::SceneObject* panel = testing_support::UiObject("panel", game, {8, 64}, {-4, 0});
  panel->AddComponent<engine::Image>()->color = engine::Color::red;
  panel->AddComponent<testing_support::Recorder>(&taps);
  step();
  sprout::PluginManager::Instance()->sceneObject()->SendMessage("OnAdsExpanded",
                                                                std::string(R"({"ad_type":2720})"));
  step(600);
  auto pixels = device_->screen()->ToTexture2D();
  EXPECT_EQ(pixels->GetPixel(2, 4), engine::Color::black);   // the strip over the game's panel
  EXPECT_EQ(pixels->GetPixel(12, 4), engine::Color::black);  // the strip over the background
  EXPECT_EQ(pixels->GetPixel(2, 40), engine::Color::red);
  EXPECT_EQ(pixels->GetPixel(12, 40), engine::Color::blue);

  // A press and a release at the same point, each with a frame of its own to be processed. The
  // record is cleared first, so an earlier tap cannot answer for this one.
  auto tap = [&](engine::Vector2 at) {
    taps.clear();
    engine().input().Queue(engine::InputEvent::Finger(engine::InputEvent::Type::Down, 0, at));
    step();
    engine().input().Queue(engine::InputEvent::Finger(engine::InputEvent::Type::Up, 0, at));
    step();
    return std::find(taps.begin(), taps.end(), "panel.click") != taps.end();
  };
  // Row 4 lies within the strip's 16 rows, so the panel below must not hear the tap; row 40 lies
  // above them.
  EXPECT_FALSE(tap({2, 4}));
  EXPECT_TRUE(tap({2, 40}));
}

}  // namespace
