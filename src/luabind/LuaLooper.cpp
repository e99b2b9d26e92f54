/*
 * Passes the engine's frame callbacks on to the functions of the Lua table Engine.Looper. SetState
 * looks these up once and keeps them; each callback then checks that the state is still open
 * before calling. The state is held weakly, so the looper does not keep it alive.
 */
#include "luabind/LuaLooper.h"

#include "engine/Engine.h"

namespace luabind {

LuaLooper::~LuaLooper() { removeHook(); }

void LuaLooper::SetState(const std::shared_ptr<LuaState>& state) {
  state_ = state;
  if (!state || !state->isOpen()) return;
  // The start-up scripts must have run before the lookups below, since they create Engine.Looper.
  if (!state->started()) state->Start();
  update_ = state->GetFunction("Engine.Looper.Update");
  late_ = state->GetFunction("Engine.Looper.LateUpdate");
  fixed_ = state->GetFunction("Engine.Looper.FixedUpdate");
  endOfFrame_ = state->GetFunction("Engine.Looper.EndOfFrame");
  // A second SetState keeps the existing hook, so the end of frame is not signalled twice.
  if (!hook_)
    if (auto* engine = engine::Engine::Current())
      hook_ = engine->AddFrameHook(engine::FramePhase::EndOfFrame, [this] { endOfFrame(); });
}

bool LuaLooper::live() const {
  auto state = state_.lock();
  return state && state->isOpen();
}

void LuaLooper::onUpdate() {
  if (!live() || !update_) return;
  auto& t = engine::Engine::Require().time();
  // The order must match the Lua parameters dt, udt, time, frame.
  update_->Call({t.deltaTime, t.unscaledDeltaTime, t.time, t.frameCount});
}

void LuaLooper::onLateUpdate() {
  if (!live()) return;
  if (late_) late_->Call({});
  // Runs even when there is no late function.
  if (auto state = state_.lock()) lua_gc(state->L(), LUA_GCSTEP, 0);
}

void LuaLooper::onFixedUpdate() {
  if (!live() || !fixed_) return;
  fixed_->Call({engine::Engine::Require().time().fixedDeltaTime});
}

void LuaLooper::endOfFrame() {
  // The hook fires regardless of the component's state, so a disabled looper has to be filtered
  // out here.
  if (!live() || !endOfFrame_ || !isActiveAndEnabled()) return;
  endOfFrame_->Call({});
}

void LuaLooper::onDestroy() { removeHook(); }

// The hook captures this and must go before the object does. Clearing hook_ makes the second call,
// from the destructor after onDestroy, do nothing.
void LuaLooper::removeHook() {
  if (!hook_) return;
  if (auto* engine = engine::Engine::Current()) engine->RemoveFrameHook(hook_);
  hook_ = 0;
}

}  // namespace luabind
