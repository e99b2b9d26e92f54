/*
 * Answers pointer queries by looking up the running engine's InputState on each call, so nothing
 * is cached here. When no engine runs, the read queries fall back to fixed defaults.
 */
#include "engine/input/Input.h"

#include <fmt/format.h>

#include "engine/input/InputState.h"
#include "engine/reflect/Convert.h"
#include "engine/scene/Runtime.h"

namespace engine {

InputState* Input::state() {
  Runtime* engine = Runtime::Current();
  return engine ? &engine->Service<InputState>() : nullptr;
}

Vector3 Input::mousePosition() {
  InputState* s = state();
  return s ? s->mousePosition() : Vector3{};
}

bool Input::GetMouseButton(int button) {
  InputState* s = state();
  return s && s->GetMouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
  InputState* s = state();
  return s && s->GetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
  InputState* s = state();
  return s && s->GetMouseButtonUp(button);
}

Vector2 Input::mouseScrollDelta() {
  InputState* s = state();
  return s ? s->mouseScrollDelta() : Vector2{};
}

int Input::touchCount() {
  InputState* s = state();
  return s ? s->touchCount() : 0;
}

Touch Input::GetTouch(int index) {
  // With no engine the count is 0, so every index throws and the unchecked state() below is
  // reached only when a state exists. With two touches, 0 and 1 pass and 2 throws.
  int count = touchCount();
  if (index < 0 || index >= count)
    throw ArgumentError(fmt::format("touch index {} is out of range ({} touches)", index, count));
  return state()->touches()[static_cast<std::size_t>(index)];
}

bool Input::multiTouchEnabled() {
  Runtime* engine = Runtime::Current();
  // Multi-touch reads as on when there is no engine to ask.
  return !engine || engine->application().multiTouchEnabled;
}

void Input::setMultiTouchEnabled(bool enabled) {
  Runtime::Require().application().multiTouchEnabled = enabled;
}

bool Input::touchSupported() {
  Runtime* engine = Runtime::Current();
  // Off mobile platforms the answer can turn from false to true during a run, once touchSeen() is
  // set.
  return engine && (engine->application().isMobilePlatform() || engine->Service<InputState>().touchSeen());
}

}  // namespace engine
