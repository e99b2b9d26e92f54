// Drops a finished item into a bowl: it becomes the bowl's child at a random spot over the bowl,
// falls under physics on the "DropItem" layer, and may play an animator state.
#pragma once

#include <random>
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace sprout {

class VexAutoInFinish : public engine::Component {
 public:
  float _bowlW_x = 0.5f;
  float _bowlW_z = 0.5f;
  float _bowlH_y = 0.5f;
  float _bowlMid_x = 0;
  float _bowlMid_z = 0;
  float _Scale = 1;
  std::string _AnimatorName;

  VexAutoInFinish();
  void FinishInToBowl(engine::Transform* parent);
  // For repeatable placements.
  void Seed(unsigned seed) { rng_.seed(seed); }

  std::string typeName() const override { return "VexAutoInFinish"; }

 protected:
  bool wantsFrameHooks() const override { return false; }

 private:
  float between(float lo, float hi);
  std::mt19937 rng_;
};

}  // namespace sprout
