/*
 * Mirrors enabled colliders, bodies and spring joints into a Bullet world, steps it, and turns its
 * contacts and ray hits back into engine terms. Sync reads transforms into Bullet objects; Step
 * calls it first, then applies move targets and springs, runs the simulation, writes poses back
 * and dispatches events. Ray casts also start with Sync, so they see transforms changed since the
 * last step. Bullet holds raw pointers to shapes and components, so objects must leave the world
 * before what they point to is freed. The stepping_ flag keeps Sync and the release of the world
 * out of a running step.
 */
#include "engine/physics3d/PhysicsWorld3D.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/physics/ContactPairs.h"
#include "engine/physics/WorldMembers.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Collision.h"
#include "engine/physics3d/CollisionCallbacks.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SpringJoint.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// What a Bullet collision object stands for, in its user index.
constexpr int kColliderObject = 1;
// A body's object stands for several colliders at once, so code that meets this index has to go
// through the compound's child index to find the one concerned.
constexpr int kBodyObject = 2;

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 V3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion Q(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Bullet needs unit rotations. A quaternion of all zeros, such as (0, 0, 0, 0), has no direction
// to normalise and would divide by zero, so it becomes the identity.
btTransform Pose(Vector3 position, Quaternion rotation) {
  btQuaternion q = Bt(rotation);
  if (q.length2() < 1e-12f) q = btQuaternion::getIdentity();
  return btTransform(q.normalized(), Bt(position));
}

// A compound is filtered in the broadphase by its body's layer, whatever the layers of the
// colliders inside it. Objects with another user index count as layer 0.
int LayerOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kColliderObject)
    return static_cast<Collider*>(o->getUserPointer())->sceneObject()->layer;
  if (o->getUserIndex() == kBodyObject)
    return static_cast<Rigidbody*>(o->getUserPointer())->sceneObject()->layer;
  return 0;
}

}  // namespace

// Bullet's pieces, in construction order, with the layer matrix as the broadphase filter.
struct PhysicsWorld3D::Bullet {
  // Bullet asks this when two bounding boxes start to overlap, before any contact is computed, so
  // a refused pair produces neither a collision response nor events.
  struct LayerFilter : btOverlapFilterCallback {
    explicit LayerFilter(PhysicsWorld3D& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      // Both sides must accept each other. Setting a callback replaces Bullet's own group and mask
      // test, so it has to be repeated here; it is what keeps two colliders without bodies from
      // pairing.
      if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
          !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
      auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
      auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
      if (world.GetIgnoreLayerCollision(LayerOf(a), LayerOf(b))) return false;
      return !world.sameBody(a, b);
    }
    PhysicsWorld3D& world;
  };

  explicit Bullet(PhysicsWorld3D& w) : filter(w) { world.getPairCache()->setOverlapFilterCallback(&filter); }

  // The world keeps pointers to the dispatcher, broadphase, solver and configuration. Members are
  // destroyed in reverse order, so declaring the world after these four makes it go before them.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  LayerFilter filter;
};

// Written from the receiver's side: collider and rigidbody describe the other party, and
// thisCollider is the receiver's own.
Collision PhysicsTraits3D::MakeRecord(Collider& self, Collider& other, Vector3 relativeVelocity) {
  Collision record;
  record.collider = &other;
  record.rigidbody = other.attachedRigidbody();
  record.thisCollider = &self;
  record.relativeVelocity = relativeVelocity;
  return record;
}

void PhysicsTraits3D::JointBroke(Callbacks& receiver, SpringJoint&, float breakForce) {
  receiver.OnJointBreak(breakForce);
}

PhysicsWorld3D& PhysicsWorld3D::Get() { return Runtime::Require().Service<PhysicsWorld3D>(); }

// The constructor and destructor are defined here because the unique_ptr to Bullet needs the
// complete type, which the header only declares.
PhysicsWorld3D::PhysicsWorld3D() = default;
PhysicsWorld3D::~PhysicsWorld3D() = default;

// Null while there are no members, since the Bullet world is created and released on demand.
btDiscreteDynamicsWorld* PhysicsWorld3D::world() const { return bullet_ ? &bullet_->world : nullptr; }

