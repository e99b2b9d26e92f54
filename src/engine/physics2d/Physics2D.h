// What game code asks of the 2D world: queries, gravity and the layer collision matrix. Every
// query takes a layer mask (the default leaves out the ignore-raycast layer) and a depth range on
// the colliders' world z. Point, circle and box results come front-most first: smaller z, then the
// higher sorting layer and order of the object's renderer, then the later-created collider.
#pragma once

#include <limits>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/RaycastHit2D.h"
#include "engine/render/LayerMask.h"

namespace engine {

class Collider2D;

class Physics2D {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr unsigned kDefaultMask = LayerMask::kDefaultRaycastLayers;

  static Vector2 gravity();
  static void setGravity(Vector2 gravity);

  static Collider2D* OverlapPoint(Vector2 point, unsigned layerMask = kDefaultMask,
                                  float minDepth = -kInfinity, float maxDepth = kInfinity);
  static std::vector<Collider2D*> OverlapPointAll(Vector2 point, unsigned layerMask = kDefaultMask,
                                                  float minDepth = -kInfinity, float maxDepth = kInfinity);
  static Collider2D* OverlapCircle(Vector2 point, float radius, unsigned layerMask = kDefaultMask,
                                   float minDepth = -kInfinity, float maxDepth = kInfinity);
  static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius,
                                                   unsigned layerMask = kDefaultMask,
                                                   float minDepth = -kInfinity, float maxDepth = kInfinity);
  // `angle` in degrees, counter-clockwise.
  static Collider2D* OverlapBox(Vector2 point, Vector2 size, float angle, unsigned layerMask = kDefaultMask,
                                float minDepth = -kInfinity, float maxDepth = kInfinity);
  static std::vector<Collider2D*> OverlapBoxAll(Vector2 point, Vector2 size, float angle,
                                                unsigned layerMask = kDefaultMask,
                                                float minDepth = -kInfinity, float maxDepth = kInfinity);
  // Nearest first; colliders containing the origin are hit at distance 0. A distance of 0 is a
  // point query (every collider containing the origin, front-most first); infinity has no limit.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                              unsigned layerMask = kDefaultMask, float minDepth = -kInfinity,
                              float maxDepth = kInfinity);
  static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                              unsigned layerMask = kDefaultMask, float minDepth = -kInfinity,
                                              float maxDepth = kInfinity);
  // A 3D ray (a camera's) through the colliders, each at the plane of its z; nearest first.
  static RaycastHit2D GetRayIntersection(const Ray& ray, float distance = kInfinity,
                                         unsigned layerMask = kDefaultMask);
  static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float distance = kInfinity,
                                                         unsigned layerMask = kDefaultMask);

  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace engine
