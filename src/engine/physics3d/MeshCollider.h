// A collider of a mesh's triangles (all submeshes, in order). It copies the geometry, so ray hits can
// name the triangle and interpolate the uv there; the copy is rebuilt when the mesh changes.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/physics3d/Collider.h"

class btTriangleIndexVertexArray;

namespace engine {

class Mesh;

class MeshCollider : public Collider {
 public:
  MeshCollider();
  ~MeshCollider() override;

  // The mesh of the object's MeshFilter until one is set.
  std::shared_ptr<Mesh> sharedMesh() const;
  void setSharedMesh(std::shared_ptr<Mesh> mesh);

  int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
  // Barycentric coordinate and uv of a point on triangle `triangle`, the point in mesh space.
  void Interpolate(int triangle, Vector3 meshPoint, Vector3& barycentric, Vector2& uv) const;

 protected:
  void onEnable() override;
  ShapeResult makeShape(Vector3 scale) override;
  bool standsAlone() const override { return true; }
  bool sourceChanged() const override;

 private:
  std::shared_ptr<Mesh> mesh_;
  const Mesh* builtFrom_ = nullptr;
  std::uint64_t builtVersion_ = 0;
  std::vector<float> positions_;  // x, y, z per vertex
  std::vector<int> indices_;
  std::vector<Vector2> uv_;
  std::unique_ptr<btTriangleIndexVertexArray> triangles_;
};

}  // namespace engine
