#pragma once

#include "engine/physics2d/LengthJoint2D.h"

namespace engine {

// Keeps the anchors at `distance` (or at most that far apart with maxDistanceOnly).
class DistanceJoint2D : public LengthJoint2D {
 public:
  bool maxDistanceOnly() const { return maxDistanceOnly_; }
  void setMaxDistanceOnly(bool maxOnly);

 protected:
  b2Joint* build(const Frame& frame) override;

 private:
  bool maxDistanceOnly_ = false;
};

}  // namespace engine
