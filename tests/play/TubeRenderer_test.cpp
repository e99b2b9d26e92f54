/*
 * Checks the tube mesh that is swept along a line of points: its rings, indices and texture
 * coordinates, and its upkeep as the line changes. makeTube returns an active renderer with its
 * settings in place; the geometry tests then pass points to SetPositions and read mesh(). A line
 * of n points with s sides gives n * s vertices, while fewer than two points or three sides leave
 * the mesh empty.
 */
#include "play/TubeRenderer.h"

#include <gtest/gtest.h>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace sprout {
namespace {

using engine::Vector2;
using engine::Vector3;
using TubeRendererTest = testing_support::EngineTest;

// Sets the fields while the object is inactive, so that creation already sees the final values. r2
// counts only when twoRadii is true.
TubeRenderer* makeTube(int sides, float r1, float r2, bool twoRadii) {
  auto* object = engine::SceneObject::Create("tube");
  object->SetActive(false);
  auto* tube = object->AddComponent<TubeRenderer>();
  tube->_sides = sides;
  tube->_radiusOne = r1;
  tube->_radiusTwo = r2;
  tube->_useTwoRadii = twoRadii;
  object->SetActive(true);
  return tube;
}

TEST_F(TubeRendererTest, CreationFindsOrAddsTheMeshHolderAndRenderer) {
  auto* tube = makeTube(4, 1, 1, false);
  auto* filter = tube->sceneObject()->GetComponent<engine::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  ASSERT_NE(tube->sceneObject()->GetComponent<engine::MeshRenderer>(), nullptr);
  EXPECT_EQ(filter->sharedMesh, tube->mesh());
  tube->setEnabled(false);
  EXPECT_FALSE(tube->sceneObject()->GetComponent<engine::MeshRenderer>()->enabled());
  tube->setEnabled(true);
  EXPECT_TRUE(tube->sceneObject()->GetComponent<engine::MeshRenderer>()->enabled());
}

TEST_F(TubeRendererTest, RingsSweepTheCentreLineWithInterpolatedRadius) {
  auto* tube = makeTube(4, 1, 0.5f, true);
  tube->SetPositions({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}});
  const auto& mesh = *tube->mesh();
  ASSERT_EQ(mesh.vertices().size(), 12u);
  // Sized for every ring; the entries past the last segment stay 0.
  ASSERT_EQ(mesh.triangles().size(), 72u);
  // 72 is 3 rings * 4 sides * 6 indices, but the two segments fill only 2 * 4 * 6 = 48. The zeros
  // left over form triangles with three equal corners, which cover no area.
  for (size_t i = 48; i < 72; ++i) EXPECT_EQ(mesh.triangles()[i], 0) << i;
  const std::vector<int> firstQuad(mesh.triangles().begin(), mesh.triangles().begin() + 6);
  EXPECT_EQ(firstQuad, (std::vector<int>{0, 5, 4, 1, 5, 0}));
  // Segment 1, side 3 starts at index (4 + 3) * 6 = 42. The corner after 7 wraps round to 4, and
  // the one after 11 to 8, which closes the tube.
  const std::vector<int> lastQuad(mesh.triangles().begin() + 42, mesh.triangles().begin() + 48);
  EXPECT_EQ(lastQuad, (std::vector<int>{7, 8, 11, 4, 8, 7}));

  // Along +z the axes are fixed by the skew vector.
  const Vector3 a{-0.94197855f, 0.33567307f, 0};
  const Vector3 b{-0.33567307f, -0.94197855f, 0};
  // Linear from 1 to 0.5 along the line, so the middle ring gets 0.75.
  const float radii[3] = {1, 0.75f, 0.5f};
  for (int ring = 0; ring < 3; ++ring) {
    SCOPED_TRACE(ring);
    const Vector3 centre{0, 0, static_cast<float>(ring)};
    const float r = radii[ring];
    // With 4 sides the corners sit a quarter turn apart, at a, b, -a and -b.
    EXPECT_EQ(mesh.vertices()[ring * 4 + 0], centre + a * r);
    EXPECT_EQ(mesh.vertices()[ring * 4 + 1], centre + b * r);
    EXPECT_EQ(mesh.vertices()[ring * 4 + 2], centre - a * r);
    EXPECT_EQ(mesh.vertices()[ring * 4 + 3], centre - b * r);
    // u is corner / (sides - 1), so the last of 4 corners reaches 1; v is ring / (rings - 1).
    EXPECT_NEAR(mesh.uv()[ring * 4 + 3].x, 1, 1e-6);
    EXPECT_NEAR(mesh.uv()[ring * 4 + 1].x, 1.0 / 3, 1e-6);
    EXPECT_NEAR(mesh.uv()[ring * 4].y, ring / 2.0, 1e-6);
  }
  EXPECT_EQ(mesh.normals().size(), 12u);
}

TEST_F(TubeRendererTest, RingsAtABendFaceTheAverageDirection) {
  auto* tube = makeTube(8, 0.25f, 0, false);
  tube->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  const auto& v = tube->mesh()->vertices();
  // The segments run along +x and then +y, so the middle ring stands at right angles to their
  // normalized sum.
  const Vector3 bend = Vector3{1, 1, 0}.normalized();
  for (int s = 0; s < 8; ++s) {
    SCOPED_TRACE(s);
    // Ring 1 starts at vertex 8. Its radius stays 0.25 although the second radius is 0, because
    // twoRadii is off.
    const Vector3 offset = v[8 + s] - Vector3{1, 0, 0};
    EXPECT_NEAR(offset.magnitude(), 0.25f, 1e-5);
    EXPECT_NEAR(Vector3::Dot(offset, bend), 0, 1e-5);
  }
}

TEST_F(TubeRendererTest, GrowingShrinkingAndTooFewPointsKeepTheMeshConsistent) {
  auto* tube = makeTube(6, 1, 1, false);
  struct Case {
    int points;
    size_t vertices, indices;
  };
  // One tube goes through the cases in turn, so their order matters: it grows, shrinks, empties
  // and fills again. The index count is points * 6 sides * 6, as in 5 * 36 = 180.
  const Case cases[] = {{2, 12, 72}, {5, 30, 180}, {3, 18, 108}, {1, 0, 0}, {0, 0, 0}, {4, 24, 144}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    std::vector<Vector3> line;
    for (int i = 0; i < c.points; ++i) line.push_back({static_cast<float>(i), 0, 0});
    tube->SetPositions(line);
    EXPECT_EQ(tube->mesh()->vertices().size(), c.vertices);
    EXPECT_EQ(tube->mesh()->triangles().size(), c.indices);
    EXPECT_EQ(tube->mesh()->uv().size(), c.vertices);
    // After shrinking from 30 vertices to 18, an old index such as 29 would point past the end.
    EXPECT_TRUE(tube->mesh()->Validate().ok());
  }
}

TEST_F(TubeRendererTest, FewerThanThreeSidesBuildsNoTube) {
  auto* tube = makeTube(2, 1, 1, false);
  tube->SetPositions({{0, 0, 0}, {1, 0, 0}});
  EXPECT_TRUE(tube->mesh()->vertices().empty());
}

}  // namespace
}  // namespace sprout
