#include "engine/physics2d/DistanceJoint2D.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace engine {

void DistanceJoint2D::setDistance(float distance) {
  distance_ = distance;
  jointChanged();
}

void DistanceJoint2D::setAutoConfigureDistance(bool automatic) {
  autoConfigureDistance_ = automatic;
  jointChanged();
}

void DistanceJoint2D::setMaxDistanceOnly(bool maxOnly) {
  maxDistanceOnly_ = maxOnly;
  jointChanged();
}

b2Joint* DistanceJoint2D::build(const Frame& frame) {
  b2Vec2 a{frame.worldAnchor.x, frame.worldAnchor.y};
  b2Vec2 b{frame.worldConnectedAnchor.x, frame.worldConnectedAnchor.y};
  if (autoConfigureDistance_) distance_ = b2Distance(a, b);
  b2DistanceJointDef def;
  def.bodyA = frame.own;
  def.bodyB = frame.connected;
  def.localAnchorA = def.bodyA->GetLocalPoint(a);
  def.localAnchorB = def.bodyB->GetLocalPoint(b);
  def.length = std::max(distance_, b2_linearSlop);
  def.maxLength = def.length;
  def.minLength = maxDistanceOnly_ ? 0.0f : def.length;
  def.collideConnected = enableCollision();
  return def.bodyA->GetWorld()->CreateJoint(&def);
}

}  // namespace engine
