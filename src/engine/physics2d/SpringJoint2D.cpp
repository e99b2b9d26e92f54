#include "engine/physics2d/SpringJoint2D.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace engine {

void SpringJoint2D::setDistance(float distance) {
  distance_ = distance;
  jointChanged();
}

void SpringJoint2D::setAutoConfigureDistance(bool automatic) {
  autoConfigureDistance_ = automatic;
  jointChanged();
}

void SpringJoint2D::setDampingRatio(float ratio) {
  dampingRatio_ = ratio;
  jointChanged();
}

void SpringJoint2D::setFrequency(float hertz) {
  frequency_ = hertz;
  jointChanged();
}

b2Joint* SpringJoint2D::build(const Frame& frame) {
  b2Vec2 a{frame.worldAnchor.x, frame.worldAnchor.y};
  b2Vec2 b{frame.worldConnectedAnchor.x, frame.worldConnectedAnchor.y};
  if (autoConfigureDistance_) distance_ = b2Distance(a, b);
  b2DistanceJointDef def;
  def.bodyA = frame.own;
  def.bodyB = frame.connected;
  def.localAnchorA = def.bodyA->GetLocalPoint(a);
  def.localAnchorB = def.bodyB->GetLocalPoint(b);
  def.length = std::max(distance_, b2_linearSlop);
  def.collideConnected = enableCollision();
  if (frequency_ > 0) {
    def.minLength = 0;
    def.maxLength = b2_maxFloat;
    b2LinearStiffness(def.stiffness, def.damping, frequency_, dampingRatio_, def.bodyA, def.bodyB);
  } else {
    def.minLength = def.maxLength = def.length;
  }
  return def.bodyA->GetWorld()->CreateJoint(&def);
}

}  // namespace engine
