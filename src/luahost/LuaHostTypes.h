#pragma once

#include "engine/reflect/Registry.h"

namespace sprout {

// What scripts see of the Lua host.
void RegisterLuaHostTypes(engine::Registry& registry);

}  // namespace sprout
