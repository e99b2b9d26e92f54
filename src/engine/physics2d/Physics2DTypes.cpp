// What scripts and templates see of 2D physics: bodies, colliders, joints, the queries and the
// records they return. Query results and records cross as record objects (a miss is nil).
#include "engine/physics2d/Physics2DTypes.h"

#include <memory>

#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/DistanceJoint2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Physics2DRaycaster.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/SpringJoint2D.h"
#include "engine/reflect/Registry.h"

namespace engine {
namespace {

using HitRecord = std::shared_ptr<RaycastHit2D>;

// Copies the hit to the heap so that a script holds a record of its own. A hit that tests false
// becomes a null pointer, which is the nil scripts see.
HitRecord Record(const RaycastHit2D& hit) { return hit ? std::make_shared<RaycastHit2D>(hit) : nullptr; }
// Makes no test for misses, since the All queries list real hits only. Nothing found is an empty
// list here, not nil.
std::vector<HitRecord> Records(const std::vector<RaycastHit2D>& hits) {
  std::vector<HitRecord> out;
  for (auto& h : hits) out.push_back(std::make_shared<RaycastHit2D>(h));
  return out;
}

// The four lower-case wrappers exist so that hits leave as shared records. They declare no default
// arguments, because a function pointer does not carry them; the defaults are given again at
// registration.
HitRecord raycast(Vector2 origin, Vector2 direction, float distance, unsigned mask, float minDepth,
                  float maxDepth) {
  return Record(Physics2D::Raycast(origin, direction, distance, mask, minDepth, maxDepth));
}
std::vector<HitRecord> raycastAll(Vector2 origin, Vector2 direction, float distance, unsigned mask,
                                  float minDepth, float maxDepth) {
  return Records(Physics2D::RaycastAll(origin, direction, distance, mask, minDepth, maxDepth));
}
// Scripts pass origin and direction apart and Ray::Make joins them. There is no depth range to
// pass on, because the world runs this query over every depth.
HitRecord rayIntersection(Vector3 origin, Vector3 direction, float distance, unsigned mask) {
  return Record(Physics2D::GetRayIntersection(Ray::Make(origin, direction), distance, mask));
}
std::vector<HitRecord> rayIntersectionAll(Vector3 origin, Vector3 direction, float distance, unsigned mask) {
  return Records(Physics2D::GetRayIntersectionAll(Ray::Make(origin, direction), distance, mask));
}

// Copies each contact point into its own shared record, so a script may keep or change the list
// without touching the collision it came from.
std::vector<std::shared_ptr<ContactPoint2D>> contacts(Collision2D& c) {
  std::vector<std::shared_ptr<ContactPoint2D>> out;
  for (auto& p : c.contacts) out.push_back(std::make_shared<ContactPoint2D>(p));
  return out;
}
// Counts without copying, which makes it cheaper than GetContacts when just the number is wanted.
int contactCount(Collision2D& c) { return static_cast<int>(c.contacts.size()); }

// Registered by address below, so it needs storage that outlasts RegisterPhysics2DTypes. A local
// variable there would leave a dangling pointer.
const unsigned kDefaultRaycastLayers = LayerMask::kDefaultRaycastLayers;
const float kInfinity = Physics2D::kInfinity;

// Defaults for the last three parameters of the overlap queries, in their order: mask, minDepth,
// maxDepth. They fill parameters from the right, which is why one list serves OverlapPoint with
// four parameters and OverlapBox with six.
Defaults QueryDefaults() {
  // A signed 64-bit integer holds any 32-bit mask unchanged: a mask with all bits set stays
  // 4294967295 instead of turning into -1. The braces make the compiler reject a narrowing
  // conversion.
  return Defaults{Value(std::int64_t{Physics2D::kDefaultMask}), Value(-double(kInfinity)),
                  Value(double(kInfinity))};
}

}  // namespace

// Registers enumerations first, then components with each base ahead of its derived classes, then
// the records and the static queries. Each doc call describes the class or member named just
// before it, so a new member has to be inserted together with its doc, not between another member
// and its text.
void RegisterPhysics2DTypes(Registry& r) {
  // The numbers are the values scripts and templates exchange for the names, so changing one
  // changes the meaning of data already written with it.
  r.enumeration<RigidbodyType2D>("Engine.RigidbodyType2D", {{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}});
  // Force has to stay 0: the default mode of AddForce and AddTorque below is given as the plain
  // number 0.
  r.enumeration<ForceMode2D>("Engine.ForceMode2D", {{"Force", 0}, {"Impulse", 1}});

  // Position and rotation have getters only. Scripts move a body through its transform or through
  // MovePosition and MoveRotation, whose targets PhysicsWorld2D::Step takes up once. Angles are in
  // degrees on this side; the world converts to radians when it talks to Box2D.
  r.cls<Rigidbody2D>("Engine.Rigidbody2D")
      .doc("A 2D body moving the colliders of its object and children under gravity, forces and contacts.")
      .base<Component>()
      .property("bodyType", &Rigidbody2D::bodyType, &Rigidbody2D::setBodyType)
      .doc("Dynamic (simulated), Kinematic (moved by its transform or MovePosition) or Static.")
      .property("isKinematic", &Rigidbody2D::isKinematic, &Rigidbody2D::setIsKinematic)
      .doc("True for a kinematic body; setting false makes it dynamic at once.")
      .property("mass", &Rigidbody2D::mass, &Rigidbody2D::setMass)
      .doc("Mass of a dynamic body (1 by default); 0 or less takes the mass the colliders' densities give.")
      .property("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::setGravityScale)
      .doc("How strongly gravity pulls the body (1 by default).")
      .property("drag", &Rigidbody2D::drag, &Rigidbody2D::setDrag)
      .doc("Linear damping per second (0 by default).")
      .property("angularDrag", &Rigidbody2D::angularDrag, &Rigidbody2D::setAngularDrag)
      .doc("Angular damping per second (0.05 by default).")
      .property("velocity", &Rigidbody2D::velocity, &Rigidbody2D::setVelocity)
      .doc("Linear velocity, world units per second.")
      .property("angularVelocity", &Rigidbody2D::angularVelocity, &Rigidbody2D::setAngularVelocity)
      .doc("Angular velocity, degrees per second counter-clockwise.")
      .property("freezeRotation", &Rigidbody2D::freezeRotation, &Rigidbody2D::setFreezeRotation)
      .doc("When true the body never turns.")
      .property("simulated", &Rigidbody2D::simulated, &Rigidbody2D::setSimulated)
      .doc("False takes the body and its colliders out of the world, keeping their settings.")
      .property("position", &Rigidbody2D::position)
      .doc("The body's world position.")
      .property("rotation", &Rigidbody2D::rotation)
      .doc("The body's world angle in degrees.")
      .method("MovePosition", &Rigidbody2D::MovePosition)
      .doc("Moves the body there in the next fixed step; a kinematic body sweeps and pushes what it meets.")
      .method("MoveRotation", &Rigidbody2D::MoveRotation)
      .doc("Turns the body to the angle (degrees) in the next fixed step.")
      .method("AddForce", &Rigidbody2D::AddForce, Defaults{Value(std::int64_t{0})})
      .doc("Pushes the body's centre with a force (or an impulse with ForceMode2D.Impulse).")
      .method("AddTorque", &Rigidbody2D::AddTorque, Defaults{Value(std::int64_t{0})})
      .doc("Turns the body with a torque (or an angular impulse).")
      .method("IsAwake", &Rigidbody2D::IsAwake)
      .doc("False while the body sleeps at rest.")
      .method("WakeUp", &Rigidbody2D::WakeUp)
      .doc("Wakes a sleeping body.");

  // The attached body has no setter because the world chooses it: buildCollider looks for the
  // nearest body each time it builds the fixtures. OverlapPoint here tests this one collider, so
  // unlike the static query of the same name it takes no mask and no depth range.
  r.cls<Collider2D>("Engine.Collider2D")
      .doc("Base of the 2D colliders: static without a body, moved by the nearest body above it otherwise.")
      .base<Component>()
      .property("offset", &Collider2D::offset, &Collider2D::setOffset)
      .doc("Shift of the shape in the object's local space.")
      .property("isTrigger", &Collider2D::isTrigger, &Collider2D::setIsTrigger)
      .doc("A trigger reports overlaps (trigger events) and does not collide.")
      .property("density", &Collider2D::density, &Collider2D::setDensity)
      .doc("Mass per unit area when the body takes its mass from its colliders (1 by default).")
      .property("friction", &Collider2D::friction, &Collider2D::setFriction)
      .doc("Surface friction (0.4 by default).")
      .property("bounciness", &Collider2D::bounciness, &Collider2D::setBounciness)
      .doc("Restitution, 0 (no bounce, the default) to 1.")
      .property("attachedRigidbody", &Collider2D::attachedRigidbody)
      .doc("The body the collider moves with; nil when static.")
      .method("OverlapPoint", &Collider2D::OverlapPoint)
      .doc("True when the world point lies inside the collider.");
  r.cls<BoxCollider2D>("Engine.BoxCollider2D")
      .doc("A rectangle collider.")
      .base<Collider2D>()
      .property("size", &BoxCollider2D::size, &BoxCollider2D::setSize)
      .doc("Width and height in local units (1, 1 by default).")
      .property("edgeRadius", &BoxCollider2D::edgeRadius, &BoxCollider2D::setEdgeRadius)
      .doc("Rounding of the corners (0 by default).");
  // A circle cannot become an ellipse, so one factor scales the radius: 0.5 under a scale of (2,
  // -3) gives 1.5, from the larger absolute value.
  r.cls<CircleCollider2D>("Engine.CircleCollider2D")
      .doc("A circle collider.")
      .base<Collider2D>()
      .property("radius", &CircleCollider2D::radius, &CircleCollider2D::setRadius)
      .doc("Radius in local units (0.5 by default), scaled by the larger of the x and y scales.");
  // One outline may become several Box2D fixtures, one for each convex piece. Queries and contact
  // pairs still treat them as one collider, and scripts do not see the pieces.
  r.cls<PolygonCollider2D>("Engine.PolygonCollider2D")
      .doc("A closed outline collider; concave outlines are cut into convex pieces.")
      .base<Collider2D>()
      .property("points", &PolygonCollider2D::points, &PolygonCollider2D::setPoints)
      .doc("The outline in local units; fewer than three points or no area builds no shape (logged).")
      .method("GetTotalPointCount", &PolygonCollider2D::GetTotalPointCount)
      .doc("How many points the outline has.");
  // Neighbouring points closer than Box2D's linear slop are merged when the shape is built, so
  // there may be fewer segments than the point list suggests.
  r.cls<EdgeCollider2D>("Engine.EdgeCollider2D")
      .doc("An open line collider through its points.")
      .base<Collider2D>()
      .property("points", &EdgeCollider2D::points, &EdgeCollider2D::setPoints)
      .doc("The line's points in local units (at least two distinct ones).")
      .property("pointCount", &EdgeCollider2D::pointCount)
      .doc("How many points the line has.");

  // With autoConfigureConnectedAnchor on, buildJoint writes the point it computes into
  // connectedAnchor, so a value set by a script lasts until the next build. The break limits are
  // strict: a force equal to breakForce still holds. A joint that breaks is destroyed after its
  // break event has been sent.
  r.cls<Joint2D>("Engine.Joint2D")
      .doc("Base of the 2D joints: ties the body on its object to another body or to a world point.")
      .base<Component>()
      .property("connectedBody", &Joint2D::connectedBody, &Joint2D::setConnectedBody)
      .doc("The other body; nil ties the joint to the world point connectedAnchor. Takes effect at once.")
      .property("anchor", &Joint2D::anchor, &Joint2D::setAnchor)
      .doc("The joint's point on its own body, in the body's local space.")
      .property("connectedAnchor", &Joint2D::connectedAnchor, &Joint2D::setConnectedAnchor)
      .doc("The point on the connected body (its local space), or in the world without one.")
      .property("autoConfigureConnectedAnchor", &Joint2D::autoConfigureConnectedAnchor,
                &Joint2D::setAutoConfigureConnectedAnchor)
      .doc("When true the connected anchor is put where the anchor is whenever the joint is made.")
      .property("enableCollision", &Joint2D::enableCollision, &Joint2D::setEnableCollision)
      .doc("Whether the two joined bodies collide with each other (false by default).")
      .property("breakForce", &Joint2D::breakForce, &Joint2D::setBreakForce)
      .doc("Force beyond which the joint breaks (infinite by default).")
      .property("breakTorque", &Joint2D::breakTorque, &Joint2D::setBreakTorque)
      .doc("Torque beyond which the joint breaks (infinite by default).")
      .property("reactionForce", &Joint2D::reactionForce)
      .doc("The force the joint applied in the last fixed step.")
      .property("reactionTorque", &Joint2D::reactionTorque)
      .doc("The torque the joint applied in the last fixed step.");
  // The distance members are listed here and again on DistanceJoint2D, because LengthJoint2D,
  // which carries them in C++, is not registered and both classes name Joint2D as their base. A
  // change to one list usually belongs in the other.
  r.cls<SpringJoint2D>("Engine.SpringJoint2D")
      .doc("A spring pulling the two anchors towards a distance.")
      .base<Joint2D>()
      .property("distance", &SpringJoint2D::distance, &SpringJoint2D::setDistance)
      .doc("The rest length of the spring.")
      .property("autoConfigureDistance", &SpringJoint2D::autoConfigureDistance,
                &SpringJoint2D::setAutoConfigureDistance)
      .doc("When true (the default) the distance is the anchors' distance when the joint is made.")
      .property("dampingRatio", &SpringJoint2D::dampingRatio, &SpringJoint2D::setDampingRatio)
      .doc("0 (no damping, the default) to 1 (critical damping).")
      .property("frequency", &SpringJoint2D::frequency, &SpringJoint2D::setFrequency)
      .doc("Stiffness as an oscillation frequency in Hz (1 by default); 0 makes the spring rigid.");
  // With maxDistanceOnly the distance is an upper bound: at a distance of 3, anchors 2 apart are
  // left alone, while anchors 4 apart are drawn together.
  r.cls<DistanceJoint2D>("Engine.DistanceJoint2D")
      .doc("Keeps the two anchors at a fixed distance.")
      .base<Joint2D>()
      .property("distance", &DistanceJoint2D::distance, &DistanceJoint2D::setDistance)
      .doc("The distance kept between the anchors.")
      .property("autoConfigureDistance", &DistanceJoint2D::autoConfigureDistance,
                &DistanceJoint2D::setAutoConfigureDistance)
      .doc("When true (the default) the distance is the anchors' distance when the joint is made.")
      .property("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly, &DistanceJoint2D::setMaxDistanceOnly)
      .doc("When true the anchors may come closer, like a rope.");

  // The normal is already turned for whoever receives the record: SendCollision reverses it for
  // the second collider of a pair, so scripts need not work out which side they are on.
  r.cls<ContactPoint2D>("Engine.ContactPoint2D")
      .doc("A point where two 2D colliders touch.")
      .field("point", &ContactPoint2D::point)
      .doc("World position of the contact.")
      .field("normal", &ContactPoint2D::normal)
      .doc("Unit normal from the other collider towards the receiver's.")
      .field("separation", &ContactPoint2D::separation)
      .doc("Distance between the surfaces; negative when they overlap.");
  // The naming runs from the receiver's view: collider and rigidbody are the other side,
  // otherCollider and otherRigidbody the receiver's own. For a receiver moving at (3, 0) and
  // another at (1, 0), relativeVelocity is (-2, 0). The contacts go through wrapper functions so
  // that each point reaches scripts as a record.
  r.cls<Collision2D>("Engine.Collision2D")
      .doc("What a 2D collision event tells the receiving object.")
      .field("collider", &Collision2D::collider)
      .doc("The other object's collider.")
      .field("otherCollider", &Collision2D::otherCollider)
      .doc("The receiving object's own collider.")
      .field("rigidbody", &Collision2D::rigidbody)
      .doc("The other object's body; nil when it is static.")
      .field("otherRigidbody", &Collision2D::otherRigidbody)
      .doc("The receiving object's own body.")
      .field("relativeVelocity", &Collision2D::relativeVelocity)
      .doc("The other's velocity minus the receiver's (at the impact for enter events).")
      .property("gameObject", &Collision2D::gameObject)
      .doc("The other object.")
      .method("GetContacts", &contacts)
      .doc("The contact points (none on exit).")
      .method("GetContactCount", &contactCount)
      .doc("How many contact points there are.");
  // For a cast of length 10 that hits at 2.5 the fraction is 0.25. A collider that already holds
  // the ray's origin reports the reversed ray direction as its normal, since no surface was
  // crossed; a ray intersection does not set the normal.
  r.cls<RaycastHit2D>("Engine.RaycastHit2D")
      .doc("One hit of a 2D ray cast or ray intersection.")
      .field("collider", &RaycastHit2D::collider)
      .doc("The collider hit.")
      .field("rigidbody", &RaycastHit2D::rigidbody)
      .doc("Its body; nil when static.")
      .field("point", &RaycastHit2D::point)
      .doc("World point of the hit.")
      .field("normal", &RaycastHit2D::normal)
      .doc("Surface normal at the hit.")
      .field("distance", &RaycastHit2D::distance)
      .doc("Distance from the ray's origin.")
      .field("fraction", &RaycastHit2D::fraction)
      .doc("Distance as a fraction of the cast's length (0 for unlimited casts).");

  // Shared by the six overlap registrations. The values must equal the default arguments in
  // Physics2D.h, or a script and a C++ caller leaving out the same arguments would get different
  // answers.
  const Defaults query = QueryDefaults();
  // The overlap queries are registered directly, as they return colliders, while the ray casts go
  // through the wrappers above to return records. The casts also need default lists of their own,
  // because distance precedes the mask: distance, mask, minDepth, maxDepth. The ray intersections
  // stop after the mask.
  r.cls<Physics2D>("Engine.Physics2D")
      .doc("Queries of the 2D world, its gravity and the layer collision matrix.")
      .staticField("DefaultRaycastLayers", &kDefaultRaycastLayers)
      .doc("Every layer but ignore-raycast: the default mask of the queries.")
      .staticProperty("gravity", &Physics2D::gravity, &Physics2D::setGravity)
      .doc("Gravity of the 2D world (0, -9.81 by default).")
      .staticMethod("OverlapPoint", &Physics2D::OverlapPoint, query)
      .doc("The front-most collider containing the point (mask, minDepth, maxDepth optional); nil if none.")
      .staticMethod("OverlapPointAll", &Physics2D::OverlapPointAll, query)
      .doc("Every collider containing the point, front-most first (smaller z, then sorting layer and order).")
      .staticMethod("OverlapCircle", &Physics2D::OverlapCircle, query)
      .doc("The front-most collider overlapping the circle; nil if none.")
      .staticMethod("OverlapCircleAll", &Physics2D::OverlapCircleAll, query)
      .doc("Every collider overlapping the circle, front-most first.")
      .staticMethod("OverlapBox", &Physics2D::OverlapBox, query)
      .doc("The front-most collider overlapping the box of `size` turned by `angle` degrees; nil if none.")
      .staticMethod("OverlapBoxAll", &Physics2D::OverlapBoxAll, query)
      .doc("Every collider overlapping the turned box, front-most first.")
      .staticMethod("Raycast", &raycast,
                    Defaults{Value(double(kInfinity)), Value(std::int64_t{Physics2D::kDefaultMask}),
                             Value(-double(kInfinity)), Value(double(kInfinity))})
      .doc("The nearest hit along the ray (distance 0: the front-most collider at the origin); nil if none.")
      .staticMethod("RaycastAll", &raycastAll,
                    Defaults{Value(double(kInfinity)), Value(std::int64_t{Physics2D::kDefaultMask}),
                             Value(-double(kInfinity)), Value(double(kInfinity))})
      .doc("Every hit along the ray, nearest first; a distance of 0 is a point query.")
      .staticMethod("GetRayIntersection", &rayIntersection,
                    Defaults{Value(double(kInfinity)), Value(std::int64_t{Physics2D::kDefaultMask})})
      .doc("The nearest collider a 3D ray (origin, direction) meets at the plane of its z; nil if none.")
      .staticMethod("GetRayIntersectionAll", &rayIntersectionAll,
                    Defaults{Value(double(kInfinity)), Value(std::int64_t{Physics2D::kDefaultMask})})
      .doc("Every collider a 3D ray meets, nearest first.")
      .staticMethod("IgnoreLayerCollision", &Physics2D::IgnoreLayerCollision, Defaults{Value(true)})
      .doc("Stops (or with false restores) collisions between two layers.")
      .staticMethod("GetIgnoreLayerCollision", &Physics2D::GetIgnoreLayerCollision)
      .doc("True when collisions between the two layers are ignored.");

  // The mask is exposed as a plain field with no setter to react to a change. None is needed,
  // because Raycast works out finalEventMask anew on each call.
  r.cls<Physics2DRaycaster>("Engine.Physics2DRaycaster")
      .doc("On a camera: lets pointer events reach objects with 2D colliders, after the UI.")
      .base<Component>()
      .field("eventMask", &Physics2DRaycaster::eventMask)
      .doc("Layers the caster sees, within the camera's culling mask (all by default).");
}

}  // namespace engine
