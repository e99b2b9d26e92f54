#pragma once

#include <string>

#include "engine/reflect/Registry.h"

namespace luabind {

// The script API reference (Markdown): the binding rules, then every bound class and enum of
// the registry. docs/LUA_API.md is this text, so the reference cannot drift from the bindings.
std::string GenerateLuaApi(const engine::Registry& registry);

}  // namespace luabind
