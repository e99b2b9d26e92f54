// Forwards a UI element's begin drag, drag and end drag to the Lua instance.
#pragma once

#include "engine/events/PointerHandlers.h"
#include "luahost/LuaComponent.h"

namespace sprout {

class LuaUGUIDragerComponent : public LuaComponent, public engine::BeginDragHandler, public engine::DragHandler, public engine::EndDragHandler {
 public:
  void OnBeginDrag(engine::PointerEventData& data) override { ForwardPointer("OnBeginDrag", data); }
  void OnDrag(engine::PointerEventData& data) override { ForwardPointer("OnDrag", data); }
  void OnEndDrag(engine::PointerEventData& data) override { ForwardPointer("OnEndDrag", data); }
};

}  // namespace sprout
