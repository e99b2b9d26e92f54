/*
 * Mirrors the bodies, colliders and joints that have joined into a Box2D world, and carries the
 * results back to transforms and callbacks. Sync brings Box2D up to date in the order bodies,
 * colliders, joints, since fixtures and joints need the bodies to exist. Step syncs, applies move
 * targets, runs the solver, writes poses back, breaks joints and dispatches events for the
 * contacts that Box2D's callbacks gathered in pairs_. The Box2D world exists from ensureWorld
 * until releaseIfEmpty finds no members left, so world_ may be null between calls.
 */
#include "engine/physics2d/PhysicsWorld2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/ContactPairs.h"
#include "engine/physics/WorldMembers.h"
#include "engine/physics2d/Box2DConvert.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/Collision2DCallbacks.h"
#include "engine/physics2d/Joint2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// The z angle of a rotation, radians: where it turns the x axis within the xy plane.
float AngleOf(Quaternion q) {
  // A quarter turn about z sends the x axis to (0, 1), giving pi/2. For a tilted rotation only the
  // projection onto the plane counts.
  Vector3 r = q * Vector3::right;
  return std::atan2(r.y, r.x);
}

// Turns the outlines a collider describes into fixtures on one body. Each fixture is appended to
// the given list, so that it can be destroyed later, and carries its collider in the user data.
class FixtureBuilder final : public ShapeBuilder2D {
 public:
  FixtureBuilder(Collider2D& collider, b2Body* body, std::vector<b2Fixture*>& out)
      : transform_(*collider.transform()), body_(body), out_(out) {
    def_.density = collider.density();
    def_.friction = collider.friction();
    def_.restitution = collider.bounciness();
    def_.isSensor = collider.isTrigger();
    def_.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    Vector3 s = transform_.lossyScale();
    // A circle cannot become an ellipse, so radii take the larger scale: (2, -3) gives 3. Points
    // need no such factor, as TransformPoint applies the scale.
    scale_ = std::max(std::abs(s.x), std::abs(s.y));
  }

  // Builds one or more fixtures from a closed outline; on failure none has been added.
  Status polygon(const std::vector<Vector2>& points, float radius) override {
    if (points.size() < 3) return Fail("a polygon needs at least three points");
    std::vector<b2Vec2> ps;
    for (Vector2 p : points) {
      if (!Finite(p)) return Fail("a polygon point is not a finite number");
      ps.push_back(toBody(p));
    }
    float area = SignedArea(ps);
    if (std::abs(area) < kMinArea) return Fail("the polygon has no area");
    // A clockwise outline, or one mirrored by a negative scale, has a negative area. It is
    // reversed because the convexity test and the ear clipping expect counter-clockwise points.
    if (area < 0) std::reverse(ps.begin(), ps.end());
    std::vector<std::vector<b2Vec2>> pieces;
    // A b2PolygonShape holds a convex outline of limited size; other outlines are cut into
    // triangles.
    if (ps.size() <= b2_maxPolygonVertices && Convex(ps))
      pieces.push_back(ps);
    else
      Triangulate(ps, pieces);
    bool any = false;
    for (auto& piece : pieces) {
      // Flat pieces are left out because Set expects a polygon with some area.
      if (std::abs(SignedArea(piece)) < kMinArea) continue;
      b2PolygonShape shape;
      shape.Set(piece.data(), static_cast<int>(piece.size()));
      shape.m_radius = radius * scale_;
      attach(shape);
      any = true;
    }
    if (!any) return Fail("the polygon has no area");
    return Ok();
  }

  Status circle(Vector2 center, float radius) override {
    if (!Finite(center) || !std::isfinite(radius)) return Fail("the circle is not made of finite numbers");
    // Negated so that a NaN product fails as well.
    if (!(radius * scale_ > 0)) return Fail("the circle has no radius");
    b2CircleShape shape;
    shape.m_p = toBody(center);
    shape.m_radius = radius * scale_;
    attach(shape);
    return Ok();
  }

