// The small scene behaviours, each a short table.
#include <gtest/gtest.h>

#include "../engine/ui/UiFixture.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LayerMask.h"
#include "engine/render/LayerTables.h"
#include "engine/ui/CanvasScaler.h"
#include "play/AutoRectTransSize.h"
#include "play/Billboard.h"
#include "play/Native2DLayerScaler.h"
#include "play/StructCreater.h"
#include "play/VexAutoInFinish.h"
#include "support/EngineFixture.h"

namespace sprout {
namespace {

using engine::SceneObject;
using engine::Vector3;
using SmallBehavioursTest = testing_support::EngineTest;

TEST_F(SmallBehavioursTest, FinishInToBowlDropsWithinTheBowlOnTheDropLayer) {
  // Layer 8 has to carry its name before the first drop, since the items are expected to end up on
  // that number.
  ASSERT_TRUE(engine::LayerTables::ApplyConfig(R"({"layers": {"8": "DropItem"}})"));
  auto* bowl = SceneObject::Create("bowl")->transform();
  bowl->localPosition = {10, 0, 0};
  // Each low starts above and each high below the allowed range, so the first item replaces all
  // four.
  float lowX = 1, highX = -1, lowZ = 1, highZ = -1;
  for (unsigned seed = 0; seed < 200; ++seed) {
    auto* item = SceneObject::Create("item");
    item->transform()->localScale = {2, 2, 2};
    auto* body = item->AddComponent<engine::Rigidbody>();
    // Both flags start as the opposite of what the drop must leave behind.
    body->setIsKinematic(true);
    body->setUseGravity(false);
    auto* drop = item->AddComponent<VexAutoInFinish>();
    drop->_Scale = 0.5f;
    drop->Seed(seed);
    drop->FinishInToBowl(bowl);
    const Vector3 at = item->transform()->localPosition;
    ASSERT_EQ(item->transform()->parent(), bowl);
    ASSERT_GE(at.x, -0.5f);
    ASSERT_LE(at.x, 0.5f);
    ASSERT_GE(at.z, -0.5f);
    ASSERT_LE(at.z, 0.5f);
    ASSERT_EQ(at.y, 0.5f);
    lowX = std::min(lowX, at.x), highX = std::max(highX, at.x);
    lowZ = std::min(lowZ, at.z), highZ = std::max(highZ, at.z);
    ASSERT_TRUE(body->useGravity());
    ASSERT_FALSE(body->isKinematic());
    ASSERT_EQ(item->layer, 8);
    // The item's own scale is multiplied rather than overwritten: 2 * 0.5 = 1 on each axis.
    ASSERT_EQ(item->transform()->localScale, (Vector3{1, 1, 1}));
    engine::DestroyImmediate(item);
  }
  // The spread covers the bowl, not one corner of it.
  EXPECT_LT(lowX, -0.4f);
  EXPECT_GT(highX, 0.4f);
  EXPECT_LT(lowZ, -0.4f);
  EXPECT_GT(highZ, 0.4f);
}

// _alignWay picks the side that is kept. With true the width stays and the height follows, 400 * 3
// / 4 = 300; with false the height stays and the width follows, 300 * 4 / 3 = 400.
TEST_F(SmallBehavioursTest, AutoRectTransSizeKeepsTheReferenceAspect) {
  struct Case {
    float width, height;
    bool alignWay;
    engine::Vector2 size, expected;
  };
  const Case cases[] = {
      {4, 3, true, {400, 50}, {400, 300}},
      {4, 3, false, {50, 300}, {400, 300}},
      {16, 9, true, {320, 10}, {320, 180}},
      {0, 3, true, {400, 50}, {400, 50}},  // no reference aspect: left alone
  };
  SceneObject* canvas = testing_support::OverlayCanvas();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << ":" << c.height << " " << c.alignWay);
    SceneObject* ui = testing_support::UiObject("ui", canvas, c.size);
    auto* keep = ui->AddComponent<AutoRectTransSize>();
    keep->_width = c.width;
    keep->_height = c.height;
    keep->_alignWay = c.alignWay;
    step();
    EXPECT_EQ(testing_support::RectOf(ui)->rect().size(), c.expected);
  }
}

// For three points the normal is Cross(b - a, c - a), here (0, 0, 1) x (1, 0, 0) = (0, 1, 0), and
// the distance is -Dot(normal, a) = -2. The other two forms normalise the normal they get, but a
// given distance is kept as it is: 1.5 is not divided by the length 2.
TEST_F(SmallBehavioursTest, StructCreaterPlanesInAllThreeForms) {
  struct Case {
    const char* name;
    engine::Plane plane;
    Vector3 normal;
    float distance;
  };
  const Case cases[] = {
      {"three points", StructCreater::Plane({0, 2, 0}, {0, 2, 1}, {1, 2, 0}), {0, 1, 0}, -2},
      {"normal and point", StructCreater::Plane(Vector3{0, 0, 3}, Vector3{5, 5, 4}), {0, 0, 1}, -4},
      {"normal and distance", StructCreater::Plane(Vector3{2, 0, 0}, 1.5f), {1, 0, 0}, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.plane.normal, c.normal);
    EXPECT_FLOAT_EQ(c.plane.distance, c.distance);
  }
}

// The camera is turned twice because a sign that copied the rotation only once, at its start,
// would pass the first check and fail the second.
TEST_F(SmallBehavioursTest, BillboardTurnsLikeTheMainCamera) {
  auto* cam = SceneObject::Create("cam");
  cam->AddComponent<engine::Camera>();
  cam->transform()->setEulerAngles({10, 40, 0});
  auto* sign = SceneObject::Create("sign");
  sign->AddComponent<Billboard>();
  step();
  EXPECT_EQ(sign->transform()->rotation(), cam->transform()->rotation());
  cam->transform()->setEulerAngles({0, -70, 5});
  step();
  EXPECT_EQ(sign->transform()->rotation(), cam->transform()->rotation());
}

TEST_F(SmallBehavioursTest, Native2DLayerScalerFollowsTheCanvasAtStartAndAtTheFrameEnd) {
  SceneObject* canvas = testing_support::OverlayCanvas();
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  canvas->transform()->localScale = {0.02f, 0.02f, 1};
  auto* layer = SceneObject::Create("layer");
  layer->AddComponent<Native2DLayerScaler>()->referenceCanvas = scaler;
  step();
  // The expected scale is read from the canvas after the step, so the check holds for whatever
  // scale the canvas has at the end of the frame.
  EXPECT_EQ(layer->transform()->localScale, (canvas->transform()->localScale * 100.0f));
}

}  // namespace
}  // namespace sprout
