#pragma once

namespace engine {
class Registry;
}

namespace sprout {

// What scripts and scenes see of the tube drawing: PimoTube.TubeRenderer, PimoTube.TubeDraw and
// PimoTube.TubeDrawDrop.
void RegisterTubeTypes(engine::Registry& r);

}  // namespace sprout
