#pragma once

#include "engine/physics2d/Joint2D.h"

namespace engine {

// A spring pulling the anchors towards `distance`; frequency 0 makes it stiff.
class SpringJoint2D : public Joint2D {
 public:
  float distance() const { return distance_; }
  void setDistance(float distance);
  bool autoConfigureDistance() const { return autoConfigureDistance_; }
  void setAutoConfigureDistance(bool automatic);
  float dampingRatio() const { return dampingRatio_; }
  void setDampingRatio(float ratio);
  float frequency() const { return frequency_; }  // Hz
  void setFrequency(float hertz);

 protected:
  b2Joint* build(const Frame& frame) override;

 private:
  float distance_ = 1;
  bool autoConfigureDistance_ = true;
  float dampingRatio_ = 0;
  float frequency_ = 1;
};

}  // namespace engine
