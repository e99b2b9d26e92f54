#pragma once

namespace engine {

class Registry;

// Engine.Input, Engine.Touch and Engine.TouchPhase.
void RegisterInputTypes(Registry& r);

}  // namespace engine
