/*
 * Builds a Box2D distance joint that acts as a rod, or as a rope when only the maximum is kept.
 */
#include "engine/physics2d/DistanceJoint2D.h"

#include <box2d/box2d.h>

namespace engine {

void DistanceJoint2D::setMaxDistanceOnly(bool maxOnly) {
  maxDistanceOnly_ = maxOnly;
  jointChanged();
}

b2Joint* DistanceJoint2D::build(const Frame& frame) {
  b2DistanceJointDef def;
  fillDef(frame, def);
  // Both limits derive from def.length, so fillDef must run first.
  def.maxLength = def.length;
  def.minLength = maxDistanceOnly_ ? 0.0f : def.length;
  return def.bodyA->GetWorld()->CreateJoint(&def);
}

}  // namespace engine