// Does nothing if the world exists. Gravity is copied in because it may have been set before there
// was a world, and attaching the hook is what makes the fixed step call Step.
void PhysicsWorld3D::ensureWorld() {
  if (bullet_) return;
  bullet_ = std::make_unique<Bullet>(*this);
  bullet_->world.setGravity(Bt(gravity_));
  stepHook_.attach([this](float dt) { Step(dt); });
}

// A handler may remove the last member while events are being dispatched. Releasing then would
// destroy the world in the middle of Step, so the request is ignored and Step calls this again
// once stepping_ is false.
void PhysicsWorld3D::releaseIfEmpty() {
  if (stepping_ || !bullet_ || !noMembers()) return;
  stepHook_.detach();
  pairs_.clear();
  bullet_.reset();
}

// Two objects of one body (its compound and a trigger that follows it), or bodies joined by a
// spring that does not let them collide.
bool PhysicsWorld3D::sameBody(const btCollisionObject* a, const btCollisionObject* b) const {
  auto bodyOf = [](const btCollisionObject* o) -> Rigidbody* {
    if (o->getUserIndex() == kBodyObject) return static_cast<Rigidbody*>(o->getUserPointer());
    if (o->getUserIndex() == kColliderObject) return static_cast<Collider*>(o->getUserPointer())->follows_;
    return nullptr;
  };
  Rigidbody* ba = bodyOf(a);
  Rigidbody* bb = bodyOf(b);
  // Without a body on both sides there is nothing to share, so a collider that follows no body is
  // never excluded here.
  if (!ba || !bb) return false;
  if (ba == bb) return true;
  for (SpringJoint* j : joints_) {
    // A broken spring no longer holds its bodies apart from collision, just as applySprings no
    // longer lets it pull.
    if (j->enableCollision || j->broken_) continue;
    Rigidbody* own = j->attachedRigidbody();
    Rigidbody* other = j->connectedBody_.get();
    if ((own == ba && other == bb) || (own == bb && other == ba)) return true;
  }
  return false;
}

// These give the shared member code one name for a flag that each component class stores under its
// own.
bool& PhysicsWorld3D::Listed(Collider& c) { return c.inWorld_; }
bool& PhysicsWorld3D::Listed(Rigidbody& b) { return b.listed_; }
bool& PhysicsWorld3D::Listed(SpringJoint& j) { return j.listed_; }

// Only marked here; the shape is built by the next Sync.
void PhysicsWorld3D::joined(Collider* c) { c->dirty_ = true; }
// A new version makes each collider look again for its nearest body at the next Sync, without
// searching the hierarchy on every pass.
void PhysicsWorld3D::joined(Rigidbody*) { ++bodiesVersion_; }

// The contact pairs hold plain collider pointers, so they must forget this one before it goes.
void PhysicsWorld3D::leaving(Collider* c) {
  clearCollider(c);
  pairs_.forget(c);
}

void PhysicsWorld3D::leaving(Rigidbody* b) {
  destroyBody(b);
  ++bodiesVersion_;
}

// The order matters: bodies come first because buildCollider ignores a body that has no Bullet
// body yet, and compounds come last because building or clearing colliders marks them dirty.
// During a step it returns at once, so a ray cast from an event handler runs on the world as it
// stands.
void PhysicsWorld3D::Sync() {
  if (!bullet_ || stepping_) return;
  purgeDeparted();
  // Purging may have removed the last member, and the world with it.
  if (!bullet_) return;
  syncBodies();
  syncColliders();
  for (Rigidbody* b : bodies_)
    if (b->shapeDirty_) rebuildCompound(b);
}

