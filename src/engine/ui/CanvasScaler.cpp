/*
 * Turns the screen size into a scale factor and hands it to the root canvas on the same object.
 * Enabling a scaler applies it at once, after which Handle has to run again whenever the screen or
 * the settings change. Disabling it puts the canvas back to a factor of 1.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiScreen.h"

namespace engine {
namespace {

const std::vector<CanvasScaler*>& Scalers() { return EnabledSet<CanvasScaler>::All(); }

}  // namespace

const std::vector<CanvasScaler*>& CanvasScaler::all() { return Scalers(); }

void CanvasScaler::onEnable() {
  listed_.Join(this);
  Handle();
}

void CanvasScaler::onDisable() {
  listed_.Leave(this);
  if (auto* canvas = sceneObject()->GetComponent<Canvas>()) {
    canvas->setScaleFactor(1);
    canvas->UpdatePlacement();
  }
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
    case ScaleMode::ConstantPhysicalSize:
      return scaleFactor > 0 ? scaleFactor : 1;
    case ScaleMode::ScaleWithScreenSize:
      break;
  }
  // A zero or negative size would divide by zero or leave log2 without a finite result, so the
  // factor falls back to 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float w = screen.x / referenceResolution.x, h = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(w, h);
    case ScreenMatchMode::Shrink:
      return std::max(w, h);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Blending in log space keeps the factor between the two ratios however far apart they are.
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // With w = 2 and h = 0.5, match 0.5 gives logs 1 and -1, a midpoint of 0 and a factor of 1; a
  // plain average would give 1.25.
  float logWidth = std::log2(w), logHeight = std::log2(h);
  return std::pow(2.0f, logWidth + (logHeight - logWidth) * match);
}

void CanvasScaler::Handle() {
  if (!isActiveAndEnabled()) return;
  auto* canvas = sceneObject()->GetComponent<Canvas>();
  // A nested canvas reads its root's factor, so only a root is written to.
  if (!canvas || !canvas->isRootCanvas()) return;
  if (canvas->renderMode == RenderMode::WorldSpace) return;
  canvas->referencePixelsPerUnit = referencePixelsPerUnit;
  canvas->setScaleFactor(ComputeScaleFactor(UiScreenSize(canvas)));
  canvas->UpdatePlacement();
}

}  // namespace engine
