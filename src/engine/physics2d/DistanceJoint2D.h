#pragma once

#include "engine/physics2d/Joint2D.h"

namespace engine {

// Keeps the anchors at `distance` (or at most that far apart with maxDistanceOnly).
class DistanceJoint2D : public Joint2D {
 public:
  float distance() const { return distance_; }
  void setDistance(float distance);
  // When set, the distance is the anchors' distance whenever the joint is built.
  bool autoConfigureDistance() const { return autoConfigureDistance_; }
  void setAutoConfigureDistance(bool automatic);
  bool maxDistanceOnly() const { return maxDistanceOnly_; }
  void setMaxDistanceOnly(bool maxOnly);

 protected:
  b2Joint* build(const Frame& frame) override;

 private:
  float distance_ = 1;
  bool autoConfigureDistance_ = true;
  bool maxDistanceOnly_ = false;
};

}  // namespace engine
