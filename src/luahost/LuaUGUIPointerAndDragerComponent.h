// Forwards a UI element's pointer and drag events (all eight) to the Lua instance.
#pragma once

#include "engine/events/EventSystem.h"
#include "engine/events/PointerHandlers.h"
#include "luahost/LuaComponent.h"

namespace sprout {

class LuaUGUIPointerAndDragerComponent : public LuaComponent, public engine::PointerUpHandler, public engine::PointerDownHandler, public engine::PointerEnterHandler, public engine::PointerExitHandler, public engine::PointerClickHandler, public engine::BeginDragHandler, public engine::DragHandler, public engine::EndDragHandler {
 public:
  void OnPointerUp(engine::PointerEventData& data) override { ForwardPointer("OnPointerUp", data); }
  void OnPointerDown(engine::PointerEventData& data) override { ForwardPointer("OnPointerDown", data); }
  void OnPointerEnter(engine::PointerEventData& data) override { ForwardPointer("OnPointerEnter", data); }
  void OnPointerExit(engine::PointerEventData& data) override { ForwardPointer("OnPointerExit", data); }
  void OnPointerClick(engine::PointerEventData& data) override { ForwardPointer("OnPointerClick", data); }
  void OnBeginDrag(engine::PointerEventData& data) override { ForwardPointer("OnBeginDrag", data); }
  void OnDrag(engine::PointerEventData& data) override { ForwardPointer("OnDrag", data); }
  void OnEndDrag(engine::PointerEventData& data) override { ForwardPointer("OnEndDrag", data); }

 protected:
  void onEnable() override {
    LuaComponent::onEnable();
    engine::EventSystem::ExpectFor(*this, &noEventSystemWarned_);
  }

 private:
  bool noEventSystemWarned_ = false;
};

}  // namespace sprout
