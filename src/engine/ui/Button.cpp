/*
 * Decides whether a click counts and passes it on. A left click and a press from code both end in
 * Press, which checks the component, its own flag and the canvas groups above it.
 */
#include "engine/ui/Button.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool GroupsAllowInteraction(const Transform* t) {
  for (; t; t = t->parent()) {
    bool stop = false;
    for (auto& c : t->sceneObject()->components()) {
      auto* group = dynamic_cast<CanvasGroup*>(c.get());
      if (!group || !group->enabled() || group->destroyRequested()) continue;
      if (!group->interactable) return false;
      // Noted rather than returned at once, so that another group on the same object can still
      // refuse.
      if (group->ignoreParentGroups) stop = true;
    }
    if (stop) return true;
  }
  return true;
}

bool Button::IsInteractable() const { return interactable && GroupsAllowInteraction(transform()); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
  clicked.Raise();
}

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  Press();
}

void Button::onEnable() { EventSystem::ExpectFor(*this, &noEventSystemWarned_); }

}  // namespace engine
