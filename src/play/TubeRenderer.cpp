/*
 * Turns a centre line into a tube mesh by setting a circle of vertices across each point and
 * joining neighbouring circles with quads. RebuildMesh drives the work: it checks the input,
 * renews indices and texture coordinates only when the vertex count has changed, then places the
 * circles afresh and uploads the arrays. SetPositions runs it at once, while direct changes to the
 * public fields show at the next update. onCreate has to come first, since nothing is built until
 * the mesh exists.
 */
#include "play/TubeRenderer.h"

#include <cmath>

#include "engine/math/MathCommon.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace sprout {

using engine::Vector3;

namespace {

// A fixed skew keeps the cross product away from zero for every direction but one.
constexpr Vector3 kSkew{0.123564f, 0.34675f, 0.756892f};

// Each neighbouring segment is normalized before the sum, so the direction halves the bend however
// unequal the segments are; the first and last points have one segment. For (0,0,0), (1,0,0),
// (1,5,0) the middle ring faces (0.71, 0.71, 0).
Vector3 ringDirection(const std::vector<Vector3>& p, size_t i) {
  Vector3 d;
  if (i > 0) d += (p[i] - p[i - 1]).normalized();
  if (i + 1 < p.size()) d += (p[i + 1] - p[i]).normalized();
  return d.normalized();
}

}  // namespace

void TubeRenderer::onCreate() {
  auto* object = sceneObject();
  auto* filter = object->GetComponent<engine::MeshFilter>();
  if (!filter) filter = object->AddComponent<engine::MeshFilter>();
  auto* renderer = object->GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = object->AddComponent<engine::MeshRenderer>();
  _meshFilter = filter;
  _meshRenderer = renderer;
  _mesh = std::make_shared<engine::Mesh>("tube");
  _mesh->MarkDynamic();
  filter->setMesh(_mesh);
}

void TubeRenderer::onEnable() {
  if (auto* r = _meshRenderer.get()) r->setEnabled(true);
}

void TubeRenderer::onDisable() {
  if (auto* r = _meshRenderer.get()) r->setEnabled(false);
}

void TubeRenderer::onUpdate() { RebuildMesh(); }

void TubeRenderer::SetPositions(std::vector<Vector3> positions) {
  _positions = std::move(positions);
  RebuildMesh();
}

std::shared_ptr<engine::Material> TubeRenderer::material() const {
  auto* r = _meshRenderer.get();
  return r ? r->sharedMaterial() : nullptr;
}

void TubeRenderer::setMaterial(std::shared_ptr<engine::Material> material) {
  if (auto* r = _meshRenderer.get()) r->setSharedMaterial(std::move(material));
}

void TubeRenderer::rebuildTopology(int rings) {
  const int s = _sides;
  // Room is made for one band per ring though only rings - 1 bands are written; the zeros left
  // over form triangles with no area. With 4 sides and 3 rings that is 72 indices, 48 of them
  // written.
  _triangles.assign(static_cast<size_t>(6) * s * rings, 0);
  size_t k = 0;
  for (int i = 0; i + 1 < rings; ++i) {
    const int here = i * s, next = (i + 1) * s;
    for (int side = 0; side < s; ++side) {
      // The last side joins back to side 0. With 4 sides the first quad gives the triangles 0, 5,
      // 4 and 1, 5, 0.
      const int t = side + 1 == s ? 0 : side + 1;
      const int quad[6] = {side + here, t + next, side + next, t + here, t + next, side + here};
      for (int q : quad) _triangles[k++] = q;
    }
  }
  _uv.resize(static_cast<size_t>(s) * rings);
  for (int i = 0; i < rings; ++i)
    for (int side = 0; side < s; ++side)
      _uv[static_cast<size_t>(i) * s + side] = {static_cast<float>(side) / static_cast<float>(s - 1),
                                                static_cast<float>(i) / static_cast<float>(rings - 1)};
}

// Normals are the rings' own outward directions: exact for the swept circle and free of the seam
// that averaging face normals leaves where the last side meets the first.
engine::Bounds TubeRenderer::placeRings() {
  const int s = _sides;
  const size_t rings = _positions.size();
  if (static_cast<int>(_cos.size()) != s) {
    _cos.resize(s);
    _sin.resize(s);
    const float step = 2 * engine::kPi / static_cast<float>(s);
    for (int side = 0; side < s; ++side) {
      _cos[side] = std::cos(static_cast<float>(side) * step);
      _sin[side] = std::sin(static_cast<float>(side) * step);
    }
  }
  Vector3 lo = _positions[0], hi = lo;
  for (size_t i = 0; i < rings; ++i) {
    const Vector3 d = ringDirection(_positions, i);
    const Vector3 a = Vector3::Cross(d, d + kSkew).normalized();
    const Vector3 b = Vector3::Cross(d, a).normalized();
    float r = _radiusOne;
    // Three rings with radii 1 and 3 get 1, 2 and 3. RebuildMesh has ensured at least two rings,
    // so the divisor is not zero.
    if (_useTwoRadii)
      r = _radiusOne + (_radiusTwo - _radiusOne) * static_cast<float>(i) / static_cast<float>(rings - 1);
    Vector3* ring = &_vertices[i * s];
    Vector3* normal = &_normals[i * s];
    for (int side = 0; side < s; ++side) {
      const Vector3 out = a * _cos[side] + b * _sin[side];
      normal[side] = out;
      ring[side] = _positions[i] + out * r;
    }
    const Vector3 reach{std::abs(r), std::abs(r), std::abs(r)};
    lo = Vector3::Min(lo, _positions[i] - reach);
    hi = Vector3::Max(hi, _positions[i] + reach);
  }
  return engine::Bounds::FromMinMax(lo, hi);
}

void TubeRenderer::RebuildMesh() {
  if (!_mesh) return;
  // Fewer than three sides would divide by zero in the texture coordinates and enclose nothing.
  if (_positions.size() < 2 || _sides < 3) {
    if (!_mesh->vertices().empty() || !_mesh->triangles().empty()) _mesh->Clear();
    // Emptied so that the next valid shape counts as changed and uploads its triangles again.
    _vertices.clear();
    return;
  }
  const int rings = static_cast<int>(_positions.size());
  const size_t count = static_cast<size_t>(_sides) * rings;
  if (count > static_cast<size_t>(engine::Mesh::kMaxVertices)) return;  // the mesh would refuse it
  const bool changed = _vertices.size() != count;
  // Indices must not point past the vertices the mesh holds, so a shrinking mesh gets its
  // triangles first and a growing one its vertices first. Going from 3 rings of 4 to 2 cuts 12
  // vertices to 8, while the old triangles still reach 11.
  const bool grows = count > _mesh->vertices().size();
  if (changed) {
    _vertices.resize(count);
    _normals.resize(count);
    rebuildTopology(rings);
  }
  const engine::Bounds bounds = placeRings();
  if (changed && !grows) _mesh->SetTriangles(_triangles, 0, false);
  _mesh->SetVertices(_vertices);
  if (changed) {
    _mesh->SetUVs(_uv);
    if (grows) _mesh->SetTriangles(_triangles, 0, false);
  }
  _mesh->SetNormals(_normals);
  // The rings' boxes hold every vertex; a tight box would cost another pass over them.
  _mesh->setBounds(bounds);
  if (auto* filter = _meshFilter.get(); filter && filter->sharedMesh != _mesh) filter->setMesh(_mesh);
}

}  // namespace sprout
