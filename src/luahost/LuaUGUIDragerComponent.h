// Forwards a UI element's begin drag, drag and end drag to the Lua instance.
#pragma once

#include "engine/events/EventSystem.h"
#include "engine/events/PointerHandlers.h"
#include "luahost/LuaComponent.h"

namespace sprout {

class LuaUGUIDragerComponent : public LuaComponent, public engine::BeginDragHandler, public engine::DragHandler, public engine::EndDragHandler {
 public:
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
