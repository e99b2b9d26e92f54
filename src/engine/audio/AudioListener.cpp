/*
 * Forwards the master volume to the current engine's audio system; the getter only looks for one
 * and gives 1 without it.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/Runtime.h"

namespace engine {

float AudioListener::volume() {
  Runtime* engine = Runtime::Current();
  AudioSystem* audio = engine ? engine->FindService<AudioSystem>() : nullptr;
  return audio ? audio->masterVolume() : 1.0f;
}

void AudioListener::setVolume(float volume) {
  if (Runtime* engine = Runtime::Current()) engine->Service<AudioSystem>().SetMasterVolume(volume);
}

}  // namespace engine
