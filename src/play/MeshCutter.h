// Cuts triangle meshes by planes into closed pieces: triangles crossing a plane are clipped, and
// the opening left on each side is capped with triangles facing out of that piece. Works in the
// mesh's own space.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Plane.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Mesh;
}

namespace sprout {

// Every submesh merged into one list; normals and uv are kept per vertex (zero when absent).
struct MeshPiece {
  std::vector<engine::Vector3> vertices;
  std::vector<engine::Vector3> normals;
  std::vector<engine::Vector2> uv;
  std::vector<int> triangles;

  bool empty() const { return triangles.empty(); }
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

class MeshCutter {
 public:
  static MeshPiece FromMesh(const engine::Mesh& mesh);
  static std::shared_ptr<engine::Mesh> ToMesh(const MeshPiece& piece, const std::string& name);

  // [the side the normal points to, the other side]; a side with no triangle is empty. Vertices
  // on the plane count as the normal's side, so a piece touching the plane is left whole.
  static std::array<MeshPiece, 2> Split(const MeshPiece& piece, const engine::Plane& plane);
  // Each plane in turn cuts every piece made so far; empty pieces are dropped.
  static std::vector<MeshPiece> Cut(const MeshPiece& piece, const std::vector<engine::Plane>& planes);

  // Positive when the winding makes Cross(b - a, c - a) point out of a closed mesh.
  static double SignedVolume(const MeshPiece& piece);
};

}  // namespace sprout
