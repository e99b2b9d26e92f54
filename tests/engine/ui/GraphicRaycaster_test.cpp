/*
 * Casts pointer positions at canvases and checks which graphics are hit and in what order. For
 * overlays, HitsAt() steps the engine and then asks EventSystem, which gathers the results of the
 * raycasters, so order across canvases is covered too. The camera canvas test calls its raycaster
 * directly and also checks the world position and distance of the hit. What is hit should match
 * what is drawn on top, so sorting order, hierarchy, groups and masks all take part.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/events/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UiFixture.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::OverlayCanvas;
using testing_support::RectOf;
using testing_support::UiObject;

class GraphicRaycasterTest : public testing_support::EngineTest {
 protected:
  // Fixes the overlay screen at 200 by 200, so a graphic without an offset is centred at (100,
  // 100) and one 50 wide spans 75 to 125.
  GraphicRaycasterTest() {
    engine().application().screenWidth = 200;
    engine().application().screenHeight = 200;
  }
  // Inside this fixture the helper's name hides the engine's class, which is why the tests write
  // engine::Canvas for the component.
  SceneObject* Canvas(const std::string& name, int order) {
    SceneObject* c = OverlayCanvas(name, order);
    c->AddComponent<GraphicRaycaster>();
    return c;
  }
  // An Image is what makes the object hittable; the objects built with UiObject alone just group
  // or mask others.
  static SceneObject* Graphic(const std::string& name, SceneObject* parent, Vector2 size,
                              Vector2 at = {0, 0}) {
    SceneObject* o = UiObject(name, parent, size, at);
    o->AddComponent<Image>();
    return o;
  }
  // Steps first so that changes to layout, order or activity made since the last call count. The
  // names come back in the order of the results, topmost first.
  std::vector<std::string> HitsAt(Vector2 point) {
    step();
    PointerEventData data;
    data.position = point;
    std::vector<RaycastResult> results;
    EventSystem::RaycastUI(data, results);
    std::vector<std::string> names;
    for (auto& r : results) names.push_back(r.gameObject->name());
    return names;
  }
  using Names = std::vector<std::string>;
};

// All four graphics cover the centre. "Later" comes after the whole subtree of "FrontPanel", so it
// beats "Icon" although "Icon" is nested deeper. (10, 10) is outside everything but the back
// panel.
TEST_F(GraphicRaycasterTest, HitsComeTopmostFirstByCanvasOrderThenHierarchy) {
  SceneObject* back = Canvas("Back", 0);
  SceneObject* front = Canvas("Front", 5);
  Graphic("BackPanel", back, {200, 200});
  SceneObject* panel = Graphic("FrontPanel", front, {100, 100});
  Graphic("Icon", panel, {20, 20});
  Graphic("Later", front, {50, 50});
  EXPECT_EQ(HitsAt({100, 100}), (Names{"Later", "Icon", "FrontPanel", "BackPanel"}));
  EXPECT_EQ(HitsAt({10, 10}), (Names{"BackPanel"}));
  // Order among canvases follows the sorting order, not creation.
  back->GetComponent<engine::Canvas>()->sortingOrder = 9;
  EXPECT_EQ(HitsAt({100, 100}), (Names{"BackPanel", "Later", "Icon", "FrontPanel"}));
}

TEST_F(GraphicRaycasterTest, TargetsGroupsAndMasksDecideWhatCatchesThePointer) {
  SceneObject* canvas = Canvas("Canvas", 0);
  SceneObject* base = Graphic("Base", canvas, {200, 200});
  SceneObject* ghost = Graphic("Ghost", canvas, {100, 100});
  ghost->GetComponent<Image>()->raycastTarget = false;
  SceneObject* group = UiObject("Group", canvas, {200, 200});
  // Lets the pointer through the whole subtree, apart from "Island" below, whose own group stops
  // looking at its parents.
  group->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Graphic("Passthrough", group, {100, 100});
  SceneObject* island = UiObject("Island", group, {200, 200});
  island->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
  Graphic("Catcher", island, {20, 20});
  // Centred at (40, 40), the mask spans 20 to 60 and the clipped graphic -10 to 90, so (75, 75) is
  // on the graphic but outside the mask.
  SceneObject* mask = UiObject("Mask", canvas, {40, 40}, {-60, -60});
  mask->AddComponent<RectMask2D>();
  Graphic("Clipped", mask, {100, 100});

  EXPECT_EQ(HitsAt({100, 100}), (Names{"Catcher", "Base"}));
  // "Ghost" and "Passthrough" both reach to 150 and cover this point, yet neither catches;
  // "Catcher" ends at 110.
  EXPECT_EQ(HitsAt({130, 130}), (Names{"Base"}));
  // Inside the mask's rectangle the clipped graphic catches; outside it, though still on the
  // graphic, it does not.
  EXPECT_EQ(HitsAt({40, 40}), (Names{"Clipped", "Base"}));
  EXPECT_EQ(HitsAt({75, 75}), (Names{"Base"}));
  // A rectangle a script moved to NaN covers nothing.
  RectOf(base)->anchoredPosition = {std::nanf(""), 0};
  EXPECT_EQ(HitsAt({130, 130}), (Names{}));
  // Puts the base back so that the last check has something to hit.
  RectOf(base)->anchoredPosition = {0, 0};
  // Inactive objects and disabled graphics catch nothing.
  ghost->GetComponent<Image>()->raycastTarget = true;
  // The raycast flag was just turned on again, so being inactive is the one thing that keeps
  // "Ghost" out of the result.
  ghost->SetActive(false);
  EXPECT_EQ(HitsAt({130, 130}), (Names{"Base"}));
}

TEST_F(GraphicRaycasterTest, ANestedCanvasWithOverrideSortingIsHitByItsOwnRaycasterInItsOwnOrder) {
  SceneObject* canvas = Canvas("Canvas", 2);
  SceneObject* lifted = Graphic("Lifted", canvas, {50, 50});
  Graphic("Cover", canvas, {100, 100});
  EXPECT_EQ(HitsAt({100, 100}), (Names{"Cover", "Lifted"}));
  // Lifting the element onto a sorting canvas of its own, as a drag does, brings it to the top.
  auto* own = lifted->AddComponent<engine::Canvas>();
  own->overrideSorting = true;
  own->sortingOrder = 3;
  // The nested canvas brings its own raycaster, through which its graphics are hit in the order of
  // that canvas, 3 against 2.
  lifted->AddComponent<GraphicRaycaster>();
  EXPECT_EQ(HitsAt({100, 100}), (Names{"Lifted", "Cover"}));
  // And removing it again puts it back in its parent's order.
  DestroyImmediate(lifted->GetComponent<GraphicRaycaster>());
  DestroyImmediate(own);
  EXPECT_EQ(HitsAt({100, 100}), (Names{"Cover", "Lifted"}));
}

}  // namespace

namespace {

using namespace engine;
using testing_support::OverlayCanvas;
using testing_support::UiObject;

// Uses the rendering fixture, whose screen is 64 pixels wide in the sums below, unlike the 200
// used for the overlays.
class CameraCanvasRaycastTest : public testing_support::SceneRenderTest {};

TEST_F(CameraCanvasRaycastTest, ACameraCanvasIsHitThroughItsCameraAtItsPlane) {
  SceneObject* cameraObject = SceneObject::Create("Camera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 1;
  cameraObject->transform()->localPosition = {0, 0, -10};
  SceneObject* canvasObject = OverlayCanvas();
  auto* canvas = canvasObject->GetComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->setWorldCamera(camera);
  // The camera is at z = -10, so the canvas plane lies at z = -5, the depth expected of the hit.
  canvas->planeDistance = 5;
  auto* raycaster = canvasObject->AddComponent<GraphicRaycaster>();
  SceneObject* button = UiObject("Button", canvasObject, {16, 16});
  button->AddComponent<Image>();
  step();
  // The raycaster takes its camera from the canvas it sits on.
  EXPECT_EQ(raycaster->eventCamera(), camera);

  PointerEventData data;
  // 4 pixels right of the centre at 32. The view shows 2 units over 64 pixels, so the hit lies at
  // x = 4 * 2 / 64 = 0.125. The button spans 24 to 40, so the point is on it.
  data.position = {36, 30};
  std::vector<RaycastResult> results;
  raycaster->Raycast(data, results);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].gameObject, button);
  EXPECT_NEAR(results[0].worldPosition.z, -5, 1e-4f);
  EXPECT_NEAR(results[0].worldPosition.x, 4 * 2.0f / 64, 1e-4f);
  EXPECT_NEAR(results[0].distance, 5, 0.01f);

  // Removes the earlier hit, so that the empty check speaks for the next call alone.
  results.clear();
  data.position = {2, 2};
  raycaster->Raycast(data, results);
  EXPECT_TRUE(results.empty());
  // Turned away from the camera, it is not hit.
  button->transform()->localRotation = Quaternion::Euler({0, 180, 0});
  step();
  // The middle of the button, so that its direction is the sole reason for a miss.
  data.position = {32, 32};
  raycaster->Raycast(data, results);
  EXPECT_TRUE(results.empty());
}

}  // namespace
