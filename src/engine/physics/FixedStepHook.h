// A world steps on the fixed step of the engine it was made under, while it exists. The hook is
// only taken off that engine while it is still the current one: a world outliving its engine must
// not reach into another.
#pragma once

#include <functional>

#include "engine/scene/Runtime.h"

namespace engine {

class FixedStepHook {
 public:
  void attach(std::function<void(float dt)> step) {
    engine_ = Runtime::Current();
    if (!engine_) return;
    Runtime* engine = engine_;
    hook_ = engine_->AddFrameHook(FramePhase::FixedStep, [engine, step = std::move(step)] {
      step(static_cast<float>(engine->time().fixedDeltaTime));
    });
  }

  void detach() {
    if (engine_ && Runtime::Current() == engine_) engine_->RemoveFrameHook(hook_);
    engine_ = nullptr;
  }

 private:
  Runtime* engine_ = nullptr;
  int hook_ = 0;
};

}  // namespace engine
