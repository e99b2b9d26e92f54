/*
 * Gives an object a mesh it can change without touching the shared one, by copying that mesh the
 * first time a private one is asked for.
 */
#include "engine/render/MeshFilter.h"

namespace engine {

std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (!sharedMesh) {
    sharedMesh = std::make_shared<Mesh>("Mesh");
    ownsMesh_ = true;
  }
  if (!ownsMesh_) {
    auto copy = std::make_shared<Mesh>(sharedMesh->name() + " (Instance)");
    copy->SetVertices(sharedMesh->vertices());
    copy->SetUVs(sharedMesh->uv());
    copy->SetColors(sharedMesh->colors());
    copy->SetNormals(sharedMesh->normals());
    copy->setSubMeshCount(sharedMesh->subMeshCount());
    for (int s = 0; s < sharedMesh->subMeshCount(); ++s)
      copy->SetTriangles(sharedMesh->GetTriangles(s), s, false);
    // The triangle lists were set without recalculating bounds, so bounds chosen by hand on the
    // source carry over.
    copy->setBounds(sharedMesh->bounds());
    sharedMesh = std::move(copy);
    ownsMesh_ = true;
  }
  return sharedMesh;
}

}  // namespace engine
