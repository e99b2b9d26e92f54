// Clips the maskable graphics below it to the area of its object's graphic, and shows or hides
// that graphic. The area is the graphic's rectangle: clipping is done on the quads, not per pixel,
// so a mask sprite's transparent parts still show what is below.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiNode.h"

namespace engine {

class Mask : public Component {
 public:
  bool showMaskGraphic = true;

  std::string typeName() const override { return "Mask"; }

  ~Mask() override { UiNode::Invalidate(); }

 protected:
  void onEnable() override { UiNode::Invalidate(); }
  void onDisable() override { UiNode::Invalidate(); }
  bool wantsFrameHooks() const override { return false; }
};

}  // namespace engine
