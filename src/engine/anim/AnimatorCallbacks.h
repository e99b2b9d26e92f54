// Animator events a component can receive: derive from AnimatorCallbacks beside Component. They
// go to the components on the animator's object, once per frame after the animator sampled.
#pragma once

namespace engine {

class AnimatorCallbacks {
 public:
  virtual ~AnimatorCallbacks() = default;
  // The inverse-kinematics pass of a layer that asks for one.
  virtual void onAnimatorIK(int /*layerIndex*/) {}
  // The root-motion step: a receiver moves the object itself.
  virtual void onAnimatorMove() {}
};

}  // namespace engine
