/*
 * Checks how anchors, pivot and size place a rectangle, how anchoredPosition and localPosition
 * follow each other, and how screen points map onto rectangles. The placement tests work on bare
 * parent and child rectangles without a canvas or a frame step, syncing by hand where a plain
 * field is read. The screen point tests step first, so that the canvas has taken its size and
 * place, and pass a null camera for an overlay or the canvas's own camera otherwise.
 */
#include "engine/ui/RectTransformUtility.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFixture.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::OverlayCanvas;
using testing_support::RectOf;
using testing_support::UiObject;

class RectTransformTest : public testing_support::EngineTest {};

TEST_F(RectTransformTest, AnchorsAndPivotPlaceTheRectangleInItsParent) {
  SceneObject* parent = UiObject("Parent", nullptr, {200, 100});
  // With stretched anchors the size is added to the anchored span, so negative values are insets:
  // 200 - 20 = 180 wide.
  SceneObject* stretched = UiObject("Stretched", parent, {-20, -10});
  RectOf(stretched)->anchorMin = {0, 0};
  RectOf(stretched)->anchorMax = {1, 1};
  SceneObject* corner = UiObject("Corner", parent, {40, 20}, {-10, -5});
  RectOf(corner)->anchorMin = RectOf(corner)->anchorMax = {1, 1};
  RectOf(corner)->pivot = {1, 1};

  Rect r = RectOf(stretched)->rect();
  EXPECT_FLOAT_EQ(r.width, 180);
  EXPECT_FLOAT_EQ(r.height, 90);
  // The rectangle is relative to its centred pivot, hence minus half the width.
  EXPECT_FLOAT_EQ(r.x, -90);
  Vector3 c[4];
  RectOf(corner)->GetWorldCorners(c);
  // Top right of the parent is (100, 50); the corner's top right sits 10 left and 5 below it.
  EXPECT_EQ(c[2], (Vector3{90, 45, 0}));
  // Corner 0 is the lower left and corner 2 the upper right, so the size of 40 x 20 is taken off
  // (90, 45).
  EXPECT_EQ(c[0], (Vector3{50, 25, 0}));
}

TEST_F(RectTransformTest, AnchoredAndLocalPositionStayInStep) {
  SceneObject* parent = UiObject("Parent", nullptr, {200, 100});
  SceneObject* child = UiObject("Child", parent, {20, 20}, {5, 0});
  RectTransform* rt = RectOf(child);
  RectOf(child)->anchorMin = RectOf(child)->anchorMax = {0, 0};
  // localPosition is a plain field, so it has to be synced after the anchors change. The parent's
  // lower left is (-100, -50), and the offset (5, 0) gives (-95, -50).
  rt->SyncLayout();
  EXPECT_EQ(rt->localPosition, (Vector3{-95, -50, 0}));

  // A world move reads back into anchoredPosition.
  rt->setPosition({0, 0, 0});
  // The world origin lies 100 right of and 50 above the anchored corner.
  EXPECT_EQ(rt->syncedAnchoredPosition(), (Vector2{100, 50}));
  // Growing the parent keeps the child at its anchor.
  RectOf(parent)->sizeDelta = {400, 100};
  rt->SyncLayout();
  // The anchor has moved to (-200, -50); the unchanged offset (100, 50) puts the child at (-100,
  // 0).
  EXPECT_EQ(rt->localPosition, (Vector3{-100, 0, 0}));
  // Re-parenting keeping the world position moves the anchored position with it.
  SceneObject* other = UiObject("Other", nullptr, {10, 10});
  other->transform()->localPosition = {30, 0, 0};
  rt->SetParent(other->transform(), true);
  // The new parent's lower left corner is at (25, -5) in the world, and (-100, 0) minus that is
  // (-125, 5).
  EXPECT_EQ(rt->syncedAnchoredPosition(), (Vector2{-125, 5}));
}

TEST_F(RectTransformTest, ScreenPointsMeetRectanglesOnOverlaysAndThroughCameras) {
  engine().application().screenWidth = 400;
  engine().application().screenHeight = 200;
  SceneObject* canvas = OverlayCanvas();
  SceneObject* panel = UiObject("Panel", canvas, {100, 50}, {50, 0});
  // The canvas takes up the new screen size in this step. The screen's centre is then (200, 100),
  // and the panel covers x 200 to 300 and y 75 to 125.
  step();
  Vector2 local;
  ASSERT_TRUE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(RectOf(panel), {260, 110}, nullptr, local));
  // The result is measured from the panel's pivot at (250, 100).
  EXPECT_EQ(local, (Vector2{10, 10}));
  // A point exactly on the upper right corner still counts as inside; one pixel further right does
  // not.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(RectOf(panel), {300, 125}, nullptr));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(RectOf(panel), {301, 100}, nullptr));
}

class RectTransformCameraTest : public testing_support::SceneRenderTest {};

TEST_F(RectTransformCameraTest, ScreenPointsMeetACameraCanvasWhereTheyMeetTheOverlay) {
  SceneObject* canvas = OverlayCanvas();
  SceneObject* panel = UiObject("Panel", canvas, {16, 8}, {8, 0});
  SceneObject* cameraObject = SceneObject::Create("Camera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 1;
  cameraObject->transform()->localPosition = {0, 0, -10};
  // The canvas was built as an overlay and is switched over before its first step, so the camera
  // placement below is what that step produces.
  auto* c = canvas->GetComponent<Canvas>();
  c->renderMode = RenderMode::ScreenSpaceCamera;
  c->setWorldCamera(camera);
  c->planeDistance = 5;
  step();
  Vector2 local;
  ASSERT_TRUE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(RectOf(panel), {42, 34}, camera, local));
  // On the 64 pixel screen the panel's centre is at (40, 32), so (42, 34) is 2 right and 2 up,
  // just as on an overlay.
  EXPECT_EQ(local, (Vector2{2, 2}));
  Vector3 world;
  ASSERT_TRUE(
      RectTransformUtility::ScreenPointToWorldPointInRectangle(RectOf(panel), {32, 32}, camera, world));
  // The camera stands at z = -10 and the plane lies 5 in front of it.
  EXPECT_NEAR(world.z, -5, 1e-4f);
  // The canvas spans the camera's view at its plane: 2 units high for 64 pixels.
  EXPECT_NEAR(canvas->transform()->localScale.x, 2.0f / 64, 1e-6f);
  // A rectangle seen edge on is never met.
  RectOf(panel)->localRotation = Quaternion::Euler({0, 90, 0});
  // The orthographic ray runs along z, and the turned plane contains that direction, so there is
  // no single crossing point.
  EXPECT_FALSE(
      RectTransformUtility::ScreenPointToWorldPointInRectangle(RectOf(panel), {32, 32}, camera, world));
}

}  // namespace