  Status chain(const std::vector<Vector2>& points) override {
    std::vector<b2Vec2> ps;
    for (Vector2 p : points) {
      if (!Finite(p)) return Fail("an edge point is not a finite number");
      b2Vec2 v = toBody(p);
      // Points within the linear slop of the last kept one are skipped, as so short an edge has no
      // usable direction.
      if (ps.empty() || b2DistanceSquared(ps.back(), v) > b2_linearSlop * b2_linearSlop) ps.push_back(v);
    }
    if (ps.size() < 2) return Fail("an edge needs two distinct points");
    for (std::size_t i = 1; i < ps.size(); ++i) {
      b2EdgeShape shape;
      // One edge per neighbouring pair: 4 kept points give 3 fixtures. The outline stays open
      // unless the caller repeats the first point at the end.
      shape.SetTwoSided(ps[i - 1], ps[i]);
      attach(shape);
    }
    return Ok();
  }

 private:
  static constexpr float kMinArea = 1e-6f;

  b2Vec2 toBody(Vector2 local) const {
    // Goes through world space: the collider's transform, scale included, takes the point out, and
    // the inverse of the body's scaleless transform takes it in. This lets a collider use a body
    // that sits on another object.
    Vector3 w = transform_.TransformPoint({local.x, local.y, 0});
    return b2MulT(body_->GetTransform(), b2Vec2{w.x, w.y});
  }

  void attach(const b2Shape& shape) {
    // CreateFixture copies the shape, so one on the caller's stack is enough.
    def_.shape = &shape;
    out_.push_back(body_->CreateFixture(&def_));
  }

  static float SignedArea(const std::vector<b2Vec2>& ps) {
    // Shoelace formula, positive for counter-clockwise points. The unit square (0,0), (1,0),
    // (1,1), (0,1) sums to 0 + 1 + 1 + 0 = 2 and gives 1.
    float a = 0;
    for (std::size_t i = 0, n = ps.size(); i < n; ++i) a += b2Cross(ps[i], ps[(i + 1) % n]);
    return a * 0.5f;
  }

  static bool Convex(const std::vector<b2Vec2>& ps) {
    // With counter-clockwise points, a single right turn makes the outline concave; straight
    // corners pass.
    for (std::size_t i = 0, n = ps.size(); i < n; ++i)
      if (b2Cross(ps[(i + 1) % n] - ps[i], ps[(i + 2) % n] - ps[(i + 1) % n]) < 0) return false;
    return true;
  }

  // Ear clipping of a counter-clockwise outline.
  static void Triangulate(std::vector<b2Vec2> ps, std::vector<std::vector<b2Vec2>>& out) {
    auto inside = [](b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
      // Strictly inside: a point on the triangle's border, or one repeating a corner, does not
      // keep an ear from being cut.
      return b2Cross(b - a, p - a) > 0 && b2Cross(c - b, p - b) > 0 && b2Cross(a - c, p - c) > 0;
    };
    std::size_t guard = ps.size() * ps.size();
    // Each round cuts one corner or leaves the loop. An outline of 6 points that cuts fully gives
    // 3 ears and a last triangle, 4 pieces in all.
    while (ps.size() > 3 && guard-- > 0) {
      std::size_t n = ps.size();
      bool clipped = false;
      for (std::size_t i = 0; i < n && !clipped; ++i) {
        b2Vec2 a = ps[(i + n - 1) % n], b = ps[i], c = ps[(i + 1) % n];
        // Only a left turn can be an ear; straight corners and right turns are passed over.
        if (b2Cross(b - a, c - b) <= 0) continue;
        bool ear = true;
        for (std::size_t j = 0; j < n && ear; ++j)
          if (j != i && j != (i + n - 1) % n && j != (i + 1) % n && inside(ps[j], a, b, c)) ear = false;
        if (!ear) continue;
        out.push_back({a, b, c});
        ps.erase(ps.begin() + static_cast<std::ptrdiff_t>(i));
        clipped = true;
      }
      if (!clipped) break;  // self-intersecting outline: keep what was cut
    }
    if (ps.size() == 3) out.push_back(ps);
  }

