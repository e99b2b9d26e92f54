#pragma once

namespace engine {
class Registry;
}

namespace sprout {

// What scripts and templates see of the configuration: Config, AppConst, LuaConst, AssetsRef.
void RegisterConfigTypes(engine::Registry& r);

}  // namespace sprout
