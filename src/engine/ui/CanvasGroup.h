// Settings for a UI subtree: an alpha multiplied into every graphic below, and whether the subtree
// takes input (interactable) and catches the pointer (blocksRaycasts). ignoreParentGroups starts
// afresh instead of combining with the groups above.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiNode.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  std::string typeName() const override { return "CanvasGroup"; }

  ~CanvasGroup() override { UiNode::Invalidate(); }

 protected:
  void onEnable() override { UiNode::Invalidate(); }
  void onDisable() override { UiNode::Invalidate(); }
  bool wantsFrameHooks() const override { return false; }
};

}  // namespace engine
