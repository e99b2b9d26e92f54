#pragma once

#include "engine/physics2d/Joint2D.h"

struct b2DistanceJointDef;

namespace engine {

// Shared by the joints that hold their anchors at a length: the rest distance and its
// auto-configuration, and the Box2D distance joint both are built on.
class LengthJoint2D : public Joint2D {
 public:
  float distance() const { return distance_; }
  void setDistance(float distance);
  // When set, the distance is the anchors' distance whenever the joint is built.
  bool autoConfigureDistance() const { return autoConfigureDistance_; }
  void setAutoConfigureDistance(bool automatic);

 protected:
  // Fills bodies, anchors, length and collision; the caller sets the length limits and spring.
  void fillDef(const Frame& frame, b2DistanceJointDef& def);

 private:
  float distance_ = 1;
  bool autoConfigureDistance_ = true;
};

}  // namespace engine
