#pragma once

namespace engine {
class Registry;
// Registers the 2D physics classes, queries and records for scripts and templates.
void RegisterPhysics2DTypes(Registry& r);
}  // namespace engine
