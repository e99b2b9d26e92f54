/*
 * Turns the mesh of an object's MeshFilter into one draw item per submesh that has a material,
 * looking the mesh up on each call and sharing one sort distance and one model entry among the
 * items.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawItem.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

const Mesh* MeshOf(const Renderer& r) {
  auto* filter = r.sceneObject() ? r.sceneObject()->GetComponent<MeshFilter>() : nullptr;
  return filter ? filter->sharedMesh.get() : nullptr;
}

}  // namespace

Bounds MeshRenderer::bounds() const { return WorldBounds(localToWorldMatrix()); }

Bounds MeshRenderer::WorldBounds(const Matrix4x4& m) const {
  const Mesh* mesh = MeshOf(*this);
  // Without a mesh the bounds shrink to a point at the object's origin.
  if (!mesh) return Bounds{m.MultiplyPoint({0, 0, 0}), {}};
  Vector3 lo = mesh->bounds().min(), hi = mesh->bounds().max();
  Bounds b{m.MultiplyPoint(lo), {}};
  // Each bit of i picks one axis: i = 5 (binary 101) takes hi.x, lo.y and hi.z. All eight corners
  // are needed because a rotation can make any of them the extreme.
  for (int i = 0; i < 8; ++i)
    b.Encapsulate(m.MultiplyPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
  return b;
}

void MeshRenderer::CollectDraws(const Camera& /*camera*/, const Matrix4x4& view, const Matrix4x4& model,
                                DrawList& out) {
  const Mesh* mesh = MeshOf(*this);
  if (!mesh || sharedMaterials_.empty()) return;
  float distance = view.MultiplyPoint3x4(WorldBounds(model).center).z;
  const MaterialPropertyBlock* overrides = HasPropertyBlock() ? &userBlock_ : nullptr;
  uint32_t modelIndex = out.AddModel(model);
  for (int s = 0; s < mesh->subMeshCount(); ++s) {
    // The index stops at the last material: four submeshes with two materials use 0, 1, 1, 1. A
    // null entry skips its submesh.
    const Material* material =
        sharedMaterials_[std::min<size_t>(static_cast<size_t>(s), sharedMaterials_.size() - 1)].get();
    if (!material) continue;
    DrawItem item;
    item.renderer = this;
    item.material = material;
    item.queue = material->renderQueue();
    item.sortingLayer = SortingLayer::GetLayerValueFromID(sortingLayerID);
    item.sortingOrder = sortingOrder;
    item.distance = distance;
    item.model = modelIndex;
    item.mesh = mesh;
    item.submesh = s;
    item.overrides = overrides;
    out.items.push_back(item);
  }
}

}  // namespace engine
