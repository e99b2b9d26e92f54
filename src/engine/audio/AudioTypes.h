#pragma once

namespace engine {
class Registry;
// Clips, sources and the listener, for scripts and templates.
void RegisterAudioTypes(Registry& r);
}  // namespace engine
