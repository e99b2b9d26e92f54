// Forwards the animator's inverse-kinematics pass (with its layer) and root-motion step to the Lua
// instance.
#pragma once

#include "luahost/LuaComponent.h"

namespace sprout {

class LuaAnimatorComponent : public LuaComponent {
 public:
  void OnAnimatorIK(int layerIndex) { Forward("OnAnimatorIK", {layerIndex}); }
  void OnAnimatorMove() { Forward("OnAnimatorMove"); }
};

}  // namespace sprout
