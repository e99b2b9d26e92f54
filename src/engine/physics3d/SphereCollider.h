#pragma once

#include "engine/physics3d/RoundCollider.h"

namespace engine {

// The radius grows with the largest of the three scales.
class SphereCollider : public RoundCollider {
 protected:
  std::unique_ptr<btCollisionShape> makeShape(Vector3 scale, std::string& error) override;
};

}  // namespace engine