  const Transform& transform_;
  b2Body* body_;
  std::vector<b2Fixture*>& out_;
  b2FixtureDef def_;
  float scale_ = 1;
};

}  // namespace

// Box2D's callbacks: the layer matrix decides which colliders may touch; touching contacts report
// their beginning and end.
struct PhysicsWorld2D::Contacts : b2ContactFilter, b2ContactListener {
  explicit Contacts(PhysicsWorld2D& world) : world(world) {}

  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    if (!b2ContactFilter::ShouldCollide(a, b)) return false;
    return world.LayersCollide(ColliderOf(a)->sceneObject()->layer, ColliderOf(b)->sceneObject()->layer);
  }
  void BeginContact(b2Contact* contact) override { world.contactBegan(contact); }
  void EndContact(b2Contact* contact) override { world.contactEnded(contact); }

  PhysicsWorld2D& world;
};

// Filled from the receiver's side: collider and rigidbody name the other party, otherCollider and
// otherRigidbody the receiver's own.
Collision2D PhysicsTraits2D::MakeRecord(Collider2D& self, Collider2D& other, Vector2 relativeVelocity) {
  Collision2D record;
  record.collider = &other;
  record.otherCollider = &self;
  record.rigidbody = other.attachedRigidbody();
  record.otherRigidbody = self.attachedRigidbody();
  record.relativeVelocity = relativeVelocity;
  return record;
}

void PhysicsTraits2D::JointBroke(Callbacks& receiver, Joint2D& joint, float) {
  receiver.OnJointBreak2D(joint);
}

PhysicsWorld2D& PhysicsWorld2D::Get() { return Runtime::Require().Service<PhysicsWorld2D>(); }

// Constructor and destructor are defined here, where Contacts is a complete type, as destroying
// contacts_ requires.
PhysicsWorld2D::PhysicsWorld2D() = default;
PhysicsWorld2D::~PhysicsWorld2D() = default;

void PhysicsWorld2D::ensureWorld() {
  if (world_) return;
  world_ = std::make_unique<b2World>(B2(gravity_));
  contacts_ = std::make_unique<Contacts>(*this);
  // Box2D keeps raw pointers to the filter and the listener, so contacts_ must live as long as the
  // world does.
  world_->SetContactFilter(contacts_.get());
  world_->SetContactListener(contacts_.get());
  // A default definition is a static body at the origin, so its local space is world space. Joints
  // without a connected body are tied to it.
  b2BodyDef ground;
  ground_ = world_->CreateBody(&ground);
  stepHook_.attach([this](float dt) { Step(dt); });
}

void PhysicsWorld2D::releaseIfEmpty() {
  // Callbacks may remove the last member during a step while Step still uses the world, so the
  // release waits until Step calls this again at its end.
  if (stepping_ || !world_ || !noMembers()) return;
  stepHook_.detach();
  // Pairs hold pointers to contacts that the world owns, and the world points to contacts_, hence
  // this order.
  pairs_.clear();
  world_.reset();
  contacts_.reset();
  ground_ = nullptr;
}

bool& PhysicsWorld2D::Listed(Collider2D& c) { return c.inWorld_; }
bool& PhysicsWorld2D::Listed(Rigidbody2D& b) { return b.listed_; }
bool& PhysicsWorld2D::Listed(Joint2D& j) { return j.listed_; }

void PhysicsWorld2D::joined(Collider2D* c) { c->dirty_ = true; }
// A new body may now be the nearest one for colliders already built; the version makes them look
// again.
void PhysicsWorld2D::joined(Rigidbody2D*) { ++bodiesVersion_; }
void PhysicsWorld2D::joined(Joint2D* j) { j->dirty_ = true; }

