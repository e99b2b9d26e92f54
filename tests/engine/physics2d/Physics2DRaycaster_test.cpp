// Pointer hits from cameras: the 2D and 3D raycasters of the event system.
#include "engine/physics2d/Physics2DRaycaster.h"

#include <gtest/gtest.h>

#include "engine/physics2d/Physics2DFixture.h"
#include "engine/physics3d/PhysicsRaycaster.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

// Gives each test an orthographic camera at z = -10 looking along +z, on a headless device of 100
// x 100 pixels, so screen point (50, 50) looks straight at the world origin.
class PhysicsRaycasterTest : public testing_support::Physics2DTest {
 protected:
  void SetUp() override {
    auto device = GraphicsDevice::CreateHeadless(100, 100);
    // Skipping here keeps the test body from running with a null camera; TearDown still runs and
    // copes with an empty device_.
    if (!device) GTEST_SKIP() << "no headless graphics device: " << device.error();
    device_ = std::move(device).value();
    cameraObject = SceneObject::Create("Camera");
    cameraObject->transform()->localPosition = {0, 0, -10};
    camera = cameraObject->AddComponent<Camera>();
    camera->orthographic = true;
  }
  void TearDown() override {
    // The device is released last, so that whatever the base teardown cleans up can still reach
    // it.
    Physics2DTest::TearDown();
    device_.reset();
  }
  // Calls the raycaster directly, without an event system; only the pointer's position is filled
  // in.
  std::vector<RaycastResult> under(BaseRaycaster& caster, Vector2 screen) {
    PointerEventData data;
    data.position = screen;
    std::vector<RaycastResult> results;
    caster.Raycast(data, results);
    return results;
  }
  static std::vector<std::string> names(const std::vector<RaycastResult>& results) {
    std::vector<std::string> out;
    for (auto& r : results) out.push_back(r.gameObject->name());
    return out;
  }

  std::unique_ptr<GraphicsDevice> device_;
  SceneObject* cameraObject = nullptr;
  Camera* camera = nullptr;
};

TEST_F(PhysicsRaycasterTest, SpritesUnderThePointerComeNearestFirstWithTheirSorting) {
  auto* caster = cameraObject->AddComponent<Physics2DRaycaster>();
  EXPECT_EQ(caster->kind(), RaycasterKind::Physics2D);
  EXPECT_EQ(caster->eventCamera(), camera);
  SceneObject* back = box("Back", {0, 0}, {2, 2}, false, 1);
  SceneObject* front = box("Front", {0, 0}, {1, 1}, false, 0);
  front->AddComponent<SpriteRenderer>()->sortingOrder = 3;
  // At z = -1 it would come first, so its absence shows that the camera's culling mask limits the
  // hits.
  box("Hidden", {0, 0}, {1, 1}, false, -1)->layer = 9;
  back->AddComponent<SpriteRenderer>();
  camera->cullingMask = ~(1u << 9);
  auto results = under(*caster, {50, 50});
  ASSERT_EQ(names(results), (std::vector<std::string>{"Front", "Back"}));
  EXPECT_EQ(results[0].module, caster);
  EXPECT_EQ(results[0].sortingOrder, 3);
  // Front is 10 units from the camera; the missing 0.3 is the distance to the near plane.
  EXPECT_NEAR(results[0].distance, 9.7f, 1e-3f);  // from the near plane
  // The index is the place in the result list, counted from 0.
  EXPECT_EQ(results[1].index, 1.0f);
  // Half way to the right edge of a 10 unit wide view: x = 2.5 misses both.
  EXPECT_TRUE(under(*caster, {75, 50}).empty());
  EXPECT_TRUE(under(*caster, {150, 50}).empty());  // outside the camera's rectangle
}

TEST_F(PhysicsRaycasterTest, MeshesUnderThePointerComeNearestFirst) {
  auto* caster = cameraObject->AddComponent<PhysicsRaycaster>();
  EXPECT_EQ(caster->kind(), RaycasterKind::Physics3D);
  auto ball = [](const char* name, float z) {
    auto* so = SceneObject::Create(name);
    so->transform()->localPosition = {0, 0, z};
    so->AddComponent<SphereCollider>();
    return so;
  };
  // Created before the nearer ball, so creation order cannot produce the expected result.
  ball("Far", 5);
  ball("Near", 0);
  auto results = under(*caster, {50, 50});
  ASSERT_EQ(names(results), (std::vector<std::string>{"Near", "Far"}));
  // The hit is on the surface facing the camera, half a unit before the centre at z = 0, and its
  // normal points back along the ray.
  EXPECT_NEAR(results[0].worldPosition.z, -0.5f, 1e-3f);
  EXPECT_NEAR(results[0].worldNormal.z, -1.0f, 1e-3f);
  // An empty mask selects no layer, so the same pointer position now finds nothing.
  caster->eventMask = 0;
  EXPECT_TRUE(under(*caster, {50, 50}).empty());
}

}  // namespace
