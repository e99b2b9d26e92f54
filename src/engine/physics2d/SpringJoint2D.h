#pragma once

#include "engine/physics2d/LengthJoint2D.h"

namespace engine {

// A spring pulling the anchors towards `distance`; frequency 0 makes it stiff.
class SpringJoint2D : public LengthJoint2D {
 public:
  float dampingRatio() const { return dampingRatio_; }
  void setDampingRatio(float ratio);
  float frequency() const { return frequency_; }  // Hz
  void setFrequency(float hertz);

 protected:
  b2Joint* build(const Frame& frame) override;

 private:
  float dampingRatio_ = 0;
  float frequency_ = 1;
};

}  // namespace engine
