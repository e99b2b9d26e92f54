/*
 * Forwards the master volume to the current engine's audio system; without one, reads give 1, and
 * without an engine, writes are dropped.
 */
#include "engine/audio/AudioListener.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

float AudioListener::volume() {
  Engine* engine = Engine::Current();
  AudioSystem* audio = engine ? engine->audioIfStarted() : nullptr;
  return audio ? audio->masterVolume() : 1.0f;
}

void AudioListener::setVolume(float volume) {
  if (Engine* engine = Engine::Current()) engine->audio().SetMasterVolume(volume);
}

}  // namespace engine
