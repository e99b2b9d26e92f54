#pragma once

namespace engine {
class Registry;
}

namespace sprout {

// What scripts and templates see of the application shell: the launch page manager, the launch
// controller, the loading page and the global and module managers.
void RegisterShellTypes(engine::Registry& r);

}  // namespace sprout
