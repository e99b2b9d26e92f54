#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  // This object's own copy, made on first use.
  std::shared_ptr<Mesh> mesh();
  void setMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh = std::move(mesh);
    ownsMesh_ = true;
  }
  std::string typeName() const override { return "MeshFilter"; }

 protected:
  bool wantsFrameHooks() const override { return false; }

 private:
  bool ownsMesh_ = false;
};

}  // namespace engine
