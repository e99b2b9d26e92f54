#pragma once

namespace engine {
class Registry;
}

namespace sprout {
// AudioManager and PimoAudioController, for scripts and templates.
void RegisterAudioTypes(engine::Registry& r);
}  // namespace sprout
