#pragma once

#include "engine/reflect/Registry.h"

namespace luabind {

// What the binder adds to the runtime's classes for scripts: components by type name and the
// application's quit request.
void RegisterLuaBindTypes(engine::Registry& registry);

}  // namespace luabind
