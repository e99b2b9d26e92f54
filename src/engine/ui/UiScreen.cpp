/*
 * Tries each source of a screen size in turn and returns the first one present, so a camera-mode
 * canvas without a camera falls through to the device like any other canvas.
 */
#include "engine/ui/UiScreen.h"

#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"

namespace engine {

Vector2 UiScreenSize(const Canvas* canvas) {
  if (canvas && canvas->effectiveRenderMode() == RenderMode::ScreenSpaceCamera)
    if (Camera* camera = canvas->worldCamera()) {
      Rect r = camera->pixelRect();
      return {r.width, r.height};
    }
  if (GraphicsDevice* device = GraphicsDevice::Current())
    return {static_cast<float>(device->screenWidth()), static_cast<float>(device->screenHeight())};
  if (Runtime* engine = Runtime::Current())
    return {static_cast<float>(engine->application().screenWidth),
            static_cast<float>(engine->application().screenHeight)};
  // A non-zero last resort, so the result can still be divided by.
  return {1, 1};
}

}  // namespace engine
