// Forwards the animator's inverse-kinematics pass (with its layer) and root-motion step to the Lua
// instance.
#pragma once

#include "engine/anim/AnimatorCallbacks.h"
#include "luahost/LuaComponent.h"

namespace sprout {

class LuaAnimatorComponent : public LuaComponent, public engine::AnimatorCallbacks {
 public:
  void onAnimatorIK(int layerIndex) override { Forward("OnAnimatorIK", {layerIndex}); }
  void onAnimatorMove() override { Forward("OnAnimatorMove"); }
};

}  // namespace sprout
