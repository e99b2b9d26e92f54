#pragma once

namespace engine {
class Registry;
}

namespace sprout {

// What scripts and templates see of the application shell.
void RegisterShellTypes(engine::Registry& r);

}  // namespace sprout
