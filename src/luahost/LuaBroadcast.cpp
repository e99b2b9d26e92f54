/*
 * Collects components during the engine's focus or pause hooks and calls their Lua methods
 * together when the matching delivered signal fires. Both events share one list, which each
 * delivery empties.
 */
#include "luahost/LuaBroadcast.h"

#include "luabind/LuaTraceback.h"
#include "luahost/LuaComponent.h"

namespace sprout {

// The handlers capture `this`, so the destructor has to unsubscribe both.
LuaBroadcast::LuaBroadcast(engine::Application& application) : application_(application) {
  focusToken_ = application_.focusDelivered.Subscribe([this](bool focus) { deliver("OnApplicationFocus", focus); });
  pauseToken_ = application_.pauseDelivered.Subscribe([this](bool paused) { deliver("OnApplicationPause", paused); });
}

LuaBroadcast::~LuaBroadcast() {
  application_.focusDelivered.Unsubscribe(focusToken_);
  application_.pauseDelivered.Unsubscribe(pauseToken_);
}

// Duplicates are not filtered out: a component gathered twice before a delivery is called twice.
void LuaBroadcast::Gather(LuaComponent& component) { gathered_.emplace_back(&component); }

void LuaBroadcast::deliver(const char* method, bool value) {
  std::vector<engine::Handle<LuaComponent>> gathered;
  // Emptied before any Lua runs, so whatever a handler causes to be gathered waits for the next
  // delivery.
  gathered.swap(gathered_);
  // Only read while the call's list of instances is made, before any Lua runs: the list then holds
  // the instances, whatever a handler destroys.
  std::vector<const luabind::LuaTable*> tables;
  tables.reserve(gathered.size());
  for (const auto& handle : gathered)
    if (LuaComponent* component = handle.get(); component && component->luaTable())
      tables.push_back(component->luaTable().get());
  const engine::Value argument(value);
  auto failed = [](const std::string& error) { luabind::RaiseLuaError(error); };
  if (engine::Status called = luabind::LuaTable::CallMethodOnEach(tables, method, &argument, 1, failed); !called)
    luabind::RaiseLuaError(called.error());
}

}  // namespace sprout
