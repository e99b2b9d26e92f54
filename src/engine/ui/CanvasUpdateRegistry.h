// The UI's frame: in the render phase, before cameras draw, canvases are placed and scaled,
// layout controllers size and place their children, queued elements run their layout and
// post-layout rebuilds, then their pre-render rebuilds, and every canvas rebuilds its batches;
// overlay canvases draw after the cameras. The hooks are installed on the engine while any canvas
// is enabled.
#pragma once

#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class Runtime;
class Transform;

enum class CanvasUpdate { Prelayout = 0, Layout = 1, PostLayout = 2, PreRender = 3, LatePreRender = 4 };

// Something that takes part in the rebuild stages. Elements are components; the registry keeps
// them by id, so one destroyed while queued is skipped.
class CanvasElement {
 public:
  virtual ~CanvasElement() = default;
  virtual void Rebuild(CanvasUpdate stage) = 0;
  // After the post-layout stage of the frame the element was queued for.
  virtual void LayoutComplete() {}
  virtual void GraphicUpdateComplete() {}
  virtual Object* elementObject() = 0;
  virtual Transform* elementTransform() = 0;
};

class CanvasUpdateRegistry {
 public:
  static void RegisterCanvasElementForLayoutRebuild(CanvasElement* element);
  static void RegisterCanvasElementForGraphicRebuild(CanvasElement* element);
  static void UnRegisterCanvasElementForRebuild(CanvasElement* element);
  static bool IsRebuildingLayout();

  // Runs the stages now (the frame does this before cameras draw).
  static void PerformUpdate();
  // Draws the overlay canvases on the screen (the frame does this after cameras draw).
  static void DrawOverlays();

  // Canvases call these as they are enabled and disabled.
  static void CanvasEnabled();
  static void CanvasDisabled();
};

}  // namespace engine
