// The process's 3D world on Bullet. Colliders, bodies and spring joints join and leave it as they
// are enabled and disabled; the world exists while it has members and steps on the engine's fixed
// step while it does. Each step: members that were destroyed leave, transforms are read into what
// follows them, springs apply their forces, Bullet steps, dynamic bodies write their pose back, then
// the events of the step are dispatched (none reach an object that has left meanwhile).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/physics/ContactPairs.h"
#include "engine/physics/FixedStepHook.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsEventDispatch.h"
#include "engine/physics/WorldMembers.h"
#include "engine/physics3d/ContactPoint.h"
#include "engine/physics3d/PhysicsTraits3D.h"
#include "engine/physics3d/RaycastHit.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace engine {

class Collider;
class Rigidbody;
class SpringJoint;

class PhysicsWorld3D : public WorldMembers<PhysicsWorld3D, PhysicsTraits3D> {
 public:
  // The current engine's world (the engine owns it, made on first use): what components reach
  // from their hooks.
  static PhysicsWorld3D& Get();
  PhysicsWorld3D();
  ~PhysicsWorld3D();

  void Sync();
  void Step(float dt);

  // Nearest hit, or every hit nearest first; the direction need not be normalised.
  RaycastHit Raycast(const Ray& ray, float maxDistance, unsigned mask);
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, unsigned mask);

  Vector3 gravity() const { return gravity_; }
  void setGravity(Vector3 gravity);
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;

  btDiscreteDynamicsWorld* world() const;
  // Two collision objects that must not collide with each other (parts of one body, or bodies
  // joined by a spring that keeps them apart).
  bool sameBody(const btCollisionObject* a, const btCollisionObject* b) const;

 private:
  friend class WorldMembers<PhysicsWorld3D, PhysicsTraits3D>;
  struct Bullet;
  using Pair = ContactPair<Collider, Vector3, ContactPoint>;  // contacts: normals from b towards a

  static bool& Listed(Collider& collider);
  static bool& Listed(Rigidbody& body);
  static bool& Listed(SpringJoint& joint);
  void joined(Collider* collider);
  void joined(Rigidbody* body);
  void joined(SpringJoint*) {}
  void leaving(Collider* collider);
  void leaving(Rigidbody* body);
  void leaving(SpringJoint*) {}
  void ensureWorld();
  void releaseIfEmpty();
  void syncBodies();
  void syncColliders();
  void applySprings(float dt);
  void writeBack();
  void collectEvents();

  void createBody(Rigidbody* body);
  void destroyBody(Rigidbody* body);
  void rebuildCompound(Rigidbody* body);
  void buildCollider(Collider* collider);
  void clearCollider(Collider* collider);
  Collider* colliderAt(const btCollisionObject* object, int childIndex) const;
  std::vector<RaycastHit> cast(const Ray& ray, float maxDistance, unsigned mask, bool all);
  float castLength(const Ray& ray, float maxDistance) const;
  bool fillHit(RaycastHit& hit, Collider* collider, const btCollisionObject* object, Vector3 point,
               Vector3 normal, float distance, int part) const;

  std::unique_ptr<Bullet> bullet_;
  FixedStepHook stepHook_;
  bool stepping_ = false;
  Vector3 gravity_{0, -9.81f, 0};
  LayerMatrix layers_;
  std::uint64_t bodiesVersion_ = 0;

  ContactPairs<Collider, Pair> pairs_;
  PhysicsEventDispatch<PhysicsTraits3D> events_;
};

}  // namespace engine
