#pragma once

namespace engine {

class Registry;

// The event system, pointer event data and raycast results as scripts see them.
void RegisterEventTypes(Registry& r);

}  // namespace engine
