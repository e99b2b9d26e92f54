#pragma once

namespace engine {
class Registry;
// Registers the runtime's own script-visible classes under the "Engine" namespace.
void RegisterEngineTypes(Registry& r);
}  // namespace engine
