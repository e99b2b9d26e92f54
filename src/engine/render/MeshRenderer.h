// Draws the mesh of the object's MeshFilter, submesh i with material i (the last material for
// submeshes past the list).
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  Bounds bounds() const override;
  Bounds WorldBounds(const Matrix4x4& localToWorld) const override;
  void CollectDraws(const Camera& camera, const Matrix4x4& view, const Matrix4x4& localToWorld,
                    DrawList& out) override;
  std::string typeName() const override { return "MeshRenderer"; }
};

}  // namespace engine
