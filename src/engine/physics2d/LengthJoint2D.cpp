/*
 * Holds the target length of joints between two anchors and fills the part of the Box2D definition
 * they share.
 */
#include "engine/physics2d/LengthJoint2D.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace engine {

void LengthJoint2D::setDistance(float distance) {
  distance_ = distance;
  jointChanged();
}

void LengthJoint2D::setAutoConfigureDistance(bool automatic) {
  autoConfigureDistance_ = automatic;
  jointChanged();
}

void LengthJoint2D::fillDef(const Frame& frame, b2DistanceJointDef& def) {
  b2Vec2 a{frame.worldAnchor.x, frame.worldAnchor.y};
  b2Vec2 b{frame.worldConnectedAnchor.x, frame.worldConnectedAnchor.y};
  // The measured length replaces the stored one: anchors at (0, 0) and (3, 4) set it to 5.
  if (autoConfigureDistance_) distance_ = b2Distance(a, b);
  def.bodyA = frame.own;
  def.bodyB = frame.connected;
  def.localAnchorA = def.bodyA->GetLocalPoint(a);
  def.localAnchorB = def.bodyB->GetLocalPoint(b);
  // Keeps a zero or negative distance from reaching Box2D as the length.
  def.length = std::max(distance_, b2_linearSlop);
  def.collideConnected = enableCollision();
}

}  // namespace engine
