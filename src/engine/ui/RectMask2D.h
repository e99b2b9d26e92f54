// Clips the maskable graphics below it to its rectangle; graphics wholly outside are culled.
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class RectMask2D : public Component {
 public:
  std::string typeName() const override { return "RectMask2D"; }

 protected:
  bool wantsFrameHooks() const override { return false; }
};

}  // namespace engine