void PhysicsWorld2D::leaving(Collider2D* c) {
  // Destroying the fixtures makes Box2D end their touching contacts, which contactEnded takes out
  // of the pairs while these can still be found.
  clearCollider(c);
  pairs_.forget(c);
}

void PhysicsWorld2D::leaving(Rigidbody2D* b) {
  destroyBody(b);
  ++bodiesVersion_;
}

void PhysicsWorld2D::leaving(Joint2D* j) { clearJoint(j); }

void PhysicsWorld2D::Sync() {
  // Box2D does not allow bodies, fixtures or joints to be created or destroyed while it is locked
  // in its step.
  if (!world_ || world_->IsLocked()) return;
  purgeDeparted();
  // The purge can take out the last member, and the world may have gone with it.
  if (!world_) return;
  syncBodies();
  syncColliders();
  syncJoints();
}

void PhysicsWorld2D::createBody(Rigidbody2D* b) {
  Transform* t = b->transform();
  b2BodyDef def;
  def.type = b->bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
             : b->bodyType_ == RigidbodyType2D::Static  ? b2_staticBody
                                                        : b2_dynamicBody;
  NotePose(*t, b->lastPosition_, b->lastRotation_);
  // Box2D asserts finite poses; without one the body starts at the origin, and at angle 0.
  if (Finite(b->lastPosition_)) def.position = {b->lastPosition_.x, b->lastPosition_.y};
  def.angle = AngleOf(b->lastRotation_);
  if (!std::isfinite(def.angle)) def.angle = 0;
  // These velocities include what destroyBody saved, so a body that leaves and returns moves on as
  // before. Angular values are in degrees on our side: 180 becomes pi.
  def.linearVelocity = B2(b->velocity_);
  def.angularVelocity = b->angularVelocity_ / kDegreesPerRadian;
  def.linearDamping = b->drag_;
  def.angularDamping = b->angularDrag_;
  def.gravityScale = b->gravityScale_;
  def.fixedRotation = b->freezeRotation_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(b);
  b->body_ = world_->CreateBody(&def);
  b->applyMass();
  ++bodiesVersion_;
}

// The colliders and joints on the body are rebuilt without it.
void PhysicsWorld2D::destroyBody(Rigidbody2D* b) {
  // Colliders let go first, because DestroyBody frees the body's fixtures and would leave dangling
  // pointers in fixtures_. Marked dirty, they attach elsewhere at the next sync.
  for (Collider2D* c : colliders_)
    if (c->body_ == b) {
      clearCollider(c);
      c->dirty_ = true;
    }
  if (!b->body_) return;
  // Box2D would free the joints on the body behind our backs; they are rebuilt when they can be.
  for (Joint2D* j : joints_)
    if (j->joint_ && (j->joint_->GetBodyA() == b->body_ || j->joint_->GetBodyB() == b->body_)) {
      clearJoint(j);
      j->dirty_ = true;
    }
  b->velocity_ = V2(b->body_->GetLinearVelocity());
  b->angularVelocity_ = b->body_->GetAngularVelocity() * kDegreesPerRadian;
  world_->DestroyBody(b->body_);
  b->body_ = nullptr;
}

void PhysicsWorld2D::syncBodies() {
  for (Rigidbody2D* b : bodies_) {
    if (!b->body_) {
      createBody(b);
      continue;
    }
    // NotePose tells whether the transform has moved since the pose was last noted; an unmoved one
    // must not disturb the simulation.
    if (!NotePose(*b->transform(), b->lastPosition_, b->lastRotation_)) continue;
    Vector3 p = b->lastPosition_;
    float angle = AngleOf(b->lastRotation_);
    if (Finite(p) && std::isfinite(angle)) {
      b->body_->SetTransform({p.x, p.y}, angle);
      // SetTransform does not wake a body, and a sleeping one would hang where it was put.
      b->body_->SetAwake(true);
    }
  }
}

