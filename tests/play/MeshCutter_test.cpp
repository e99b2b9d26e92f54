/*
 * Cuts ball meshes with planes and checks the pieces by volume, extent and normals rather than by
 * exact vertices, so the tests don't depend on how the cut is triangulated. A last test takes a
 * two-submesh mesh to a MeshPiece and back.
 */
#include "play/MeshCutter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "SphereMesh.h"
#include "engine/render/Mesh.h"

namespace sprout {
namespace {

using engine::Plane;
using engine::Vector3;

MeshPiece shifted(MeshPiece p, Vector3 by) {
  for (Vector3& v : p.vertices) v += by;
  return p;
}

// A mesh is closed exactly when its enclosed volume does not depend on where the origin is.
void expectClosed(const MeshPiece& p) {
  // The sign checks the winding too: a closed piece turned inside out has the same volume with a
  // minus sign.
  const double v = MeshCutter::SignedVolume(p);
  EXPECT_GT(v, 0);
  EXPECT_NEAR(MeshCutter::SignedVolume(shifted(p, {3, -5, 7})), v, 1e-4 + std::abs(v) * 1e-4);
}

TEST(MeshCutterTest, PiecesAreClosedAndTogetherHoldTheOriginalVolume) {
  const MeshPiece ball = testing_support::SphereMesh(16, 24, 1);
  const double whole = MeshCutter::SignedVolume(ball);
  // A faceted ball only comes near 4/3 pi, about 4.19, so the sums below are compared with the
  // measured volume instead.
  ASSERT_NEAR(whole, 4.0 / 3 * std::numbers::pi, 0.2);
  struct Case {
    const char* name;
    std::vector<Plane> planes;
    size_t pieces;
  };
  // Three distinct parallel planes leave four slabs, and their repeats must add no empty piece.
  // Two crossing planes leave 2 x 2 pieces. The plane at y = 2 passes above the unit ball, which
  // must come back as one piece.
  const Case cases[] = {
      {"one plane off centre", {Plane::FromNormalPoint({1, 0, 0}, {0.3f, 0, 0})}, 2},
      {"through the equator's vertices", {Plane::FromNormalPoint({0, 1, 0}, {0, 0, 0})}, 2},
      {"slanted", {Plane::FromNormalPoint({1, 2, 3}, {0.1f, 0.2f, 0})}, 2},
      {"three parallel cuts, each twice",
       {Plane::FromNormalPoint({1, 0, 0}, {-0.5f, 0, 0}), Plane::FromNormalPoint({1, 0, 0}, {-0.5f, 0, 0}),
        Plane::FromNormalPoint({1, 0, 0}, {0, 0, 0}), Plane::FromNormalPoint({1, 0, 0}, {0, 0, 0}),
        Plane::FromNormalPoint({1, 0, 0}, {0.5f, 0, 0}), Plane::FromNormalPoint({1, 0, 0}, {0.5f, 0, 0})},
       4},
      {"crossing cuts", {Plane::FromNormalPoint({1, 0, 0}, {0.1f, 0, 0}), Plane::FromNormalPoint({0, 0, 1}, {0, 0, -0.2f})}, 4},
      {"a plane that misses", {Plane::FromNormalPoint({0, 1, 0}, {0, 2, 0})}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pieces = MeshCutter::Cut(ball, c.planes);
    ASSERT_EQ(pieces.size(), c.pieces);
    double sum = 0;
    for (const MeshPiece& p : pieces) {
      expectClosed(p);
      sum += MeshCutter::SignedVolume(p);
      // Normals and uvs run parallel to the vertices, so vertices added by a cut need both as
      // well.
      ASSERT_EQ(p.normals.size(), p.vertices.size());
      ASSERT_EQ(p.uv.size(), p.vertices.size());
    }
    EXPECT_NEAR(sum, whole, whole * 1e-4);
  }
}

TEST(MeshCutterTest, EachSideKeepsOnlyItsHalfWithTheCapFacingOut) {
  const auto sides = MeshCutter::Split(testing_support::SphereMesh(12, 16, 1), Plane::FromNormalPoint({0, 0, 1}, {0, 0, 0.25f}));
  // Side 0 is the one the plane's normal points to; the 1e-5 allows for rounding in the new points
  // on the cut.
  for (const Vector3& v : sides[0].vertices) EXPECT_GE(v.z, 0.25f - 1e-5f);
  for (const Vector3& v : sides[1].vertices) EXPECT_LE(v.z, 0.25f + 1e-5f);
  // The smaller cap of the positive side is the larger share of its surface normals facing -z.
  int facingBack = 0;
  // On the ball's own surface at z of 0.25 or more, outward normals have a positive z, so one
  // below -0.99 can only belong to the cap.
  for (const Vector3& n : sides[0].normals) facingBack += n.z < -0.99f;
  EXPECT_GT(facingBack, 0);
}

TEST(MeshCutterTest, MeshesRoundTripWithEverySubmesh) {
  engine::Mesh mesh("two");
  // A corner tetrahedron with unit legs has volume 1/6. Its faces are split 1 + 3 over two
  // submeshes, so losing one would change the count of 4 triangles, or 12 indices. No normals are
  // set here, yet the piece must have one per vertex.
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  mesh.SetTriangles({0, 2, 1}, 0);
  mesh.SetTriangles({0, 1, 3, 0, 3, 2, 1, 2, 3}, 1);
  const MeshPiece p = MeshCutter::FromMesh(mesh);
  EXPECT_EQ(p.triangleCount(), 4);
  EXPECT_EQ(p.normals.size(), 4u);
  EXPECT_NEAR(std::abs(MeshCutter::SignedVolume(p)), 1.0 / 6, 1e-6);
  auto back = MeshCutter::ToMesh(p, "back");
  EXPECT_EQ(back->triangles().size(), 12u);
}

}  // namespace
}  // namespace sprout
