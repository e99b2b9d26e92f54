// A source of pointer hits. UI canvases, 2D physics and 3D physics each contribute one kind; the
// event system asks every enabled raycaster and sorts all hits together, topmost first, by one
// key: higher sortOrderPriority, higher renderOrderPriority, the raycaster kind (UI, then 2D, then
// 3D), the higher event-camera depth (no camera: in front), then per hit the higher sorting layer
// value, the higher sorting order, the smaller distance, the higher UI depth, and last the lower
// index (the raycaster's own order).
#pragma once

#include <vector>

#include "engine/events/PointerEventData.h"
#include "engine/events/RaycastResult.h"
#include "engine/scene/Component.h"
#include "engine/scene/EnabledSet.h"

namespace engine {

class Camera;

enum class RaycasterKind { UI = 0, Physics2D = 1, Physics3D = 2 };

class BaseRaycaster : public Component {
 public:
  ~BaseRaycaster() override;

  // Appends the hits under `data.position`, in this raycaster's own front-to-back order.
  virtual void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) = 0;
  virtual Camera* eventCamera() const = 0;
  virtual RaycasterKind kind() const = 0;
  virtual int sortOrderPriority() const { return 0; }
  virtual int renderOrderPriority() const { return 0; }

  // Enabled raycasters, in the order they were enabled.
  static const std::vector<BaseRaycaster*>& All();

 protected:
  void onEnable() override;
  void onDisable() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  EnabledSet<BaseRaycaster>::Entry listed_;
};

}  // namespace engine
