/*
 * Forwards each call to the one PhysicsWorld3D and keeps no state of its own, so gravity and the
 * layer settings made here apply to the whole 3D world and stay in force until they are changed
 * again.
 */
#include "engine/physics3d/Physics.h"

#include "engine/physics3d/PhysicsWorld3D.h"

namespace engine {

Vector3 Physics::gravity() { return PhysicsWorld3D::Get().gravity(); }
void Physics::setGravity(Vector3 gravity) { PhysicsWorld3D::Get().setGravity(gravity); }

RaycastHit Physics::Raycast(const Ray& ray, float maxDistance, unsigned layerMask) {
  return PhysicsWorld3D::Get().Raycast(ray, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, unsigned layerMask) {
  return PhysicsWorld3D::Get().RaycastAll(ray, maxDistance, layerMask);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  PhysicsWorld3D::Get().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  return PhysicsWorld3D::Get().GetIgnoreLayerCollision(layer1, layer2);
}

}  // namespace engine