void PhysicsWorld2D::clearCollider(Collider2D* c) {
  for (b2Fixture* f : c->fixtures_) f->GetBody()->DestroyFixture(f);
  // DestroyFixture recomputes the body's mass from what is left, so applyMass has to come after
  // the last fixture is gone.
  if (c->body_ && !c->fixtures_.empty()) c->body_->applyMass();
  c->fixtures_.clear();
  if (c->ownBody_) world_->DestroyBody(c->ownBody_);
  c->ownBody_ = nullptr;
  c->body_ = nullptr;
}

void PhysicsWorld2D::buildCollider(Collider2D* c) {
  clearCollider(c);
  // Cleared even if the build fails below, so a bad shape is not by itself retried at each sync.
  c->dirty_ = false;
  c->bodiesVersionSeen_ = bodiesVersion_;
  NoteTransform(*c->transform(), c->lastPosition_, c->lastRotation_, c->lastScale_);
  c->lastLocalScale_ = c->transform()->localScale;
  b2Body* target = nullptr;
  // Without a body in the world, the collider gets a static one of its own at its transform.
  if (Rigidbody2D* body = NearestBodyInWorld<Rigidbody2D>(c); body && body->body_) {
    c->body_ = body;
    target = body->body_;
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    if (Finite(c->lastPosition_)) def.position = {c->lastPosition_.x, c->lastPosition_.y};
    float angle = AngleOf(c->lastRotation_);
    def.angle = std::isfinite(angle) ? angle : 0;
    c->ownBody_ = target = world_->CreateBody(&def);
  }
  FixtureBuilder builder(*c, target, c->fixtures_);
  Status built = Finite(c->lastPosition_) && Finite(c->lastScale_)
                     ? c->addShapes(builder)
                     : Fail("the collider's transform is not made of finite numbers");
  c->shapeError_ = built ? "" : built.error();
  // A collider of several shapes can fail on one and keep the others. shapeError_ records that
  // too, but the warning is for a collider left with no fixture.
  if (!built && c->fixtures_.empty()) WarnNoShape(*c, c->shapeError_);
  if (c->body_) c->body_->applyMass();
}

void PhysicsWorld2D::syncColliders() {
  for (Collider2D* c : colliders_) {
    if (c->dirty_) {
      buildCollider(c);
      continue;
    }
    // The search for the nearest body is repeated only after bodies came or went, and a collider
    // whose body is still the same keeps its fixtures.
    if (c->bodiesVersionSeen_ != bodiesVersion_) {
      c->bodiesVersionSeen_ = bodiesVersion_;
      Rigidbody2D* body = NearestBodyInWorld<Rigidbody2D>(c);
      if (body && !body->body_) body = nullptr;
      if (body != c->body_) {
        buildCollider(c);
        continue;
      }
    }
    // Fixtures on a Rigidbody2D move with it; a static body of the collider's own has to be moved
    // by hand.
    if (!c->ownBody_) continue;
    Transform* t = c->transform();
    Vector3 p = t->position();
    Quaternion q = t->rotation();
    bool moved = !SamePose(p, c->lastPosition_) || !SamePose(q, c->lastRotation_);
    // A sprite growing back from nothing in place changes only its own scale: that reshapes it too.
    if (!moved && SamePose(t->localScale, c->lastLocalScale_)) continue;
    // The scale is baked into the fixtures' points, so a new one needs a rebuild, while a plain
    // move just shifts the static body.
    if (!SamePose(t->lossyScale(), c->lastScale_) || !Finite(p)) {
      buildCollider(c);
      continue;
    }
    c->lastPosition_ = p;
    c->lastRotation_ = q;
    c->lastLocalScale_ = t->localScale;
    float angle = AngleOf(q);
    if (std::isfinite(angle)) c->ownBody_->SetTransform({p.x, p.y}, angle);
  }
}

void PhysicsWorld2D::clearJoint(Joint2D* j) {
  if (j->joint_ && world_) world_->DestroyJoint(j->joint_);
  j->joint_ = nullptr;
}

