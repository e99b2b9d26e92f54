// What a world keeps on each of its colliders: the order it was created in, whether it is in the
// world, whether its shape must be built again, why it has none, and the transform it was built
// for. The 2D and 3D colliders derive from it; only their world reaches the state.
#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Serials.h"
#include "engine/scene/Component.h"

namespace engine {

template <class World>
class WorldCollider : public Component {
 public:
  bool inWorld() const { return inWorld_; }
  // Order of creation; the later of two otherwise equal colliders is the front one.
  std::uint64_t serial() const { return serial_; }
  // Why no shape could be built (too few points, a mesh without triangles...); empty when it could.
  const std::string& shapeError() const { return shapeError_; }

 protected:
  WorldCollider() : serial_(NextSerialOf<WorldCollider>()) {}
  bool wantsFrameHooks() const override { return false; }
  // Marks the shape for building again at the next synchronisation.
  void shapeChanged() { dirty_ = true; }

 private:
  friend World;

  std::uint64_t serial_;
  bool inWorld_ = false;
  bool dirty_ = true;
  std::uint64_t bodiesVersionSeen_ = 0;
  std::string shapeError_;
  Vector3 lastPosition_;
  Quaternion lastRotation_;
  Vector3 lastScale_;
};

}  // namespace engine
