// What scripts and templates see of 3D physics: bodies, colliders, spring joints, ray casts and the
// records they return. Ray casts take an origin and a direction; a miss is nil.
#include "engine/physics3d/PhysicsTypes.h"

#include <memory>

#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/CapsuleCollider.h"
#include "engine/physics3d/Collision.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/PhysicsRaycaster.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/physics3d/SpringJoint.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

using HitRecord = std::shared_ptr<RaycastHit>;

// Packs the two vectors into a Ray, since scripts pass an origin and a direction separately, and
// hands the nearest hit back as a heap copy. The pointer return is what makes a miss expressible
// as nil; a RaycastHit by value would always look like a record.
HitRecord raycast(Vector3 origin, Vector3 direction, float maxDistance, unsigned mask) {
  RaycastHit hit = Physics::Raycast(Ray{origin, direction}, maxDistance, mask);
  // RaycastHit's own conversion to bool decides whether anything was hit. The record is copied
  // from the local, so it stays as it was at the time of the cast.
  return hit ? std::make_shared<RaycastHit>(hit) : nullptr;
}
// Unlike raycast, a miss gives an empty list and not nil, so a script can loop over the result
// without a check. The order is the one Physics::RaycastAll delivers.
std::vector<HitRecord> raycastAll(Vector3 origin, Vector3 direction, float maxDistance, unsigned mask) {
  std::vector<HitRecord> out;
  // Each hit gets a shared record of its own, so a script may keep one of them after the list
  // itself is gone.
  for (auto& h : Physics::RaycastAll(Ray{origin, direction}, maxDistance, mask))
    out.push_back(std::make_shared<RaycastHit>(h));
  return out;
}

// Copies the contacts into separate shared records, so what a script does to one leaves the
// Collision's own vector alone. Each call builds new copies. PhysicsWorld3D leaves the vector
// empty for exit events, which gives an empty list here.
std::vector<std::shared_ptr<ContactPoint>> contacts(Collision& c) {
  std::vector<std::shared_ptr<ContactPoint>> out;
  for (auto& p : c.contacts) out.push_back(std::make_shared<ContactPoint>(p));
  return out;
}
// Answers from the vector's size, so a script that only needs the number avoids the allocations
// that contacts makes.
int contactCount(Collision& c) { return static_cast<int>(c.contacts.size()); }

// staticField is given an address, so the value needs an object that outlives
// RegisterPhysicsTypes; a local variable there would leave the registry with a dangling pointer.
const unsigned kDefaultRaycastLayers = LayerMask::kDefaultRaycastLayers;

}  // namespace

