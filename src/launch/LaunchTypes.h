#pragma once

namespace engine {
class Registry;
}

namespace sprout {
// The launch page manager, the launch controller and the loading page, for scenes and templates.
void RegisterLaunchTypes(engine::Registry& r);
}  // namespace sprout
