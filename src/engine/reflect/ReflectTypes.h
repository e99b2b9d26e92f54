#pragma once

namespace engine {

class Registry;
// Engine.Gradient, Engine.GradientMode.
void RegisterReflectTypes(Registry& r);

}  // namespace engine
