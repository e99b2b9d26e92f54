// Forwards a UI element's pointer up, down, enter, exit and click to the Lua instance.
#pragma once

#include "engine/events/EventSystem.h"
#include "engine/events/PointerHandlers.h"
#include "luahost/LuaComponent.h"

namespace sprout {

class LuaUGUIComponent : public LuaComponent, public engine::PointerUpHandler, public engine::PointerDownHandler, public engine::PointerEnterHandler, public engine::PointerExitHandler, public engine::PointerClickHandler {
 public:
  void OnPointerUp(engine::PointerEventData& data) override { ForwardPointer("OnPointerUp", data); }
  void OnPointerDown(engine::PointerEventData& data) override { ForwardPointer("OnPointerDown", data); }
  void OnPointerEnter(engine::PointerEventData& data) override { ForwardPointer("OnPointerEnter", data); }
  void OnPointerExit(engine::PointerEventData& data) override { ForwardPointer("OnPointerExit", data); }
  void OnPointerClick(engine::PointerEventData& data) override { ForwardPointer("OnPointerClick", data); }

 protected:
  void onEnable() override {
    LuaComponent::onEnable();
    engine::EventSystem::ExpectFor(*this, &noEventSystemWarned_);
  }

 private:
  bool noEventSystemWarned_ = false;
};

}  // namespace sprout
