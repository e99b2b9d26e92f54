#pragma once

namespace engine {
class Registry;
}

namespace sprout {
// What scripts see of the SDK bridge, its facades and the plugin manager.
void RegisterPlatformTypes(engine::Registry& r);
}  // namespace sprout
