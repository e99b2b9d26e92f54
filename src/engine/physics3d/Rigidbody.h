// A 3D body: it joins the world while enabled on an active object and carries the solid colliders of
// its object and of descendants without a body of their own. Dynamic bodies write their pose back to
// the transform after each fixed step; kinematic ones follow the transform.
#pragma once

#include <memory>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

enum class RigidbodyConstraints {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126
};
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void setMass(float mass);
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool kinematic);
  Vector3 velocity() const;
  void setVelocity(Vector3 velocity);
  Vector3 angularVelocity() const;  // radians per second
  void setAngularVelocity(Vector3 velocity);
  // A combination of RigidbodyConstraints flags.
  int constraints() const { return constraints_; }
  void setConstraints(int flags);

  Vector3 position() const;
  Quaternion rotation() const;
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // Velocity of the body at a world point.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();
  bool inWorld() const { return listed_; }

 protected:
  void onEnable() override;
  void onDisable() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  friend class PhysicsWorld3D;

  void applySettings();

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  Vector3 velocity_;
  Vector3 angularVelocity_;
  int constraints_ = 0;

  bool listed_ = false;
  bool shapeDirty_ = true;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;
  bool hasMoveTarget_ = false;
  Vector3 moveTarget_;
  bool hasRotationTarget_ = false;
  Quaternion rotationTarget_;
  Vector3 lastPosition_;
  Quaternion lastRotation_;
  Vector3 stepStartVelocity_;
};

}  // namespace engine
