/*
 * Checks how CanvasScaler turns screen size into a scale factor and where that factor ends up. The
 * scaler's settings take effect on the next step(), which updates the canvas's factor, the local
 * scale of its transform and the size of its rectangle together. Screen size belongs to the
 * engine's application object, so it is set before the canvas is built and stepped.
 */
#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiFixture.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::OverlayCanvas;
using testing_support::RectOf;
using testing_support::UiObject;

class CanvasScalerTest : public testing_support::EngineTest {};

TEST_F(CanvasScalerTest, ReferenceResolutionScalesTallAndStandardScreensAndCarriesTheFactorInLocalScale) {
  struct Case {
    const char* name;
    int width, height;
    // 0 follows the width ratio, 1 the height ratio, and values between blend the two.
    float match;
    float factor;
  };
  // With a 720 by 1280 reference, a 1080 by 2160 screen gives 1080 / 720 = 1.5 by width and 2160 /
  // 1280 = 1.6875 by height. A 1080 by 1920 screen gives 1.5 both ways, so there the match setting
  // makes no difference.
  const Case cases[] = {
      {"tall, match width", 1080, 2160, 0, 1.5f},
      {"standard, match width", 1080, 1920, 0, 1.5f},
      {"tall, match height", 1080, 2160, 1, 2160.0f / 1280},
      {"standard, match height", 1080, 1920, 1, 1.5f},
      // Halfway in log space is the geometric mean of the two ratios.
      {"tall, halfway", 1080, 2160, 0.5f, std::sqrt(1.5f * 2160.0f / 1280)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine().application().screenWidth = c.width;
    engine().application().screenHeight = c.height;
    SceneObject* canvasObject = OverlayCanvas();
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {720, 1280};
    scaler->matchWidthOrHeight = c.match;
    // A corner badge anchored to the top right keeps to the screen's corner whatever the factor.
    SceneObject* badge = UiObject("Badge", canvasObject, {100, 50});
    RectOf(badge)->anchorMin = RectOf(badge)->anchorMax = {1, 1};
    RectOf(badge)->pivot = {1, 1};
    step();

    auto* canvas = canvasObject->GetComponent<Canvas>();
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4f);
    EXPECT_NEAR(canvasObject->transform()->localScale.x, c.factor, 1e-4f);
    Rect r = RectOf(canvasObject)->rect();
    // The rectangle is in canvas units, the screen divided by the factor: at 1.6875 it is 640 by
    // 1280.
    EXPECT_NEAR(r.width, c.width / c.factor, 1e-2f);
    EXPECT_NEAR(r.height, c.height / c.factor, 1e-2f);
    Vector3 corners[4];
    RectOf(badge)->GetWorldCorners(corners);
    // Corner 2 is the top right and corner 0 the bottom left. The badge grows inwards from its
    // corner, so at a factor of 1.5 its left edge lies at 1080 - 100 * 1.5 = 930.
    EXPECT_NEAR(corners[2].x, static_cast<float>(c.width), 1e-2f);
    EXPECT_NEAR(corners[2].y, static_cast<float>(c.height), 1e-2f);
    EXPECT_NEAR(corners[0].x, c.width - 100 * c.factor, 1e-2f);
    // The engine is shared by the cases, so the canvas is removed before the next one sets another
    // screen size.
    DestroyImmediate(canvasObject);
  }
}

TEST_F(CanvasScalerTest, ConstantPixelSizeAndRemovalGoBackToTheFactorGiven) {
  SceneObject* canvasObject = OverlayCanvas();
  auto* scaler = canvasObject->AddComponent<CanvasScaler>();
  // The scale mode is left at its default, in which this number is used directly and the screen
  // size plays no part in it.
  scaler->scaleFactor = 2;
  step();
  auto* canvas = canvasObject->GetComponent<Canvas>();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
  EXPECT_FLOAT_EQ(RectOf(canvasObject)->rect().width, engine().application().screenWidth / 2.0f);
  // A nested canvas reads its root's factor.
  SceneObject* inner = UiObject("Inner", canvasObject, {10, 10});
  auto* nested = inner->AddComponent<Canvas>();
  EXPECT_FALSE(nested->isRootCanvas());
  EXPECT_EQ(nested->rootCanvas(), canvas);
  EXPECT_FLOAT_EQ(nested->scaleFactor(), 2);
  scaler->setEnabled(false);
  // Checked without a step() in between: disabling the scaler has to restore the factor and the
  // local scale at once.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
  EXPECT_FLOAT_EQ(canvasObject->transform()->localScale.x, 1);
}

}  // namespace
