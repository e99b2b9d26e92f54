// Plays an animator controller on its object: per layer one state at a time, its clip's curves
// written to the object and its children each frame, its events calling named methods of the
// object's components, then the IK pass of each layer that asks for it and the root-motion step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

namespace engine {

class Animator : public Component {
 public:
  std::shared_ptr<AnimatorController> controller;
  std::vector<std::shared_ptr<Sprite>> sprites;  // what "sprite" curves index
  float speed = 1;
  // Also on when the controller asks for root motion.
  bool applyRootMotion = false;

  // Starts `state` on `layer` (-1: the first layer that has it) at a point of its clip (0..1).
  // An unknown state is an error line and changes nothing.
  void Play(const std::string& state, int layer = -1, float normalizedTime = 0);
  // The playing state's name on a layer, empty when none.
  std::string GetCurrentStateName(int layer = 0) const;
  // Time into the playing state in clip lengths (1.5: halfway through the second loop).
  float GetNormalizedTime(int layer = 0) const;
  // One step of `seconds` (also negative speeds play backwards).
  void Advance(float seconds);

 protected:
  void onEnable() override;
  void onUpdate() override;

 private:
  struct LayerPlay {
    const AnimatorState* state = nullptr;
    float time = 0;
  };

  void syncLayers();
  void sample(const AnimationClip& clip, float time);
  void fireEvents(const AnimationClip& clip, float from, float to);
  void callEvent(const AnimationEvent& event);

  std::shared_ptr<AnimatorController> playing_;  // the controller `plays_` points into
  std::vector<LayerPlay> plays_;
};

}  // namespace engine