// Starts with an empty compound; shapeDirty_ makes the same Sync fill it from the colliders. The
// velocities given to Bullet include those destroyBody saved, so a body that leaves and rejoins
// keeps its motion.
void PhysicsWorld3D::createBody(Rigidbody* b) {
  Transform* t = b->transform();
  NotePose(*t, b->lastPosition_, b->lastRotation_);
  b->compound_ = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(b->mass_, nullptr, b->compound_.get());
  b->body_ = std::make_unique<btRigidBody>(info);
  // With a pose that is not finite the body stays at Bullet's default, the identity, because NaN
  // would spread through the simulation.
  if (Finite(b->lastPosition_) && Finite(b->lastRotation_)) {
    b->body_->setWorldTransform(Pose(b->lastPosition_, b->lastRotation_));
    b->body_->setInterpolationWorldTransform(b->body_->getWorldTransform());
  }
  b->body_->setUserPointer(b);
  b->body_->setUserIndex(kBodyObject);
  b->body_->setLinearVelocity(Bt(b->velocity_));
  b->body_->setAngularVelocity(Bt(b->angularVelocity_));
  b->body_->setFriction(0.6f);
  b->applySettings();
  b->shapeDirty_ = true;
  ++bodiesVersion_;
}

// The colliders on the body or following it are rebuilt without it.
void PhysicsWorld3D::destroyBody(Rigidbody* b) {
  // Done before the compound is freed, since clearCollider takes child shapes out of it and the
  // colliders would otherwise keep pointers to a body that is gone.
  for (Collider* c : colliders_)
    if (c->body_ == b || c->follows_ == b) {
      clearCollider(c);
      c->dirty_ = true;
    }
  if (!b->body_) return;
  b->velocity_ = V3(b->body_->getLinearVelocity());
  b->angularVelocity_ = V3(b->body_->getAngularVelocity());
  bullet_->world.removeRigidBody(b->body_.get());
  b->body_.reset();
  b->compound_.reset();
}

// Builds a fresh compound from the colliders that are part of the body. Colliders that merely
// follow it have their own objects and are left out.
void PhysicsWorld3D::rebuildCompound(Rigidbody* b) {
  b->shapeDirty_ = false;
  if (!b->body_) return;
  auto compound = std::make_unique<btCompoundShape>();
  btTransform bodyPose = b->body_->getWorldTransform();
  for (Collider* c : colliders_) {
    if (c->body_ != b || !c->shape_) continue;
    Transform* t = c->transform();
    btTransform world = Pose(t->TransformPoint(c->shapeCenter()), t->rotation());
    // Child poses are relative to the body. With no rotation, a body at x = 10 and a shape centre
    // at x = 12 give a child at x = 2.
    compound->addChildShape(bodyPose.inverse() * world, c->shape_.get());
  }
  // The body is out of the world while its shape changes, so Bullet holds no cached contacts or
  // bounds for the old one. The old compound is freed only after the new shape is set.
  bullet_->world.removeRigidBody(b->body_.get());
  b->body_->setCollisionShape(compound.get());
  b->compound_ = std::move(compound);
  b->applySettings();
}

void PhysicsWorld3D::syncBodies() {
  for (Rigidbody* b : bodies_) {
    if (!b->body_) {
      createBody(b);
      continue;
    }
    // An unchanged transform leaves the simulation's pose alone. Only a transform moved from
    // outside since the last recorded pose overrides it.
    if (!NotePose(*b->transform(), b->lastPosition_, b->lastRotation_)) continue;
    if (!Finite(b->lastPosition_) || !Finite(b->lastRotation_)) continue;
    b->body_->setWorldTransform(Pose(b->lastPosition_, b->lastRotation_));
    // A kinematic body sweeps from where it was (Bullet derives its velocity); others jump.
    if (!b->isKinematic_) b->body_->setInterpolationWorldTransform(b->body_->getWorldTransform());
    // A sleeping body would otherwise stay asleep at its new place, even in mid-air.
    b->body_->activate(true);
    bullet_->world.updateSingleAabb(b->body_.get());
  }
}

// Undoes buildCollider for either form, a separate object or a compound child. The shape is freed
// last, because the object and the compound both hold raw pointers to it. Works on a collider that
// was never built.
void PhysicsWorld3D::clearCollider(Collider* c) {
  if (c->object_) bullet_->world.removeCollisionObject(c->object_.get());
  c->object_.reset();
  if (c->body_) {
    if (c->body_->compound_ && c->shape_) c->body_->compound_->removeChildShape(c->shape_.get());
    c->body_->shapeDirty_ = true;
  }
  c->body_ = nullptr;
  c->follows_ = nullptr;
  c->shape_.reset();
}

