// The UI's hit tester: one per canvas. It reports the graphics under the pointer that are raycast
// targets, active, not in a canvas group that lets the pointer through, and inside their masks,
// topmost (last drawn) first. Overlay canvases sort among themselves by sorting order; camera and
// world canvases by their camera distance, sorting layer and order. Placement comes from the
// canvas's last rebuild (the previous frame's picture); targets, activity and enabling are read
// at the time of the cast.
#pragma once

#include <vector>

#include "engine/events/BaseRaycaster.h"

namespace engine {

class Canvas;

class GraphicRaycaster : public BaseRaycaster {
 public:
  bool ignoreReversedGraphics = true;

  void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) override;
  Camera* eventCamera() const override;
  RaycasterKind kind() const override { return RaycasterKind::UI; }
  int sortOrderPriority() const override;
  int renderOrderPriority() const override;

  Canvas* canvas() const;

  std::string typeName() const override { return "GraphicRaycaster"; }
};

}  // namespace engine
