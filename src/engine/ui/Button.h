// A clickable UI element: a primary-button click while it and the canvas groups above it are
// interactable invokes onClick (persistent listeners from the template, then code's) and raises
// `clicked` for scripts.
#pragma once

#include "engine/core/Event.h"
#include "engine/events/EventSystem.h"
#include "engine/events/PointerHandlers.h"
#include "engine/scene/Component.h"
#include "engine/ui/SceneEvent.h"

namespace engine {

class Button : public Component, public PointerClickHandler {
 public:
  bool interactable = true;
  SceneEvent onClick;
  Event<> clicked;

  // Its own flag and every canvas group above it.
  bool IsInteractable() const;
  // What a click does, for code and scripts that press it themselves.
  void Press();
  void OnPointerClick(PointerEventData& data) override;

  std::string typeName() const override { return "Button"; }

 protected:
  void onEnable() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  bool noEventSystemWarned_ = false;
};

// Whether the canvas groups at and above `t` let their subtree take input.
bool GroupsAllowInteraction(const class Transform* t);

}  // namespace engine