// Each chain starts with cls, and a doc call describes whatever was named just before it: the
// class first, then the latest member. A new member therefore goes in together with its doc, never
// between another member and its text. The quoted names are what scripts use, so changing one
// breaks the scripts that mention it. Collider is registered before the four shapes that name it
// as their base.
void RegisterPhysicsTypes(Registry& r) {
  // Each axis has one bit, and the combined names are sums: FreezePosition is 2 + 4 + 8 = 14,
  // FreezeRotation is 16 + 32 + 64 = 112, and FreezeAll is 14 + 112 = 126. Adding works only for
  // flags that share no bit: FreezePositionX added twice gives 4, which is FreezePositionY.
  r.enumeration<RigidbodyConstraints>("Engine.RigidbodyConstraints", {{"None", 0},
                                                                      {"FreezePositionX", 2},
                                                                      {"FreezePositionY", 4},
                                                                      {"FreezePositionZ", 8},
                                                                      {"FreezeRotationX", 16},
                                                                      {"FreezeRotationY", 32},
                                                                      {"FreezeRotationZ", 64},
                                                                      {"FreezePosition", 14},
                                                                      {"FreezeRotation", 112},
                                                                      {"FreezeAll", 126}});
  // The values are not consecutive: 3 and 4 have no name, so a mode must not be used as an index
  // into a table of four.
  r.enumeration<ForceMode>("Engine.ForceMode",
                           {{"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 5}});

  // The three force methods default their last argument to 0, which is ForceMode Force, so a
  // script that passes no mode applies a continuous force. position and rotation are registered
  // with a getter alone; a script moves the body through its transform or through MovePosition and
  // MoveRotation, whose pending targets PhysicsWorld3D::Step applies once and then clears.
  r.cls<Rigidbody>("Engine.Rigidbody")
      .doc(
          "A 3D body moving the solid colliders of its object and children under gravity, forces and "
          "contacts.")
      .base<Component>()
      .property("mass", &Rigidbody::mass, &Rigidbody::setMass)
      .doc("Mass (1 by default); values of 0 or less are ignored.")
      .property("drag", &Rigidbody::drag, &Rigidbody::setDrag)
      .doc("Linear damping per second (0 by default).")
      .property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag)
      .doc("Angular damping per second (0.05 by default).")
      .property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
      .doc("Whether gravity pulls the body (true by default).")
      .property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setIsKinematic)
      .doc("A kinematic body follows its transform; setting false makes it dynamic at once.")
      .property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity)
      .doc("Linear velocity, world units per second.")
      .property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::setAngularVelocity)
      .doc("Angular velocity, radians per second.")
      .property("constraints", &Rigidbody::constraints, &Rigidbody::setConstraints)
      .doc("RigidbodyConstraints flags added together: frozen position and rotation axes.")
      .property("position", &Rigidbody::position)
      .doc("The body's world position.")
      .property("rotation", &Rigidbody::rotation)
      .doc("The body's world rotation.")
      .method("MovePosition", &Rigidbody::MovePosition)
      .doc("Moves the body there in the next fixed step (a kinematic body pushes what it meets).")
      .method("MoveRotation", &Rigidbody::MoveRotation)
      .doc("Turns the body to the rotation in the next fixed step.")
      .method("AddForce", &Rigidbody::AddForce, Defaults{Value(std::int64_t{0})})
      .doc(
          "Pushes the body's centre; the ForceMode says whether it is a force, impulse, velocity change or "
          "acceleration.")
      .method("AddForceAtPosition", &Rigidbody::AddForceAtPosition, Defaults{Value(std::int64_t{0})})
      .doc("Pushes the body at a world point, turning it too.")
      .method("AddTorque", &Rigidbody::AddTorque, Defaults{Value(std::int64_t{0})})
      .doc("Turns the body with a torque or an angular impulse.")
      .method("GetPointVelocity", &Rigidbody::GetPointVelocity)
      .doc("Velocity of the body at a world point.")
      .method("IsSleeping", &Rigidbody::IsSleeping)
      .doc("True while the body sleeps at rest.")
      .method("WakeUp", &Rigidbody::WakeUp)
      .doc("Wakes a sleeping body.")
      .method("Sleep", &Rigidbody::Sleep)
      .doc("Puts the body to sleep until something touches it.");

  // The shapes below get isTrigger and attachedRigidbody through their base, so neither is
  // registered again. attachedRigidbody has no setter because the body follows from the hierarchy:
  // the world looks for the nearest one and attaches the collider to it.
  r.cls<Collider>("Engine.Collider")
      .doc("Base of the 3D colliders: static without a body, moved by the nearest body above it otherwise.")
      .base<Component>()
      .property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger)
      .doc("A trigger reports overlaps (trigger events) and does not collide.")
      .property("attachedRigidbody", &Collider::attachedRigidbody)
      .doc("The body the collider belongs to; nil when static.");
  // The dimensions are properties with setters and not plain fields, because the world builds a
  // Bullet shape from them ahead of time, and a bare write to a number would not by itself tell it
  // to build another. The size spans the whole box: by default it reaches 0.5 to either side of
  // the centre.
  r.cls<BoxCollider>("Engine.BoxCollider")
      .doc("A box collider.")
      .base<Collider>()
      .property("center", &BoxCollider::center, &BoxCollider::setCenter)
      .doc("Centre of the box in local space.")
      .property("size", &BoxCollider::size, &BoxCollider::setSize)
      .doc("Size of the box in local units (1, 1, 1 by default).");
  // A sphere cannot be stretched along one axis, hence the single scale factor: a radius of 0.5
  // under a scale of 1, 3, 2 comes to 1.5.
  r.cls<SphereCollider>("Engine.SphereCollider")
      .doc("A sphere collider.")
      .base<Collider>()
      .property("center", &SphereCollider::center, &SphereCollider::setCenter)
      .doc("Centre of the sphere in local space.")
      .property("radius", &SphereCollider::radius, &SphereCollider::setRadius)
      .doc("Radius in local units (0.5 by default), scaled by the largest scale.");
  // Because the height counts both caps, the straight part is the height less twice the radius: 2
  // - 2 * 0.5 = 1 by default. At a height of twice the radius nothing straight is left and the
  // capsule is a sphere.
  r.cls<CapsuleCollider>("Engine.CapsuleCollider")
      .doc("A capsule collider.")
      .base<Collider>()
      .property("center", &CapsuleCollider::center, &CapsuleCollider::setCenter)
      .doc("Centre of the capsule in local space.")
      .property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
      .doc("Radius of the caps (0.5 by default).")
      .property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
      .doc("Total height, caps included (2 by default).")
      .property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection)
      .doc("The axis it lies along: 0 x, 1 y (the default), 2 z.");
  // The triangle and texture coordinate are filled in by PhysicsWorld3D::fillHit, and only when
  // the collider has a collision object of its own and Bullet reports a triangle.
  r.cls<MeshCollider>("Engine.MeshCollider")
      .doc("A collider of a mesh's triangles; ray hits report the triangle and its texture coordinate.")
      .base<Collider>()
      .property("sharedMesh", &MeshCollider::sharedMesh, &MeshCollider::setSharedMesh)
      .doc("The mesh (the object's mesh filter's until set); a change of the mesh rebuilds the collider.");

  // The plain fields are numbers and flags the world reads afresh whenever it needs them, so a
  // write needs no notice. The connected body and its anchor go through setters because the joint
  // keeps further state beside them, such as whether the anchor is already configured. With the
  // default spring of 10 and maxDistance of 0, anchors resting 3 apart are pulled with a force of
  // 30; with maxDistance 2 the overshoot is 1 and the force 10.
  r.cls<SpringJoint>("Engine.SpringJoint")
      .doc("A spring between the body on its object and another body or a world point.")
      .base<Component>()
      .property("connectedBody", &SpringJoint::connectedBody, &SpringJoint::setConnectedBody)
      .doc("The other body; nil ties the spring to the world point connectedAnchor. Takes effect at once.")
      .field("anchor", &SpringJoint::anchor)
      .doc("The spring's point on its own body, in local space.")
      .property("connectedAnchor", &SpringJoint::connectedAnchor, &SpringJoint::setConnectedAnchor)
      .doc(
          "The point on the connected body (its local space) or in the world; setting it ends "
          "auto-configuration.")
      .property("autoConfigureConnectedAnchor", &SpringJoint::autoConfigureConnectedAnchor,
                &SpringJoint::setAutoConfigureConnectedAnchor)
      .doc("When true (the default) the connected anchor starts where the anchor is.")
      .field("spring", &SpringJoint::spring)
      .doc("Stiffness: force per unit of overshoot (10 by default).")
      .field("damper", &SpringJoint::damper)
      .doc("Force per unit of closing speed (0.2 by default).")
      .field("minDistance", &SpringJoint::minDistance)
      .doc("The spring pushes when the anchors come nearer than this (0 by default).")
      .field("maxDistance", &SpringJoint::maxDistance)
      .doc("The spring pulls when the anchors are farther apart than this (0 by default).")
      .field("breakForce", &SpringJoint::breakForce)
      .doc("Force beyond which the spring breaks (infinite by default).")
      .field("enableCollision", &SpringJoint::enableCollision)
      .doc("Whether the two joined bodies collide with each other (false by default).")
      .property("currentForce", &SpringJoint::currentForce)
      .doc("The spring's force in the last fixed step.");

  // The world stores one normal for a pair of colliders and negates it for the second receiver, so
  // each side reads a normal that points towards itself.
  r.cls<ContactPoint>("Engine.ContactPoint")
      .doc("A point where two 3D colliders touch.")
      .field("point", &ContactPoint::point)
      .doc("World position of the contact.")
      .field("normal", &ContactPoint::normal)
      .doc("Unit normal from the other collider towards the receiver's.")
      .field("separation", &ContactPoint::separation)
      .doc("Distance between the surfaces; negative when they overlap.");
  // Both sides of a contact get a mirrored record. If the receiver rests and the other falls at 0,
  // -5, 0, the receiver reads that as relativeVelocity while the falling object reads 0, 5, 0.
  // GetContacts and GetContactCount are bound to the free functions above, which take the
  // Collision as their first argument.
  r.cls<Collision>("Engine.Collision")
      .doc("What a 3D collision event tells the receiving object.")
      .field("collider", &Collision::collider)
      .doc("The other object's collider.")
      .field("rigidbody", &Collision::rigidbody)
      .doc("The other object's body; nil when it is static.")
      .field("thisCollider", &Collision::thisCollider)
      .doc("The receiving object's own collider.")
      .field("relativeVelocity", &Collision::relativeVelocity)
      .doc("The other's velocity minus the receiver's (before the impact for enter events).")
      .property("gameObject", &Collision::gameObject)
      .doc("The other object.")
      .method("GetContacts", &contacts)
      .doc("The contact points (none on exit).")
      .method("GetContactCount", &contactCount)
      .doc("How many contact points there are.");
  // Check triangleIndex before using the barycentric or texture coordinates, which mean something
  // only when it is 0 or more. The distance is in world units whatever the length of the
  // direction: with a direction of 0, 0, 2 a surface 5 units away reports 5 and not 2.5.
  r.cls<RaycastHit>("Engine.RaycastHit")
      .doc("One hit of a 3D ray cast.")
      .field("collider", &RaycastHit::collider)
      .doc("The collider hit.")
      .field("rigidbody", &RaycastHit::rigidbody)
      .doc("Its body; nil when static.")
      .field("point", &RaycastHit::point)
      .doc("World point of the hit.")
      .field("normal", &RaycastHit::normal)
      .doc("Surface normal at the hit.")
      .field("distance", &RaycastHit::distance)
      .doc("Distance from the ray's origin.")
      .field("triangleIndex", &RaycastHit::triangleIndex)
      .doc("Index of the mesh triangle hit (in the mesh's triangle list); -1 for other colliders.")
      .field("barycentricCoordinate", &RaycastHit::barycentricCoordinate)
      .doc("Weights of the hit triangle's three corners at the hit point.")
      .field("textureCoord", &RaycastHit::textureCoord)
      .doc("The mesh's uv interpolated at the hit point; 0, 0 for other colliders.");

  // Raycast and RaycastAll are bound to the wrappers above and not to Physics itself, so scripts
  // get shared records. A mask has one bit for each layer: layers 3 and 5 together are 8 + 32 =
  // 40. IgnoreLayerCollision defaults its last argument to true, so a call with two layers turns
  // their collisions off.
  r.cls<Physics>("Engine.Physics")
      .doc("Ray casts into the 3D world, its gravity and the layer collision matrix.")
      .staticField("DefaultRaycastLayers", &kDefaultRaycastLayers)
      .doc("Every layer but ignore-raycast: the default mask of ray casts.")
      .staticProperty("gravity", &Physics::gravity, &Physics::setGravity)
      .doc("Gravity of the 3D world (0, -9.81, 0 by default).")
      .staticMethod("Raycast", &raycast,
                    Defaults{Value(double(Physics::kInfinity)), Value(std::int64_t{Physics::kDefaultMask})})
      .doc(
          "The nearest hit of the ray from origin along direction (maxDistance, mask optional); nil if none.")
      .staticMethod("RaycastAll", &raycastAll,
                    Defaults{Value(double(Physics::kInfinity)), Value(std::int64_t{Physics::kDefaultMask})})
      .doc("Every collider the ray hits, nearest first, each once.")
      .staticMethod("IgnoreLayerCollision", &Physics::IgnoreLayerCollision, Defaults{Value(true)})
      .doc("Stops (or with false restores) collisions between two layers.")
      .staticMethod("GetIgnoreLayerCollision", &Physics::GetIgnoreLayerCollision)
      .doc("True when collisions between the two layers are ignored.");

  // The mask can only narrow what the camera sees: a layer the camera culls stays out of reach
  // even when its bit is set here.
  r.cls<PhysicsRaycaster>("Engine.PhysicsRaycaster")
      .doc("On a camera: lets pointer events reach objects with 3D colliders, after the UI and 2D.")
      .base<Component>()
      .field("eventMask", &PhysicsRaycaster::eventMask)
      .doc("Layers the caster sees, within the camera's culling mask (all by default).");
}

}  // namespace engine