void PhysicsWorld2D::buildJoint(Joint2D* j) {
  clearJoint(j);
  Rigidbody2D* own = j->attachedRigidbody();
  // The early returns leave joint_ null, which makes syncJoints try again at its next run.
  if (!own || !own->body_) return;
  b2Body* connected = ground_;
  if (j->hasConnectedBody_) {
    Rigidbody2D* other = j->connectedBody_.get();
    if (!other || !other->body_ || PhysicsMemberDeparted(other)) {
      // Since the build is retried, the flag keeps the message from repeating; setConnectedBody
      // clears it.
      if (!j->warnedMissingBody_)
        Log::Error(
            fmt::format("{} on '{}': its connected body has been destroyed or left the world; the joint "
                        "stays out of the world until it is connected again",
                        j->typeName(), j->sceneObject()->name()));
      j->warnedMissingBody_ = true;
      return;
    }
    // Box2D requires the two bodies of a joint to differ.
    if (other == own) return;
    connected = other->body_;
  }
  j->dirty_ = false;
  b2Vec2 worldAnchor = own->body_->GetWorldPoint(B2(j->anchor_));
  b2Vec2 worldConnected;
  // With an unrotated own body at (2, 0) and anchor (1, 0), the world anchor is (3, 0). An
  // unrotated connected body at (5, 0) then gets the connected anchor (-2, 0); the ground gets (3,
  // 0).
  if (j->autoConfigureConnectedAnchor_) {
    worldConnected = worldAnchor;
    j->connectedAnchor_ = V2(connected == ground_ ? worldAnchor : connected->GetLocalPoint(worldAnchor));
  } else {
    worldConnected =
        connected == ground_ ? B2(j->connectedAnchor_) : connected->GetWorldPoint(B2(j->connectedAnchor_));
  }
  j->joint_ = j->build({own->body_, connected, V2(worldAnchor), V2(worldConnected)});
}

void PhysicsWorld2D::syncJoints() {
  for (Joint2D* j : joints_) {
    // A broken joint also has a null joint_, so without this check it would be rebuilt like one
    // waiting for its body.
    if (j->broken_) continue;
    if (j->joint_ && !j->dirty_) {
      // A connected body destroyed since the joint was built.
      if (j->hasConnectedBody_ && !j->connectedBody_.get()) j->dirty_ = true;
      if (!j->dirty_) continue;
    }
    buildJoint(j);
  }
}

void PhysicsWorld2D::writeBack() {
  for (Rigidbody2D* b : bodies_) {
    if (!b->body_ || b->body_->GetType() != b2_dynamicBody || !b->body_->IsAwake()) continue;
    Transform* t = b->transform();
    b2Vec2 p = b->body_->GetPosition();
    // Box2D knows nothing of depth, so the object's z is carried over.
    Vector3 old = t->position();
    t->setPosition({p.x, p.y, old.z});
    if (!b->freezeRotation_) {
      Quaternion q = t->rotation();
      const b2Rot& r = b->body_->GetTransform().q;
      if (q.x == 0 && q.y == 0) {
        // A pure turn about z: the half angle straight from Box2D's sine and cosine.
        float half = std::sqrt(std::max(0.0f, (1 + r.c) * 0.5f));
        float halfSin = std::copysign(std::sqrt(std::max(0.0f, (1 - r.c) * 0.5f)), r.s);
        t->setRotation(Quaternion{0, 0, halfSin, half});
      } else {
        // A tilted rotation keeps its tilt: only the difference in z angle is added, and tiny
        // differences are skipped so that rounding does not pile up.
        float delta = (b->body_->GetAngle() - AngleOf(q)) * kDegreesPerRadian;
        if (std::abs(delta) > 1e-6f) t->setRotation(Quaternion::AngleAxis(delta, Vector3::forward) * q);
      }
    }
    // Without this the next sync would take the solver's motion for a move by game code and set
    // the body's transform again.
    NotePose(*t, b->lastPosition_, b->lastRotation_);
  }
}