void PhysicsWorld3D::buildCollider(Collider* c) {
  clearCollider(c);
  c->dirty_ = false;
  c->bodiesVersionSeen_ = bodiesVersion_;
  NoteTransform(*c->transform(), c->lastPosition_, c->lastRotation_, c->lastScale_);
  ShapeResult shape = Finite(c->lastPosition_) && Finite(c->lastRotation_) && Finite(c->lastScale_)
                          ? c->makeShape(c->lastScale_)
                          : Fail("the collider's transform is not made of finite numbers");
  c->shapeError_ = shape ? "" : shape.error();
  // dirty_ is already false and the transform is recorded, so a failed build is not retried, nor
  // its warning repeated, on each Sync. syncColliders tries again when something relevant changes.
  if (!shape) {
    WarnNoShape(*c, c->shapeError_);
    return;
  }
  c->shape_ = std::move(shape).value();
  // colliderAt reads this pointer to get from a compound's child shape back to its collider.
  c->shape_->setUserPointer(c);
  Rigidbody* body = NearestBodyInWorld<Rigidbody>(c);
  if (body && !body->body_) body = nullptr;
  // An ordinary collider becomes part of the body's compound. One that stands alone gets its own
  // collision object even under a body, and only remembers the body it follows.
  if (body && !c->standsAlone()) {
    c->body_ = body;
    body->shapeDirty_ = true;
    return;
  }
  c->follows_ = body;
  c->object_ = std::make_unique<btCollisionObject>();
  c->object_->setCollisionShape(c->shape_.get());
  c->object_->setWorldTransform(Pose(c->transform()->TransformPoint(c->shapeCenter()), c->lastRotation_));
  c->object_->setUserPointer(c);
  c->object_->setUserIndex(kColliderObject);
  int flags = 0;
  if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (body || c->isTrigger())
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  else
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  c->object_->setCollisionFlags(flags);
  // Bullet skips a pair when both objects are inactive. Keeping this one active means its contact
  // with a sleeping body is still reported, so the pair is not taken for ended.
  c->object_->setActivationState(DISABLE_DEACTIVATION);
  // Without a body the object is in the static group and masks that group out, so two such
  // colliders never pair, even when one is a trigger. With a body it can meet everything.
  int group = body ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter;
  int mask =
      body ? btBroadphaseProxy::AllFilter : btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
  bullet_->world.addCollisionObject(c->object_.get(), group, mask);
}

void PhysicsWorld3D::syncColliders() {
  for (Collider* c : colliders_) {
    if (c->dirty_ || c->sourceChanged()) {
      buildCollider(c);
      continue;
    }
    // The nearest body may have changed because one joined or left. The collider is rebuilt only
    // if the answer differs from the body it is part of or follows.
    if (c->bodiesVersionSeen_ != bodiesVersion_) {
      c->bodiesVersionSeen_ = bodiesVersion_;
      Rigidbody* body = NearestBodyInWorld<Rigidbody>(c);
      if (body && !body->body_) body = nullptr;
      Rigidbody* current = c->body_ ? c->body_ : c->follows_;
      if (body != current && (c->shape_ || body)) {
        buildCollider(c);
        continue;
      }
    }
    Transform* t = c->transform();
    Vector3 p = t->position();
    Quaternion q = t->rotation();
    bool moved = !SamePose(p, c->lastPosition_) || !SamePose(q, c->lastRotation_);
    if (!c->shape_) {
      // No shape could be built: only a new scale, or a pose that was no number changing, may
      // let one be built now.
      bool wasFinite = Finite(c->lastPosition_) && Finite(c->lastRotation_);
      if (!SamePose(t->lossyScale(), c->lastScale_) || (moved && !wasFinite)) buildCollider(c);
      continue;
    }
    // Compound children have no object of their own and are carried along by their body.
    if (!c->object_ || !moved) continue;
    // The scale goes into the shape itself, so a new one needs a rebuild. A pose that is not
    // finite goes the same way, which removes the object and records the error.
    if (!SamePose(t->lossyScale(), c->lastScale_) || !Finite(p) || !Finite(q)) {
      buildCollider(c);
      continue;
    }
    c->lastPosition_ = p;
    c->lastRotation_ = q;
    c->object_->setWorldTransform(Pose(t->TransformPoint(c->shapeCenter()), q));
    bullet_->world.updateSingleAabb(c->object_.get());
  }
}

