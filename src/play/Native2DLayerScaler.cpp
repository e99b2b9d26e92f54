/*
 * Runs one small task from start that copies the canvas's local scale, times 100, to this object;
 * without a canvas nothing changes.
 */
#include "play/Native2DLayerScaler.h"

#include "engine/scene/Transform.h"
#include "engine/ui/CanvasScaler.h"

namespace sprout {

void Native2DLayerScaler::onStart() { StartTask(scale()); }

void Native2DLayerScaler::apply() {
  if (auto* canvas = referenceCanvas.get()) transform()->localScale = canvas->transform()->localScale * 100.0f;
}

engine::FrameTask<> Native2DLayerScaler::scale() {
  apply();
  co_await engine::EndOfFrame();
  apply();
}

}  // namespace sprout
