#pragma once

#include "engine/physics3d/RoundCollider.h"

namespace engine {

// The radius grows with the largest of the three scales.
class SphereCollider : public RoundCollider {
 protected:
  ShapeResult makeShape(Vector3 scale) override;
};

}  // namespace engine
