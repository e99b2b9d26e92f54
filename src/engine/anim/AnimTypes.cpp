// What scripts and templates see of the keyframe animator.
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animator.h"
#include "engine/reflect/Registry.h"

namespace engine {

// Each doc text belongs to the entry added just before it, so the two must move together.
// Animator::callEvent looks methods up in the global registry by class and name, so a method
// registered this way can also be the target of an animation event.
void RegisterAnimTypes(Registry& r) {
  r.cls<AnimatorController>("Engine.AnimatorController")
      .doc("Layers of named states, each a keyframe clip; a JSON text asset of a bundle.")
      .property("name", &AnimatorController::name)
      .doc("The asset's name.")
      .field("applyRootMotion", &AnimatorController::applyRootMotion)
      .doc("Whether animators playing it run the root-motion step.");
  // Defaults stand for the trailing parameters in order: Play with only a state name searches the
  // layers from the first (-1) and starts at 0, and the two getters read layer 0.
  r.cls<Animator>("Engine.Animator")
      .doc("Plays an animator controller's states on its object and calls its animation events.")
      .base<Component>()
      .field("controller", &Animator::controller)
      .doc("What it plays; each layer starts in its default state.")
      .field("sprites", &Animator::sprites)
      .doc("The sprites that \"sprite\" curves pick by index.")
      .field("speed", &Animator::speed)
      .doc("Playback speed of every layer (1 normal).")
      .field("applyRootMotion", &Animator::applyRootMotion)
      .doc("Run the root-motion step (OnAnimatorMove) every frame.")
      .method("Play", &Animator::Play, Defaults{-1, 0.0f})
      .doc("Starts a state, on a layer (-1: the first that has it), at a point of its clip (0..1).")
      .method("GetCurrentStateName", &Animator::GetCurrentStateName, Defaults{0})
      .doc("The playing state of a layer, \"\" when none.")
      .method("GetNormalizedTime", &Animator::GetNormalizedTime, Defaults{0})
      .doc("Time into the playing state in clip lengths.");
}

}  // namespace engine
