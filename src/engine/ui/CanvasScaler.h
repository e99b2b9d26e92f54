// Sets the scale factor of the root canvas on its object: a constant factor, or one that follows
// the screen size against a reference resolution, matching the width, the height or a blend of the
// two in log space (match 0: width, 1: height).
#pragma once

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/EnabledSet.h"

namespace engine {

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;
  float referencePixelsPerUnit = 100;

  // The factor for a screen of this size.
  float ComputeScaleFactor(Vector2 screenSize) const;
  // Applies the factor to the canvas on this object (the UI does this every frame).
  void Handle();

  static const std::vector<CanvasScaler*>& all();

  std::string typeName() const override { return "CanvasScaler"; }

 protected:
  void onEnable() override;
  void onDisable() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  EnabledSet<CanvasScaler>::Entry listed_;
};

}  // namespace engine
