// Drives the Lua side of the frame loop: the per-frame event (scaled and unscaled frame time),
// the late event, the fixed-step event and the end of frame, which also step the frame-stepped
// coroutines. After the late event it advances the collector a step so dead handles go early.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "luabind/LuaState.h"

namespace luabind {

class LuaLooper : public engine::Component {
 public:
  ~LuaLooper() override;
  // Starts the state's start-up scripts if needed; a closed state makes the looper idle.
  void SetState(const std::shared_ptr<LuaState>& state);

 protected:
  void onUpdate() override;
  void onLateUpdate() override;
  void onFixedUpdate() override;
  void onDestroy() override;

 private:
  bool live() const;
  void endOfFrame();
  void removeHook();

  std::weak_ptr<LuaState> state_;
  std::shared_ptr<LuaFunction> update_, late_, fixed_, endOfFrame_;
  int hook_ = 0;
};

}  // namespace luabind
