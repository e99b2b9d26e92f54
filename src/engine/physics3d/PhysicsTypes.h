#pragma once

namespace engine {
class Registry;
// Registers the 3D physics classes, ray casts and records for scripts and templates.
void RegisterPhysicsTypes(Registry& r);
}  // namespace engine
