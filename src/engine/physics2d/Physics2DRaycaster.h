// The event system's ray caster for 2D colliders: on a camera, it finds the colliders under the
// pointer, nearest along the camera's ray first (ties: the higher sorting layer and order).
#pragma once

#include "engine/events/BaseRaycaster.h"
#include "engine/render/LayerMask.h"

namespace engine {

class Physics2DRaycaster : public BaseRaycaster {
 public:
  // Layers the caster sees, within the camera's culling mask.
  unsigned eventMask = LayerMask::kEverything;

  void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) override;
  Camera* eventCamera() const override;
  RaycasterKind kind() const override { return RaycasterKind::Physics2D; }
  unsigned finalEventMask() const;
};

}  // namespace engine
