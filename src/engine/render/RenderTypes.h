#pragma once

namespace engine {

class Registry;

// What scripts and templates see of the renderer.
void RegisterRenderTypes(Registry& r);

}  // namespace engine