// Runs before the simulation so that the forces count in this step. A spring pulls beyond
// maxDistance, pushes below minDistance and does nothing between them, damping included.
void PhysicsWorld3D::applySprings(float dt) {
  (void)dt;
  for (SpringJoint* j : joints_) {
    if (j->broken_) continue;
    Rigidbody* own = j->attachedRigidbody();
    if (!own || !own->body_) continue;
    Rigidbody* other = nullptr;
    if (j->hasConnectedBody_) {
      other = j->connectedBody_.get();
      // warnedMissingBody_ keeps the error from being logged on every step while the body is
      // missing.
      if (!other || !other->body_ || PhysicsMemberDeparted(other)) {
        if (!j->warnedMissingBody_)
          Log::Error(
              fmt::format("SpringJoint on '{}': its connected body has been destroyed or left the world; the "
                          "spring pulls no more until it is connected again",
                          j->sceneObject()->name()));
        j->warnedMissingBody_ = true;
        j->currentForce_ = 0;
        continue;
      }
    }
    btTransform ownPose = own->body_->getWorldTransform();
    btVector3 a = ownPose * Bt(j->anchor);
    // On its first active step the spring fixes its far end where its own anchor is now: in the
    // connected body's space, or in world space if there is none.
    if (!j->configured_) {
      j->connectedAnchor_ = other ? V3(other->body_->getWorldTransform().inverse() * a) : V3(a);
      j->configured_ = true;
    }
    btVector3 b =
        other ? other->body_->getWorldTransform() * Bt(j->connectedAnchor_) : Bt(j->connectedAnchor_);
    btVector3 delta = b - a;
    float d = delta.length();
    float stretch = 0;
    if (d > j->maxDistance)
      stretch = d - j->maxDistance;
    else if (d < j->minDistance)
      stretch = d - j->minDistance;
    // Below this length the direction between the anchors is meaningless, and dividing by it could
    // give huge or NaN forces.
    if (stretch == 0 || d < 1e-6f || !std::isfinite(d)) {
      j->currentForce_ = 0;
      continue;
    }
    btVector3 dir = delta / d;
    btVector3 va = own->body_->getVelocityInLocalPoint(a - own->body_->getCenterOfMassPosition());
    btVector3 vb = other ? other->body_->getVelocityInLocalPoint(b - other->body_->getCenterOfMassPosition())
                         : btVector3(0, 0, 0);
    // Positive pulls the anchors together, negative pushes them apart. With spring 10, maxDistance
    // 2 and a distance of 2.5 at rest, the stretch is 0.5 and the force 5; damping adds to it
    // while the ends separate.
    float force = j->spring * stretch + j->damper * (vb - va).dot(dir);
    j->currentForce_ = std::abs(force);
    // The breaking step applies no force. The event is handed over by id and reaches its receivers
    // at dispatch, after the simulation.
    if (j->currentForce_ > j->breakForce) {
      j->broken_ = true;
      events_.jointBroke(j->id(), j->breakForce);
      continue;
    }
    own->body_->activate(true);
    own->body_->applyForce(dir * force, a - own->body_->getCenterOfMassPosition());
    if (other) {
      other->body_->activate(true);
      other->body_->applyForce(-dir * force, b - other->body_->getCenterOfMassPosition());
    }
  }
}

// Kinematic bodies are driven by their transforms and sleeping ones have not moved, so neither is
// written.
void PhysicsWorld3D::writeBack() {
  for (Rigidbody* b : bodies_) {
    if (!b->body_ || b->isKinematic_ || !b->body_->isActive()) continue;
    const btTransform& pose = b->body_->getWorldTransform();
    Transform* t = b->transform();
    t->setPosition(V3(pose.getOrigin()));
    t->setRotation(Q(pose.getRotation()));
    // Recording the pose just written stops the next syncBodies from taking it for an outside
    // move, which would reset and wake the body.
    NotePose(*t, b->lastPosition_, b->lastRotation_);
  }
}