void PhysicsWorld2D::Step(float dt) {
  // Negated so that NaN is refused too; dt is a divisor below.
  if (!world_ || !(dt > 0)) return;
  Sync();
  if (!world_) return;
  // A kinematic body is sent to its target by velocity, so that it pushes what it meets instead of
  // jumping: from (0, 0) to (1, 0) in 0.02 s takes 50 units per second. The velocity it had before
  // is kept here and restored after the step.
  std::vector<std::pair<Rigidbody2D*, b2Vec2>> swept;
  for (Rigidbody2D* b : bodies_) {
    if (!b->body_) continue;
    if (b->hasMoveTarget_) {
      b->hasMoveTarget_ = false;
      if (b->body_->GetType() == b2_kinematicBody) {
        swept.push_back({b, b->body_->GetLinearVelocity()});
        b->body_->SetLinearVelocity((1.0f / dt) * (B2(b->moveTarget_) - b->body_->GetPosition()));
      } else {
        b->body_->SetTransform(B2(b->moveTarget_), b->body_->GetAngle());
      }
      b->body_->SetAwake(true);
    }
    if (b->hasRotationTarget_) {
      b->hasRotationTarget_ = false;
      b->body_->SetTransform(b->body_->GetPosition(), b->rotationTarget_ / kDegreesPerRadian);
      b->body_->SetAwake(true);
    }
  }
  stepping_ = true;
  world_->Step(dt, kVelocityIterations, kPositionIterations);
  for (auto& [b, v] : swept) {
    b->body_->SetLinearVelocity(v);
    // The kinematic body arrived where it was sent; its transform follows.
    b2Vec2 p = b->body_->GetPosition();
    Vector3 old = b->transform()->position();
    b->transform()->setPosition({p.x, p.y, old.z});
    b->lastPosition_ = b->transform()->position();
  }
  // Callbacks run last, in dispatch, because they may change the member lists and pairs that the
  // calls before it walk.
  writeBack();
  breakJoints(dt);
  collectEvents();
  events_.dispatch();
  stepping_ = false;
  releaseIfEmpty();
}

void PhysicsWorld2D::breakJoints(float dt) {
  for (Joint2D* j : joints_) {
    if (!j->joint_) continue;
    float force = j->joint_->GetReactionForce(1.0f / dt).Length();
    float torque = std::abs(j->joint_->GetReactionTorque(1.0f / dt));
    // An impulse of 2 over 0.02 s counts as a force of 100. An infinite limit is never exceeded,
    // and a NaN reaction breaks nothing.
    if (!(force > j->breakForce_) && !(torque > j->breakTorque_)) continue;
    clearJoint(j);
    j->broken_ = true;
    events_.jointBroke(j->id(), 0);
  }
}

void PhysicsWorld2D::collectEvents() {
  for (auto& p : pairs_) {
    // Updated before the listener check, since the erasing below relies on it for pairs nobody
    // listens to as well.
    p->touching = !p->contacts.empty();
    if (!listening(p->a) && !listening(p->b)) continue;
    Vector2 velocityA, velocityB;
    if (Rigidbody2D* body = p->a->body_; body && body->body_)
      velocityA = V2(body->body_->GetLinearVelocity());
    if (Rigidbody2D* body = p->b->body_; body && body->body_)
      velocityB = V2(body->body_->GetLinearVelocity());
    std::vector<ContactPoint2D> points;
    for (b2Contact* contact : p->contacts) {
      b2WorldManifold m;
      contact->GetWorldManifold(&m);
      // Box2D's normal points from fixture A to B; ours from b towards a.
      b2Vec2 n = ColliderOf(contact->GetFixtureA()) == p->a ? -m.normal : m.normal;
      // A sensor contact has no manifold points, so it adds none.
      for (int i = 0; i < contact->GetManifold()->pointCount; ++i)
        points.push_back({V2(m.points[i]), V2(n), m.separations[i]});
    }
    events_.pairEvent(*p, velocityA, velocityB, std::move(points));
  }
  // contactEnded leaves an emptied pair in place, so the loop above can still pass it to pairEvent
  // before it is erased here.
  pairs_.eraseIf([](Pair& p) {
    p.entered = false;
    return !p.touching;
  });
}

