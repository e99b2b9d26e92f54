// The process's 2D world on Box2D. Colliders, bodies and joints join and leave it as they are
// enabled and disabled; the world exists while it has members and steps on the engine's fixed step
// while it does. Each step: members that were destroyed leave, transforms are read into the bodies
// that follow them, Box2D steps, dynamic bodies write their pose back, over-stressed joints break,
// then the events of the step are dispatched (none reach an object that has left meanwhile).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/physics/ContactPairs.h"
#include "engine/physics/FixedStepHook.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsEventDispatch.h"
#include "engine/physics/WorldMembers.h"
#include "engine/physics2d/PhysicsTraits2D.h"
#include "engine/physics2d/RaycastHit2D.h"

class b2World;
class b2Body;
class b2Shape;
class b2Contact;

namespace engine {

class Collider2D;
class Joint2D;
class Rigidbody2D;

// Turns a collider's local outline into fixtures on the body it moves with.
class ShapeBuilder2D {
 public:
  virtual ~ShapeBuilder2D() = default;
  // A convex or concave outline; the reason when it has no area.
  virtual Status polygon(const std::vector<Vector2>& points, float radius = 0) = 0;
  virtual Status circle(Vector2 center, float radius) = 0;
  virtual Status chain(const std::vector<Vector2>& points) = 0;
};

class PhysicsWorld2D : public WorldMembers<PhysicsWorld2D, PhysicsTraits2D> {
 public:
  // The current engine's world (the engine owns it, made on first use): what components reach
  // from their hooks.
  static PhysicsWorld2D& Get();
  PhysicsWorld2D();
  ~PhysicsWorld2D();

  // Brings Box2D up to date with the scene: departures, transforms, shapes, joints. Queries call it.
  void Sync();
  void Step(float dt);

  // Queries in world space. Results: nearest first along a ray, front-most first at a point.
  std::vector<Collider2D*> OverlapPoint(Vector2 point, unsigned mask, float minDepth, float maxDepth);
  std::vector<Collider2D*> OverlapCircle(Vector2 center, float radius, unsigned mask, float minDepth,
                                         float maxDepth);
  std::vector<Collider2D*> OverlapBox(Vector2 center, Vector2 size, float angle, unsigned mask,
                                      float minDepth, float maxDepth);
  std::vector<RaycastHit2D> Raycast(Vector2 origin, Vector2 direction, float distance, unsigned mask,
                                    float minDepth, float maxDepth);
  std::vector<RaycastHit2D> RayIntersection(const Ray& ray, float distance, unsigned mask);

  Vector2 gravity() const { return gravity_; }
  void setGravity(Vector2 gravity);
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;
  bool LayersCollide(int a, int b) const;

  b2World* world() const { return world_.get(); }

 private:
  friend class WorldMembers<PhysicsWorld2D, PhysicsTraits2D>;
  struct Contacts;
  using Pair = ContactPair<Collider2D, Vector2, b2Contact*>;

  static bool& Listed(Collider2D& collider);
  static bool& Listed(Rigidbody2D& body);
  static bool& Listed(Joint2D& joint);
  void joined(Collider2D* collider);
  void joined(Rigidbody2D* body);
  void joined(Joint2D* joint);
  void leaving(Collider2D* collider);
  void leaving(Rigidbody2D* body);
  void leaving(Joint2D* joint);
  void ensureWorld();
  void releaseIfEmpty();
  void syncBodies();
  void syncColliders();
  void syncJoints();
  void writeBack();
  void breakJoints(float dt);
  void collectEvents();

  void createBody(Rigidbody2D* body);
  void destroyBody(Rigidbody2D* body);
  void buildCollider(Collider2D* collider);
  void clearCollider(Collider2D* collider);
  void buildJoint(Joint2D* joint);
  void clearJoint(Joint2D* joint);
  void contactBegan(b2Contact* contact);
  void contactEnded(b2Contact* contact);
  void sortFrontFirst(std::vector<Collider2D*>& colliders) const;
  bool listening(Collider2D* collider);
  bool accepts(Collider2D* collider, unsigned mask, float minDepth, float maxDepth) const;

  std::unique_ptr<b2World> world_;
  std::unique_ptr<Contacts> contacts_;
  b2Body* ground_ = nullptr;
  FixedStepHook stepHook_;
  bool stepping_ = false;
  Vector2 gravity_{0, -9.81f};
  LayerMatrix layers_;

  std::uint64_t bodiesVersion_ = 0;  // grows when a body joins or leaves: colliders look again
  ContactPairs<Collider2D, Pair> pairs_;
  PhysicsEventDispatch<PhysicsTraits2D> events_;
};

}  // namespace engine
