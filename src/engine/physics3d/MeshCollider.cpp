/*
 * Builds a static Bullet triangle shape from a private copy of a mesh and interpolates over the
 * same copy. makeShape records which mesh and version it read, and sourceChanged compares that
 * record with the current mesh to tell when the copy is stale.
 */
#include "engine/physics3d/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// Defined here because the header only forward-declares the triangle array that a unique_ptr
// member must be able to delete.
MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

std::shared_ptr<Mesh> MeshCollider::sharedMesh() const { return mesh_; }

void MeshCollider::setSharedMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  shapeChanged();
}

void MeshCollider::onEnable() {
  // The filter's mesh is taken before the base class adds the collider to the world, and only when
  // none is set.
  if (!mesh_ && sceneObject())
    if (auto* filter = sceneObject()->GetComponent<MeshFilter>()) mesh_ = filter->sharedMesh;
  Collider::onEnable();
}

bool MeshCollider::sourceChanged() const {
  // The pointer reveals a swapped mesh, the version one edited in place.
  return mesh_.get() != builtFrom_ || (mesh_ && mesh_->version() != builtVersion_);
}

ShapeResult MeshCollider::makeShape(Vector3 scale) {
  // Recorded before any check can fail, so a mesh that was refused does not count as changed until
  // it really does.
  builtFrom_ = mesh_.get();
  builtVersion_ = mesh_ ? mesh_->version() : 0;
  positions_.clear();
  indices_.clear();
  uv_.clear();
  triangles_.reset();
  if (!mesh_) return Fail("there is no mesh");
  if (Status valid = mesh_->Validate(); !valid) return Fail(valid.error());
  for (int s = 0; s < mesh_->subMeshCount(); ++s) {
    const auto& list = mesh_->GetTriangles(s);
    indices_.insert(indices_.end(), list.begin(), list.end());
  }
  if (indices_.empty()) return Fail("the mesh '" + mesh_->name() + "' has no triangles");
  for (Vector3 v : mesh_->vertices()) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      // Emptying the indices makes triangleCount 0, so Interpolate refuses every triangle of the
      // half-made copy.
      indices_.clear();
      return Fail("the mesh '" + mesh_->name() + "' has a vertex that is not a finite number");
    }
    positions_.insert(positions_.end(), {v.x, v.y, v.z});
  }
  // Uvs are kept only when there is one per vertex, as Interpolate looks them up by vertex index.
  if (mesh_->uv().size() == mesh_->vertices().size()) uv_ = mesh_->uv();
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(indices_.size() / 3);
  // Bullet reads the vectors in place, so they must not be resized while the shape is in use.
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices_.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(positions_.size() / 3);
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(positions_.data());
  part.m_vertexStride = 3 * sizeof(float);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  triangles_ = std::make_unique<btTriangleIndexVertexArray>();
  triangles_->addIndexedMesh(part, PHY_INTEGER);
  auto shape = std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), true);
  // Scale goes on the shape and not into positions_, which stay in mesh space as Interpolate
  // expects.
  shape->setLocalScaling({scale.x, scale.y, scale.z});
  return ShapeResult(std::move(shape));
}

// Solves p - a = v * e1 + w * e2 through dot products. With a (0,0,0), b (1,0,0), c (0,1,0) and p
// (0.25,0.5,0), v is 0.25 and w 0.5, giving (0.25, 0.25, 0.5).
void MeshCollider::Interpolate(int triangle, Vector3 p, Vector3& barycentric, Vector2& uv) const {
  barycentric = {};
  uv = {};
  if (triangle < 0 || triangle >= triangleCount()) return;
  int i0 = indices_[3 * triangle], i1 = indices_[3 * triangle + 1], i2 = indices_[3 * triangle + 2];
  auto at = [&](int i) { return Vector3{positions_[3 * i], positions_[3 * i + 1], positions_[3 * i + 2]}; };
  Vector3 a = at(i0), b = at(i1), c = at(i2);
  Vector3 e1 = b - a, e2 = c - a, d = p - a;
  float d11 = Vector3::Dot(e1, e1), d12 = Vector3::Dot(e1, e2), d22 = Vector3::Dot(e2, e2);
  float dp1 = Vector3::Dot(d, e1), dp2 = Vector3::Dot(d, e2);
  float det = d11 * d22 - d12 * d12;
  // A triangle without area has no solution, so both results stay zero.
  if (det == 0) return;
  float v = (d22 * dp1 - d12 * dp2) / det;
  float w = (d11 * dp2 - d12 * dp1) / det;
  barycentric = {1 - v - w, v, w};
  if (uv_.empty()) return;
  Vector2 ua = uv_[i0], ub = uv_[i1], uc = uv_[i2];
  uv = {ua.x * barycentric.x + ub.x * v + uc.x * w, ua.y * barycentric.x + ub.y * v + uc.y * w};
}

}  // namespace engine
