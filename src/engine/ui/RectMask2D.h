// Clips the maskable graphics below it to its rectangle; graphics wholly outside are culled.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiNode.h"

namespace engine {

class RectMask2D : public Component {
 public:
  std::string typeName() const override { return "RectMask2D"; }

  ~RectMask2D() override { UiNode::Invalidate(); }

 protected:
  void onEnable() override { UiNode::Invalidate(); }
  void onDisable() override { UiNode::Invalidate(); }
  bool wantsFrameHooks() const override { return false; }
};

}  // namespace engine
