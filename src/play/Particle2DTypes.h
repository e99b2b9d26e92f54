#pragma once

namespace engine {
class Registry;
}

namespace sprout {

// What scripts see of the 2D particles: PimoParticle2D.Particle2D (the emitter),
// Particle2DConfig (its settings), Particle2DSystem (in a scene) and Particle2DUGUI (in a canvas).
void RegisterParticle2DTypes(engine::Registry& r);

}  // namespace sprout
