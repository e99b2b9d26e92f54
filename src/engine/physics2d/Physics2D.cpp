/*
 * Forwards static queries, gravity and the layer matrix to the single PhysicsWorld2D; no state is
 * kept here. Each query comes in two forms: the All form asks the world, and the single form runs
 * the All form and keeps its first element. The single answer therefore rests on the order in
 * which the world sorts its results, and it costs as much as the full list.
 */
#include "engine/physics2d/Physics2D.h"

#include "engine/physics2d/PhysicsWorld2D.h"

namespace engine {
namespace {

// Null stands for an empty result, so callers must test the pointer before use.
Collider2D* First(const std::vector<Collider2D*>& all) { return all.empty() ? nullptr : all.front(); }
// A miss is a default-constructed hit rather than a null; callers test the hit itself.
RaycastHit2D First(const std::vector<RaycastHit2D>& all) {
  return all.empty() ? RaycastHit2D{} : all.front();
}

}  // namespace

Vector2 Physics2D::gravity() { return PhysicsWorld2D::Get().gravity(); }
// The world drops a gravity with a NaN or infinite component and keeps the old one.
void Physics2D::setGravity(Vector2 gravity) { PhysicsWorld2D::Get().setGravity(gravity); }

Collider2D* Physics2D::OverlapPoint(Vector2 point, unsigned layerMask, float minDepth, float maxDepth) {
  return First(OverlapPointAll(point, layerMask, minDepth, maxDepth));
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, unsigned layerMask, float minDepth,
                                                    float maxDepth) {
  return PhysicsWorld2D::Get().OverlapPoint(point, layerMask, minDepth, maxDepth);
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, unsigned layerMask, float minDepth,
                                     float maxDepth) {
  return First(OverlapCircleAll(point, radius, layerMask, minDepth, maxDepth));
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, unsigned layerMask,
                                                     float minDepth, float maxDepth) {
  return PhysicsWorld2D::Get().OverlapCircle(point, radius, layerMask, minDepth, maxDepth);
}

Collider2D* Physics2D::OverlapBox(Vector2 point, Vector2 size, float angle, unsigned layerMask,
                                  float minDepth, float maxDepth) {
  return First(OverlapBoxAll(point, size, angle, layerMask, minDepth, maxDepth));
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 point, Vector2 size, float angle,
                                                  unsigned layerMask, float minDepth, float maxDepth) {
  return PhysicsWorld2D::Get().OverlapBox(point, size, angle, layerMask, minDepth, maxDepth);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, unsigned layerMask,
                                float minDepth, float maxDepth) {
  return First(RaycastAll(origin, direction, distance, layerMask, minDepth, maxDepth));
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                unsigned layerMask, float minDepth, float maxDepth) {
  // Distance comes before the mask, unlike in the overlap queries. Both are numbers, so a mask
  // passed third still compiles and is taken as a distance.
  return PhysicsWorld2D::Get().Raycast(origin, direction, distance, layerMask, minDepth, maxDepth);
}

RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float distance, unsigned layerMask) {
  return First(GetRayIntersectionAll(ray, distance, layerMask));
}

std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& ray, float distance,
                                                           unsigned layerMask) {
  return PhysicsWorld2D::Get().RayIntersection(ray, distance, layerMask);
}

void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  // Layers outside 0 to 31 leave the matrix as it is.
  PhysicsWorld2D::Get().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
  // Layers out of range answer false, the same as a pair that collides.
  return PhysicsWorld2D::Get().GetIgnoreLayerCollision(layer1, layer2);
}

}  // namespace engine
