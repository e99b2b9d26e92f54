#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Asks the engine to quit after a number of frames; scenes of headless runs use it to end.
class QuitAfterFrames : public Component {
 public:
  int frames = 60;

 protected:
  void onUpdate() override;

 private:
  int seen_ = 0;
};

}  // namespace engine
