// Turns the single pointer into touch events on 2D sprite objects (down, move, up, click on an
// object, click on empty space), for subscribers or, without them, as named messages to the
// objects involved or to one fixed receiver.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "play/TouchEvent.h"

namespace engine {
class Collider2D;
}

namespace sprout {

class SpriteLayerInputManager : public engine::Component {
 public:
  using TouchHandler = engine::Event<std::shared_ptr<TouchEvent>>;

  bool isCheckOnUGUI = true;
  unsigned layerMask = ~0u;
  engine::Handle<engine::Camera> raycastCamera;
  engine::Handle<engine::SceneObject> messageReceiver;
  float clickDelta = 0.5f;
  float clickMoveValid = 10000;
  float clickNoneMoveValid = 10000;

  TouchHandler OnDown, OnMove, OnUp, OnClick, OnClickNone;

  // The touch in progress; null when idle.
  const std::shared_ptr<TouchEvent>& currentEvent() const { return m_event; }
  std::string typeName() const override { return "SpriteLayerInputManager"; }

 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  void Press();
  void MoveStep();
  void Release();
  engine::Vector3 PointerWorldPoint() const;
  engine::SceneObject* ObjectAt(engine::Vector3 world);
  // To the subscribers, or as the message `name` when there are none.
  void Report(TouchHandler& handler, const char* name);

  std::shared_ptr<TouchEvent> m_event;
  bool m_isTouchDown = false;
  double m_touchTimeDelta = 0;
  engine::Handle<engine::Collider2D> m_touchTarget;
};

}  // namespace sprout