// Box2D reports touching contacts beginning and ending (in a step, or when fixtures go); a pair of
// colliders is in touch while it has one.
void PhysicsWorld2D::contactBegan(b2Contact* contact) {
  Collider2D* a = ColliderOf(contact->GetFixtureA());
  Collider2D* b = ColliderOf(contact->GetFixtureB());
  if (a == b) return;
  // The lower serial comes first, so both fixture orders lead to the same pair; contactEnded sorts
  // alike.
  bool swapped = a->serial() > b->serial();
  if (swapped) std::swap(a, b);
  bool made;
  Pair* pair = pairs_.obtain(a, b, made);
  if (made) {
    // Velocities before the step resolves the contact.
    b2Vec2 va = contact->GetFixtureA()->GetBody()->GetLinearVelocity();
    b2Vec2 vb = contact->GetFixtureB()->GetBody()->GetLinearVelocity();
    // Read in fixture order, so they follow the swap of the colliders.
    if (swapped) std::swap(va, vb);
    pair->velocityA = V2(va);
    pair->velocityB = V2(vb);
  }
  pair->contacts.push_back(contact);
}

void PhysicsWorld2D::contactEnded(b2Contact* contact) {
  Collider2D* a = ColliderOf(contact->GetFixtureA());
  Collider2D* b = ColliderOf(contact->GetFixtureB());
  if (a->serial() > b->serial()) std::swap(a, b);
  if (Pair* pair = pairs_.find(a, b)) std::erase(pair->contacts, contact);
}

// Whether any component (enabled or not) would hear of the collider's contacts: looked up again
// only when a component list changes. Dispatch checks the receivers themselves.
bool PhysicsWorld2D::listening(Collider2D* c) {
  // The collider's object and its body's object both count; without a body the same object fills
  // both slots.
  SceneObject* objects[2] = {c->sceneObject(), c->body_ ? c->body_->sceneObject() : c->sceneObject()};
  bool changed = false;
  for (int i = 0; i < 2; ++i) {
    const auto& list = objects[i]->components();
    // Size and last id serve as a cheap fingerprint of the list: replacing the last of 3
    // components keeps the size but changes the id.
    ObjectId last = list.empty() ? ObjectId{} : list.back()->id();
    if (list.size() == c->listenersSizes_[i] && last == c->listenersLast_[i]) continue;
    c->listenersSizes_[i] = list.size();
    c->listenersLast_[i] = last;
    changed = true;
  }
  if (changed) {
    // The answer covers both objects, so a change in one list means scanning both again.
    c->hasListeners_ = false;
    for (SceneObject* so : objects)
      for (auto& component : so->components())
        if (dynamic_cast<Collision2DCallbacks*>(component.get())) c->hasListeners_ = true;
  }
  return c->hasListeners_;
}

void PhysicsWorld2D::setGravity(Vector2 gravity) {
  if (!Finite(gravity)) return;
  // Kept even without a world, as ensureWorld creates the next one with it.
  gravity_ = gravity;
  if (world_) world_->SetGravity(B2(gravity));
}

void PhysicsWorld2D::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!layers_.setIgnored(a, b, ignore) || !world_) return;
  // Refilter makes Box2D ask ShouldCollide again for existing contacts; otherwise colliders
  // already in touch would go on under the old matrix.
  for (Collider2D* c : colliders_)
    for (b2Fixture* f : c->fixtures_) f->Refilter();
}

bool PhysicsWorld2D::GetIgnoreLayerCollision(int a, int b) const { return layers_.ignored(a, b); }

bool PhysicsWorld2D::LayersCollide(int a, int b) const { return !layers_.ignored(a, b); }

}  // namespace engine
