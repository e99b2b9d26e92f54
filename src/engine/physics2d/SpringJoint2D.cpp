/*
 * Builds a Box2D distance joint that acts as a spring or, without a positive frequency, as a rigid
 * rod.
 */
#include "engine/physics2d/SpringJoint2D.h"

#include <box2d/box2d.h>

namespace engine {

void SpringJoint2D::setDampingRatio(float ratio) {
  dampingRatio_ = ratio;
  jointChanged();
}

void SpringJoint2D::setFrequency(float hertz) {
  frequency_ = hertz;
  jointChanged();
}

b2Joint* SpringJoint2D::build(const Frame& frame) {
  b2DistanceJointDef def;
  fillDef(frame, def);
  if (frequency_ > 0) {
    // The wide limits let the spring alone govern the length; equal limits below fix it.
    def.minLength = 0;
    def.maxLength = b2_maxFloat;
    b2LinearStiffness(def.stiffness, def.damping, frequency_, dampingRatio_, def.bodyA, def.bodyB);
  } else {
    def.minLength = def.maxLength = def.length;
  }
  return def.bodyA->GetWorld()->CreateJoint(&def);
}

}  // namespace engine
