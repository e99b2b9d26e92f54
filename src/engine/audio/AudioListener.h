// The ears of the scene. Its static volume is the master volume of all sound; it lives in the
// engine's audio system, so it starts at 1 with every engine.
#pragma once

#include "engine/scene/Component.h"

namespace engine {

// The ears of the scene: its static volume is the master volume of all sound.
class AudioListener : public Component {
 public:
  static float volume();
  static void setVolume(float volume);  // clamped to 0..1

 protected:
  bool wantsFrameHooks() const override { return false; }
};

}  // namespace engine
