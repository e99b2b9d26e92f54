/*
 * Follows one pointer through press, moves and release, all sharing a TouchEvent that Press
 * creates and Release drops. onUpdate picks the step: the press frame runs Press and can go
 * straight on to MoveStep, while the release frame runs Release alone because the flag is cleared
 * first. Positions are in world space, and the object beneath comes from a 2D overlap query.
 * Report then delivers the shared event to subscribers, to the fixed receiver, or to the objects
 * involved.
 */
#include "play/SpriteLayerInputManager.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "play/InputUtil.h"

namespace sprout {

using engine::Input;
using engine::Vector3;

namespace {
double RealTime() { return engine::Engine::Require().time().realtimeSinceStartup; }
}  // namespace

void SpriteLayerInputManager::onStart() {
  if (!raycastCamera) raycastCamera = engine::Camera::main();
}

Vector3 SpriteLayerInputManager::PointerWorldPoint() const {
  Vector3 p = Input::mousePosition();
  engine::Camera* c = raycastCamera.get();
  return c ? c->ScreenToWorldPoint(p) : p;
}

engine::SceneObject* SpriteLayerInputManager::ObjectAt(Vector3 world) {
  engine::Collider2D* c = engine::Physics2D::OverlapPoint({world.x, world.y}, layerMask);
  m_touchTarget = c;
  return c ? c->sceneObject() : nullptr;
}

void SpriteLayerInputManager::onUpdate() {
  if (Input::touchCount() > 1) return;
  if (Input::GetMouseButtonDown(0)) {
    // Leaving before the flag is set means an idle manager also ignores the drag and release that
    // follow a press on the UI.
    if (isCheckOnUGUI && InputUtil::CheckMouseOnUI()) return;
    m_isTouchDown = true;
    Press();
  } else {
    if (!m_isTouchDown) return;
    if (Input::GetMouseButtonUp(0)) {
      m_isTouchDown = false;
      Release();
    }
  }
  if (m_isTouchDown && Input::GetMouseButton(0)) MoveStep();
}

void SpriteLayerInputManager::Press() {
  m_touchTimeDelta = RealTime();
  m_event = std::make_shared<TouchEvent>();
  m_event->pressPosition = m_event->position = PointerWorldPoint();
  engine::SceneObject* pressed = ObjectAt(m_event->pressPosition);
  // A press on empty space reports nothing, but the event stays without a press object, so that
  // the release can still become OnClickNone.
  if (!pressed) return;
  m_event->pressObject = pressed;
  Report(OnDown, "OnDown");
}

void SpriteLayerInputManager::MoveStep() {
  if (!m_event) return;
  Vector3 world = PointerWorldPoint();
  m_event->detal = world - m_event->position;
  m_event->position = world;
  m_event->pointerOnObject = ObjectAt(world);
  Report(OnMove, "OnMove");
}

void SpriteLayerInputManager::Release() {
  if (!m_event) return;
  std::shared_ptr<TouchEvent> event = m_event;
  event->position = PointerWorldPoint();
  engine::SceneObject* under = ObjectAt(event->position);
  // With the default clickDelta of 0.5, a release after 0.3 seconds is quick and one after 0.5 is
  // not.
  bool quick = RealTime() - m_touchTimeDelta < clickDelta;
  float distance = (event->position - event->pressPosition).magnitude();
  if (under) {
    event->pointerOnObject = under;
    if (quick && event->pressObject.get() == under && distance < clickMoveValid) Report(OnClick, "OnClick");
  } else {
    if (event->pressObject.isNull() && quick && distance < clickNoneMoveValid) Report(OnClickNone, "OnClickNone");
    event->pointerOnObject = nullptr;
  }
  // OnUp follows a click, so m_event has to last until both are out.
  Report(OnUp, "OnUp");
  m_event.reset();
  m_touchTarget = nullptr;
  m_touchTimeDelta = 0;
}

void SpriteLayerInputManager::Report(TouchHandler& handler, const char* name) {
  std::shared_ptr<TouchEvent> event = m_event;
  if (handler.size()) {
    handler.Raise(event);
    return;
  }
  engine::Value arg(engine::AssetRef::Of(event));
  if (engine::SceneObject* receiver = messageReceiver.get()) {
    receiver->SendMessage(name, arg);
    return;
  }
  engine::Handle<engine::SceneObject> press = event->pressObject;
  engine::SceneObject* on = event->pointerOnObject.get();
  if (on) on->SendMessage(name, arg);
  // An object that is both pressed and under the pointer gets the message once.
  if (engine::SceneObject* pressed = press.get(); pressed && pressed != on) pressed->SendMessage(name, arg);
}

}  // namespace sprout