void PhysicsWorld3D::Step(float dt) {
  // Written as a negation so that a NaN dt is refused along with zero and negative ones.
  if (!bullet_ || !(dt > 0)) return;
  Sync();
  if (!bullet_) return;
  for (Rigidbody* b : bodies_) {
    if (!b->body_) continue;
    if (b->hasMoveTarget_ || b->hasRotationTarget_) {
      btTransform pose = b->body_->getWorldTransform();
      if (b->hasMoveTarget_) pose.setOrigin(Bt(b->moveTarget_));
      // Pose is used only to normalise the target, with a zero quaternion becoming the identity.
      if (b->hasRotationTarget_) pose.setRotation(Pose({}, b->rotationTarget_).getRotation());
      b->body_->setWorldTransform(pose);
      if (!b->isKinematic_) b->body_->setInterpolationWorldTransform(pose);
      b->body_->activate(true);
      b->hasMoveTarget_ = b->hasRotationTarget_ = false;
    }
    // Taken before springs and the solver change it, because collectEvents needs the velocity from
    // before the impact when a pair is new.
    b->stepStartVelocity_ = V3(b->body_->getLinearVelocity());
  }
  stepping_ = true;
  applySprings(dt);
  // With zero substeps Bullet advances exactly once by dt, instead of accumulating time and
  // interpolating; the engine already supplies fixed steps.
  bullet_->world.stepSimulation(dt, 0, dt);
  for (Rigidbody* b : bodies_)
    if (b->body_ && b->isKinematic_) {
      // A kinematic body rests where its transform put it.
      NotePose(*b->transform(), b->lastPosition_, b->lastRotation_);
    }
  writeBack();
  collectEvents();
  events_.dispatch();
  stepping_ = false;
  releaseIfEmpty();
}

// For a body the child index selects the collider, and an index outside the compound falls back to
// the first child. Returns null for a body without shapes.
Collider* PhysicsWorld3D::colliderAt(const btCollisionObject* o, int child) const {
  if (o->getUserIndex() == kColliderObject) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyObject) return nullptr;
  auto* body = static_cast<Rigidbody*>(o->getUserPointer());
  const btCompoundShape* compound = body->compound_.get();
  if (!compound || compound->getNumChildShapes() == 0) return nullptr;
  if (child < 0 || child >= compound->getNumChildShapes()) child = 0;
  return static_cast<Collider*>(compound->getChildShape(child)->getUserPointer());
}

void PhysicsWorld3D::collectEvents() {
  for (auto& p : pairs_) {
    p->touching = false;
    p->entered = false;
    p->contacts.clear();
  }
  btDispatcher& dispatcher = bullet_->dispatcher;
  for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    for (int i = 0; i < manifold->getNumContacts(); ++i) {
      const btManifoldPoint& point = manifold->getContactPoint(i);
      // Bullet keeps contact points for shapes that are near but apart. A gap of 0.005 still
      // counts as touching, one of 0.02 does not.
      if (point.getDistance() > 0.01f) continue;
      Collider* a = colliderAt(manifold->getBody0(), point.m_index0);
      Collider* b = colliderAt(manifold->getBody1(), point.m_index1);
      if (!a || !b || a == b) continue;
      // Bullet's normal points from body 1 towards body 0.
      Vector3 normal = V3(point.m_normalWorldOnB);
      // Bullet may report the same two colliders in either order. Sorting by serial gives them one
      // pair, and the normal is flipped so that it still points from b towards a.
      if (a->serial() > b->serial()) {
        std::swap(a, b);
        normal = -normal;
      }
      bool made;
      Pair* pair = pairs_.obtain(a, b, made);
      // Stored only when the pair is new, so these stay the velocities of the step in which
      // contact began.
      if (made) {
        Rigidbody* ra = a->attachedRigidbody();
        Rigidbody* rb = b->attachedRigidbody();
        pair->velocityA = ra && ra->body_ ? ra->stepStartVelocity_ : Vector3{};
        pair->velocityB = rb && rb->body_ ? rb->stepStartVelocity_ : Vector3{};
      }
      pair->touching = true;
      pair->contacts.push_back({V3(point.getPositionWorldOnB()), normal, point.getDistance()});
    }
  }
  using Dispatch = PhysicsEventDispatch<PhysicsTraits3D>;
  for (auto& p : pairs_) {
    if (Dispatch::ReceiversOf(*p->a).empty() && Dispatch::ReceiversOf(*p->b).empty()) continue;
    Rigidbody* ra = p->a->attachedRigidbody();
    Rigidbody* rb = p->b->attachedRigidbody();
    events_.pairEvent(*p, ra ? ra->velocity() : Vector3{}, rb ? rb->velocity() : Vector3{}, p->contacts);
  }
  // Erased only after the events were raised: a pair that stopped touching must first pass through
  // pairEvent.
  pairs_.eraseIf([](const Pair& p) { return !p.touching; });
}

