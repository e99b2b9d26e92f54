// Focus and pause reach every LuaComponent in one call into Lua: the components' hooks only
// gather them, and once the engine has told every component, one JIT-compiled loop calls each
// instance's method in hook order, instead of one crossing into Lua per instance.
#pragma once

#include <vector>

#include "engine/core/Application.h"
#include "engine/scene/Handle.h"

namespace sprout {

class LuaComponent;

class LuaBroadcast {
 public:
  explicit LuaBroadcast(engine::Application& application);
  ~LuaBroadcast();
  LuaBroadcast(const LuaBroadcast&) = delete;
  LuaBroadcast& operator=(const LuaBroadcast&) = delete;

  // From a component's focus or pause hook: its method is called when the event is delivered.
  void Gather(LuaComponent& component);

 private:
  void deliver(const char* method, bool value);

  engine::Application& application_;
  int focusToken_ = 0;
  int pauseToken_ = 0;
  std::vector<engine::Handle<LuaComponent>> gathered_;
};

}  // namespace sprout
