// Builds, when it starts, the quad that matches its painter's layer size at 100 texels per unit
// and hands it to the mesh filter (and a mesh collider, so ray casts report texture coordinates).
#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace sprout {

class ResizePainterQuad : public engine::Component {
 public:
  const std::shared_ptr<engine::Mesh>& mesh() const { return _mesh; }

 protected:
  void onStart() override;

 private:
  std::shared_ptr<engine::Mesh> _mesh;
};

}  // namespace sprout