// Bullet needs an end point, so infinity becomes the diagonal of the box around the origin and all
// objects, plus one. An origin at (0, 0, 0) and a box reaching (3, 4, 0) give 5 + 1 = 6.
float PhysicsWorld3D::castLength(const Ray& ray, float maxDistance) const {
  if (std::isfinite(maxDistance)) return maxDistance;
  // An unlimited ray ends beyond everything in the world.
  btVector3 low = Bt(ray.origin), high = Bt(ray.origin);
  const auto& objects = bullet_->world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btVector3 lo, hi;
    objects[i]->getCollisionShape()->getAabb(objects[i]->getWorldTransform(), lo, hi);
    low.setMin(lo);
    high.setMax(hi);
  }
  return (high - low).length() + 1;
}

bool PhysicsWorld3D::fillHit(RaycastHit& hit, Collider* c, const btCollisionObject* object, Vector3 point,
                             Vector3 normal, float distance, int part) const {
  hit.collider = c;
  hit.rigidbody = c->attachedRigidbody();
  hit.point = point;
  hit.normal = normal.normalized();
  hit.distance = distance;
  if (object->getUserIndex() == kColliderObject && part >= 0)
    if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
      // Undoes the object's pose and then its scaling, since the mesh is interpolated in its own
      // unscaled space. With a scaling of 2, a local x of 6 becomes 3.
      btVector3 local =
          object->getWorldTransform().invXform(Bt(point)) / object->getCollisionShape()->getLocalScaling();
      hit.triangleIndex = part;
      mesh->Interpolate(part, V3(local), hit.barycentricCoordinate, hit.textureCoord);
    }
  return true;
}

namespace {

// Collects ray hits as Bullet finds them, which is in no particular order. It keeps either the
// nearest one or one per collider, depending on all.
struct RayCallback : btCollisionWorld::RayResultCallback {
  struct Found {
    const btCollisionObject* object;
    Collider* collider;
    float fraction;
    btVector3 normal;
    int part;
  };

  RayCallback(std::function<Collider*(const btCollisionObject*, int)> resolve, unsigned mask, bool all)
      : resolve(std::move(resolve)), mask(mask), all(all) {}

  bool accepts(Collider* c) const {
    if (!c || !c->inWorld() || PhysicsMemberDeparted(c)) return false;
    int layer = c->sceneObject()->layer;
    // The range test comes first because shifting by a negative amount or by 32 and more is
    // undefined. Layer 3 tests bit 8 of the mask.
    return layer >= 0 && layer < 32 && (mask & (1u << layer));
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kColliderObject) return accepts(static_cast<Collider*>(o->getUserPointer()));
    // A body's colliders can be on different layers, so the body is let through and
    // addSingleResult checks the child actually hit.
    return o->getUserIndex() == kBodyObject;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = resolve(r.m_collisionObject, part);
    // Returning the current fraction leaves the ray at its length, so a refused collider does not
    // hide what lies behind it.
    if (!accepts(c)) return m_closestHitFraction;
    btVector3 normal = normalInWorldSpace
                           ? r.m_hitNormalLocal
                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // For a body the part is the compound's child index, already used to find the collider. It
    // must not be passed on as a triangle index.
    if (r.m_collisionObject->getUserIndex() == kBodyObject) part = -1;
    Found f{r.m_collisionObject, c, r.m_hitFraction, normal, part};
    if (all) {
      // A collider can report several hits, for example from different triangles of a mesh. Only
      // its nearest is kept.
      auto same = std::find_if(found.begin(), found.end(), [&](const Found& x) { return x.collider == c; });
      if (same == found.end())
        found.push_back(f);
      else if (f.fraction < same->fraction)
        *same = f;
      // The fraction is never shortened in this mode, or Bullet would drop the hits farther away.
      return m_closestHitFraction;
    }
    found.assign(1, f);
    m_collisionObject = r.m_collisionObject;
    // Shortening the ray makes Bullet discard anything farther, so each later result replaces this
    // one rightly.
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }

