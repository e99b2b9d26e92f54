// A 2D body: it joins the world while enabled on an active object and carries the colliders of its
// object and of descendants without a body of their own. Dynamic bodies write their pose back to
// the transform after each fixed step; kinematic and static ones follow the transform.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

class b2Body;

namespace engine {

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

class Rigidbody2D : public Component {
 public:
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return bodyType_; }
  void setBodyType(RigidbodyType2D type);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  void setIsKinematic(bool kinematic);
  // Dynamic bodies only; 0 or less keeps the mass the colliders' densities give.
  float mass() const;
  void setMass(float mass);
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float scale);
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  Vector2 velocity() const;
  void setVelocity(Vector2 velocity);
  // Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void setAngularVelocity(float degreesPerSecond);
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool freeze);
  // A body that is not simulated leaves the world with its colliders, but keeps its settings.
  bool simulated() const { return simulated_; }
  void setSimulated(bool simulated);

  Vector2 position() const;
  float rotation() const;  // degrees
  // Moves the body to `position` during the next fixed step (kinematic bodies sweep there).
  void MovePosition(Vector2 position);
  void MoveRotation(float degrees);
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  bool IsAwake() const;
  void WakeUp();
  bool inWorld() const { return body_ != nullptr || listed_; }

 protected:
  void onEnable() override;
  void onDisable() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  friend class PhysicsWorld2D;

  void applyMass();

  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float mass_ = 1;
  bool useAutoMass_ = false;
  float gravityScale_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  Vector2 velocity_;
  float angularVelocity_ = 0;
  bool freezeRotation_ = false;
  bool simulated_ = true;

  bool listed_ = false;
  b2Body* body_ = nullptr;
  bool hasMoveTarget_ = false;
  Vector2 moveTarget_;
  bool hasRotationTarget_ = false;
  float rotationTarget_ = 0;
  Vector3 lastPosition_;
  Quaternion lastRotation_;
};

}  // namespace engine
