// The binder's own Lua code: value types with their operators (run when classes are bound), and
// the per-frame events and frame-stepped coroutines (run when the state starts).
#pragma once

namespace luabind {

extern const char* const kValueTypesScript;
extern const char* const kStartScript;

}  // namespace luabind
