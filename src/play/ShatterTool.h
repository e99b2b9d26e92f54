// Cuts the mesh of its object by world planes into closed pieces, each a new object beside the
// original with its materials and, when the original had them, a box collider around the piece and
// a body carrying its share of the mass. Its object hears "PreSplit" (the planes) before the cut
// and "PostSplit" (the new objects) after it; the original is then destroyed.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Plane.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace sprout {

class ShatterTool : public engine::Component {
 public:
  std::vector<engine::SceneObject*> Shatter(const std::vector<engine::Plane>& worldPlanes);

  std::string typeName() const override { return "ShatterTool"; }

 protected:
  bool wantsFrameHooks() const override { return false; }
};

}  // namespace sprout
