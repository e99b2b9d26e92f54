// The UI components of one scene object, looked up once and kept until a UI component is enabled,
// disabled or destroyed anywhere. Canvases walk their trees every frame; this keeps the walk from
// searching every object's component list for six kinds of component.
#pragma once

#include <vector>

namespace engine {

class Canvas;
class CanvasGroup;
class CanvasRenderer;
class Graphic;
class Mask;
class MaskableGraphic;
class RectMask2D;
class SceneObject;

struct UiNode {
  Canvas* canvas = nullptr;
  Graphic* graphic = nullptr;
  MaskableGraphic* maskable = nullptr;  // the graphic, when it is maskable
  CanvasRenderer* renderer = nullptr;
  RectMask2D* rectMask = nullptr;
  Mask* mask = nullptr;
  std::vector<CanvasGroup*> groups;

  // Components are listed whether enabled or not; users check.
  static const UiNode& Of(SceneObject* object);
  // UI components call this when they are enabled, disabled or destroyed.
  static void Invalidate();
};

}  // namespace engine
