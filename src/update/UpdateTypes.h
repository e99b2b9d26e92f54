#pragma once

namespace engine {
class Registry;
}

namespace sprout {

// What scripts see of the content installer and updater.
void RegisterUpdateTypes(engine::Registry& r);

}  // namespace sprout
