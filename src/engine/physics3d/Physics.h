// What game code asks of the 3D world: ray casts, gravity and the layer collision matrix. Ray casts
// take a layer mask (the default leaves out the ignore-raycast layer) and a maximum distance
// (unlimited by default).
#pragma once

#include <limits>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/physics3d/RaycastHit.h"
#include "engine/render/LayerMask.h"

namespace engine {

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr unsigned kDefaultMask = LayerMask::kDefaultRaycastLayers;

  static Vector3 gravity();
  static void setGravity(Vector3 gravity);

  // The nearest hit; a miss (null collider) for a NaN ray or when nothing is hit.
  static RaycastHit Raycast(const Ray& ray, float maxDistance = kInfinity, unsigned layerMask = kDefaultMask);
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            unsigned layerMask = kDefaultMask);

  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace engine