  std::function<Collider*(const btCollisionObject*, int)> resolve;
  unsigned mask;
  bool all;
  std::vector<Found> found;
};

}  // namespace

std::vector<RaycastHit> PhysicsWorld3D::RaycastAll(const Ray& ray, float maxDistance, unsigned mask) {
  return cast(ray, maxDistance, mask, true);
}

RaycastHit PhysicsWorld3D::Raycast(const Ray& ray, float maxDistance, unsigned mask) {
  auto hits = cast(ray, maxDistance, mask, false);
  return hits.empty() ? RaycastHit{} : hits.front();
}

std::vector<RaycastHit> PhysicsWorld3D::cast(const Ray& ray, float maxDistance, unsigned mask, bool all) {
  Sync();
  if (!bullet_ || !Finite(ray.origin) || !Finite(ray.direction) || std::isnan(maxDistance) ||
      maxDistance <= 0)
    return {};
  float length = ray.direction.magnitude();
  // A zero direction cannot be normalised; the negated test also catches NaN.
  if (!(length > 0)) return {};
  Vector3 dir = ray.direction / length;
  float reach = castLength(ray, maxDistance);
  btVector3 from = Bt(ray.origin), to = Bt(ray.origin + dir * reach);
  RayCallback callback([this](const btCollisionObject* o, int part) { return colliderAt(o, part); }, mask,
                       all);
  bullet_->world.rayTest(from, to, callback);
  std::sort(callback.found.begin(), callback.found.end(),
            [](const RayCallback::Found& x, const RayCallback::Found& y) {
              // Nearest first. At equal distance the collider with the higher serial comes first,
              // so the order does not depend on Bullet's traversal.
              if (x.fraction != y.fraction) return x.fraction < y.fraction;
              return x.collider->serial() > y.collider->serial();
            });
  std::vector<RaycastHit> hits;
  hits.reserve(callback.found.size());
  for (auto& f : callback.found) {
    RaycastHit h;
    // Fractions run from 0 to 1 along the cast segment: 0.25 of a reach of 20 is a distance of 5.
    fillHit(h, f.collider, f.object, V3(from.lerp(to, f.fraction)), V3(f.normal), f.fraction * reach, f.part);
    hits.push_back(h);
  }
  return hits;
}

// A gravity that is not finite is ignored and the old one stays. The value is kept even without a
// world, for ensureWorld to use.
void PhysicsWorld3D::setGravity(Vector3 gravity) {
  if (!Finite(gravity)) return;
  gravity_ = gravity;
  if (!bullet_) return;
  bullet_->world.setGravity(Bt(gravity));
  // Bullet passes a new world gravity on only to bodies that are awake, so the settings are
  // applied again to sleeping ones too.
  for (Rigidbody* b : bodies_)
    if (b->body_) b->applySettings();
}

void PhysicsWorld3D::IgnoreLayerCollision(int a, int b, bool ignore) {
  // The matrix is held outside the Bullet world, so it can be set before any member exists and
  // outlives a release.
  if (!layers_.setIgnored(a, b, ignore) || !bullet_) return;
  // Pairs already found stay until their objects' boxes part; drop them so the matrix applies now.
  const auto& objects = bullet_->world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i)
    if (objects[i]->getBroadphaseHandle())
      bullet_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(objects[i]->getBroadphaseHandle(),
                                                                         &bullet_->dispatcher);
}

bool PhysicsWorld3D::GetIgnoreLayerCollision(int a, int b) const { return layers_.ignored(a, b); }

}  // namespace engine
