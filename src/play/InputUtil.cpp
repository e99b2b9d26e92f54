/*
 * Answers whether a finger or the mouse is over the UI. Setting isOnUI forces a yes from
 * CheckMouseOnUI and IsPointerOverGameObject, though not from PointerOnUI itself. Both direct hit
 * tests share m_list and clear it first, so its contents last only until the next one.
 */
#include "play/InputUtil.h"

#include "engine/Engine.h"
#include "engine/events/EventSystem.h"
#include "engine/events/PointerEventData.h"
#include "engine/input/InputState.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"

namespace sprout {

bool InputUtil::isOnUI = false;
std::vector<engine::RaycastResult> InputUtil::m_list;

bool InputUtil::CheckMouseOnUI() { return isOnUI || PointerOnUI(); }

bool InputUtil::PointerOnUI() {
  engine::EventSystem* events = engine::EventSystem::current();
  engine::Engine* engine = engine::Engine::Current();
  if (!events || !engine) return false;
  const engine::InputState& input = engine->input();
  // Without touches the mouse pointer alone decides; the direct hit test below is reached only
  // when there are touches and none was reported over the UI.
  if (input.touchCount() == 0) return events->IsPointerOverGameObject(engine::EventSystem::kMousePointerId);
  for (const engine::Touch& touch : input.touches())
    if (events->IsPointerOverGameObject(touch.fingerId)) return true;
  // The routing may not have seen this frame's fingers yet; ask the hit testers directly.
  engine::PointerEventData data;
  const engine::Vector3 mouse = input.mousePosition();
  data.position = data.pressPosition = {mouse.x, mouse.y};
  m_list.clear();
  engine::EventSystem::RaycastUI(data, m_list);
  return !m_list.empty();
}

// Tests a single canvas at the given point; one without a GraphicRaycaster counts as not hit.
bool InputUtil::IsPointerOverGameObject(engine::Canvas* canvas, engine::Vector3 screenPosition) {
  if (isOnUI) return true;
  if (!engine::EventSystem::current() || !canvas) return false;
  auto* raycaster = canvas->sceneObject()->GetComponent<engine::GraphicRaycaster>();
  if (!raycaster) return false;
  engine::PointerEventData data;
  data.position = data.pressPosition = {screenPosition.x, screenPosition.y};
  m_list.clear();
  raycaster->Raycast(data, m_list);
  return !m_list.empty();
}

}  // namespace sprout
