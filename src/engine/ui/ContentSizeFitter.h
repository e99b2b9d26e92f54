// Sizes its own rectangle to what the layout group on the same object needs, or else to its
// graphic's own size (a sprite's pixels).
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/EnabledSet.h"

namespace engine {

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayout();
  static const std::vector<ContentSizeFitter*>& all();

  std::string typeName() const override { return "ContentSizeFitter"; }

 protected:
  void onEnable() override;
  void onDisable() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  EnabledSet<ContentSizeFitter>::Entry listed_;
};

}  // namespace engine
