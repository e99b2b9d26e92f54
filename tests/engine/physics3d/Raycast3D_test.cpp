/*
 * Casts rays at 3D colliders and checks the hit record: distance, point, normal, texture
 * coordinate, triangle index and the collider and body that were hit. Expected texture coordinates
 * are worked out from the mesh's own geometry, so they test the path from triangle to barycentric
 * weights to uv. No steps are needed before a cast: objects just created, moved or given new
 * vertices must already be seen. Bad meshes and rays end in an empty hit, and a collider without a
 * shape also says why.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics3d/CapsuleCollider.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/Physics3DFixture.h"
#include "support/LogCapture.h"

using namespace engine;
using testing_support::Physics3DTest;

namespace {

class Raycast3DTest : public Physics3DTest {};

struct QuadCase {
  const char* name;
  Vector2 at;  // where the ray crosses the quad, in its local xy
  Vector2 uv;
  int triangle;
};

TEST_F(Raycast3DTest, RayIntoATexturedQuadGivesTheUvUnderTheRay) {
  SceneObject* quad = meshObject("Quad", Quad());
  // Placed, turned and scaled: the answer must not depend on where the quad is.
  quad->transform()->localPosition = {10, 2, 5};
  quad->transform()->localScale = {2, 2, 1};
  quad->transform()->localRotation = Quaternion::Euler(0, 0, 90);
  // On this quad uv is ((x + 1) / 2, (y + 1) / 2), so (0.5, -0.5) gives (0.75, 0.25). Points with
  // y above x fall in triangle 1. The centre lies on the shared diagonal, where triangle 0 is
  // expected.
  const QuadCase cases[] = {
      {"centre", {0, 0}, {0.5f, 0.5f}, 0},
      {"lower right", {0.5f, -0.5f}, {0.75f, 0.25f}, 0},
      {"upper left", {-0.5f, 0.5f}, {0.25f, 0.75f}, 1},
      {"near a corner", {0.9f, 0.95f}, {0.95f, 0.975f}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Vector3 target = quad->transform()->TransformPoint({c.at.x, c.at.y, 0});
    RaycastHit hit = Physics::Raycast(Ray::Make(target + Vector3{0, 0, -5}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider.get(), quad->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(hit.point.x, target.x, 1e-4f);
    EXPECT_NEAR(hit.point.y, target.y, 1e-4f);
    // Either direction of the normal is accepted; what matters is that it is perpendicular to the
    // quad, whose turn about z leaves that axis alone.
    EXPECT_NEAR(std::abs(hit.normal.z), 1.0f, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-4f);
    EXPECT_EQ(hit.triangleIndex, c.triangle);
    Vector3 b = hit.barycentricCoordinate;
    EXPECT_NEAR(b.x + b.y + b.z, 1.0f, 1e-5f);
  }
}

TEST_F(Raycast3DTest, RayIntoASphereMeshGivesLatitudeAndLongitudeAsUv) {
  SceneObject* globe = meshObject("Globe", Sphere());
  globe->transform()->localPosition = {0, 0, 10};
  struct Case {
    const char* name;
    float theta, phi;  // polar angle from +y, azimuth from +x towards +z
  };
  const float pi = 3.14159265f;
  for (Case c :
       {Case{"equator facing the camera", pi / 2, 3 * pi / 2}, Case{"north of it", pi / 3, 3 * pi / 2},
        Case{"south west", 2 * pi / 3, 5 * pi / 4}, Case{"off to the side", 0.45f * pi, 1.1f * pi}}) {
    SCOPED_TRACE(c.name);
    // The same formula as the one that places the mesh's vertices, so u must come out as phi / (2
    // pi) and v as 1 - theta / pi. For the equator case that is 0.75 and 0.5. The chosen angles
    // stay clear of the seam, where u jumps from 1 to 0.
    Vector3 onSphere{std::sin(c.theta) * std::cos(c.phi), std::cos(c.theta),
                     std::sin(c.theta) * std::sin(c.phi)};
    Vector3 target = Vector3{0, 0, 10} + onSphere;
    // From outside, straight in along the surface normal.
    RaycastHit hit = Physics::Raycast(Ray::Make(target + onSphere * 5, -onSphere));
    ASSERT_TRUE(hit);
    // The flat facets lie slightly inside the true sphere, so the ray travels a little further
    // than 5. With 64 segments the gap is a few thousandths at most.
    EXPECT_NEAR(hit.distance, 5.0f, 0.01f);
    EXPECT_NEAR(hit.textureCoord.x, c.phi / (2 * pi), 0.005f);
    EXPECT_NEAR(hit.textureCoord.y, 1 - c.theta / pi, 0.005f);
    EXPECT_GT(Vector3::Dot(hit.normal, onSphere), 0.99f);
  }
}

TEST_F(Raycast3DTest, RaycastAllListsEachColliderOnceNearestFirst) {
  ball("Near", {0, 0, 3}, 0.5f, false);
  cube("Middle", {0, 0, 6}, {1, 1, 1}, false);
  meshObject("Far", Quad())->transform()->localPosition = {0, 0, 9};
  meshObject("Globe", Sphere(8, 16))->transform()->localPosition = {0, 0, 14};
  // The near faces are at 3 - 0.5 = 2.5, 6 - 0.5 = 5.5, 9 and 14 - 1 = 13. The ray crosses the
  // quad on its diagonal and passes through the globe's front and back, yet each of them may
  // appear once.
  auto hits = Physics::RaycastAll(Ray::Make({0, 0, 0}, {0, 0, 1}));
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.collider->sceneObject()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Near", "Middle", "Far", "Globe"}));
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_NEAR(hits[0].distance, 2.5f, 1e-3f);
  EXPECT_NEAR(hits[1].distance, 5.5f, 1e-3f);
  // A sphere collider has no triangles, and -1 says so.
  EXPECT_EQ(hits[0].triangleIndex, -1);
  EXPECT_NEAR(hits[3].distance, 13.0f, 0.05f);  // the near side of the globe, not its back
  // The maximum distance cuts the list short.
  EXPECT_EQ(Physics::RaycastAll(Ray::Make({0, 0, 0}, {0, 0, 1}), 6).size(), 2u);
}

TEST_F(Raycast3DTest, LayerMaskLeavesOutIgnoreRaycastByDefault) {
  ball("Hidden", {0, 0, 3}, 0.5f, false)->layer = LayerMask::kIgnoreRaycast;
  ball("Eight", {0, 0, 6}, 0.5f, false)->layer = 8;
  // The hidden ball is in front, so hitting the one behind it proves that the default mask lets
  // the ray pass through, not merely that it reports something else.
  Ray ray = Ray::Make({0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(Physics::Raycast(ray).collider->sceneObject()->name(), "Eight");
  EXPECT_EQ(Physics::Raycast(ray, Physics::kInfinity, LayerMask::kEverything).collider->sceneObject()->name(),
            "Hidden");
  // This mask holds layer 3 alone, and neither ball is on it.
  EXPECT_FALSE(Physics::Raycast(ray, Physics::kInfinity, 1u << 3));
}

TEST_F(Raycast3DTest, CollidersOnABodyAreHitAndNameTheBody) {
  SceneObject* body = SceneObject::Create("Body");
  body->transform()->localPosition = {0, 0, 5};
  body->AddComponent<Rigidbody>()->setIsKinematic(true);
  // Both colliders are kept by pointer because a lookup by the base type could not tell them
  // apart. The box's centre is offset by 3, so a ray at x = 0 meets the capsule and one at x = 3
  // the box.
  auto* capsule = body->AddComponent<CapsuleCollider>();
  auto* box = body->AddComponent<BoxCollider>();
  box->setCenter({3, 0, 0});
  RaycastHit left = Physics::Raycast(Ray::Make({0, 0, 0}, {0, 0, 1}));
  RaycastHit right = Physics::Raycast(Ray::Make({3, 0, 0}, {0, 0, 1}));
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left.collider.get(), capsule);
  EXPECT_EQ(right.collider.get(), box);
  EXPECT_EQ(right.rigidbody.get(), body->GetComponent<Rigidbody>());
  EXPECT_NEAR(left.distance, 4.5f, 5e-3f);  // convex casts are iterative
}

TEST_F(Raycast3DTest, MeshColliderFollowsItsMeshWhenTheMeshChanges) {
  auto mesh = Quad();
  meshObject("Quad", mesh)->transform()->localPosition = {0, 0, 5};
  Ray ray = Ray::Make({3, 0, 0}, {0, 0, 1});
  // This cast also makes sure that the old shape has been in use before the vertices change, so a
  // shape kept from it would be noticed.
  EXPECT_FALSE(Physics::Raycast(ray));
  mesh->SetVertices({{2, -1, 0}, {4, -1, 0}, {4, 1, 0}, {2, 1, 0}});
  RaycastHit hit = Physics::Raycast(ray);
  ASSERT_TRUE(hit);
  // The uv set is kept while the quad now spans x = 2 to 4, so x = 3 is halfway: u = 0.5.
  EXPECT_NEAR(hit.textureCoord.x, 0.5f, 1e-4f);
}

TEST_F(Raycast3DTest, BadMeshesAndRaysGiveNoHitAndAClearMessage) {
  LogCapture logs;
  auto empty = std::make_shared<Mesh>("Empty");
  // Vertices but no triangles. The ray further down passes through the area these three points
  // enclose and must still find nothing.
  empty->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  SceneObject* a = meshObject("A", empty);
  SceneObject* b = meshObject("B", nullptr);
  fixedSteps(1);
  EXPECT_EQ(a->GetComponent<Collider>()->shapeError(), "the mesh 'Empty' has no triangles");
  EXPECT_EQ(b->GetComponent<Collider>()->shapeError(), "there is no mesh");
  EXPECT_TRUE(logs.contains("MeshCollider on 'A' has no shape: the mesh 'Empty' has no triangles"));
  EXPECT_FALSE(Physics::Raycast(Ray::Make({0.2f, 0.2f, -1}, {0, 0, 1})));

  // The ball stands in the path of the good ray, as the last check shows, so the empty results
  // before it are due to the bad values and not to an empty scene.
  ball("Ball", {0, 0, 5}, 1, false);
  const float nan = std::nanf("");
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {nan, 0, 1}}));
  EXPECT_FALSE(Physics::Raycast(Ray{{nan, 0, 0}, {0, 0, 1}}));
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 0}}));
  EXPECT_FALSE(Physics::Raycast(Ray::Make({0, 0, 0}, {0, 0, 1}), nan));
  EXPECT_TRUE(Physics::RaycastAll(Ray{{0, 0, 0}, {0, nan, 1}}).empty());
  EXPECT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 7}}));  // any length of direction will do
}

}  // namespace
