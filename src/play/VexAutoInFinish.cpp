/*
 * Places an item at a random point over a bowl, then lets it fall and applies its layer, scale and
 * animator state.
 */
#include "play/VexAutoInFinish.h"

#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/render/LayerMask.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace sprout {

VexAutoInFinish::VexAutoInFinish() : rng_(std::random_device{}()) {}

float VexAutoInFinish::between(float lo, float hi) {
  // Swapped so that a negative width still gives a valid range.
  if (hi < lo) std::swap(lo, hi);
  // Both ends included.
  std::uniform_real_distribution<float> pick(lo, std::nextafter(hi, std::numeric_limits<float>::infinity()));
  return std::min(pick(rng_), hi);
}

void VexAutoInFinish::FinishInToBowl(engine::Transform* parent) {
  auto* t = transform();
  t->SetParent(parent);
  // Local to the bowl: middle 0 and width 0.5 give x from -0.5 to 0.5.
  t->localPosition = {between(_bowlMid_x - _bowlW_x, _bowlMid_x + _bowlW_x), _bowlH_y,
                      between(_bowlMid_z - _bowlW_z, _bowlMid_z + _bowlW_z)};
  if (auto* body = sceneObject()->GetComponent<engine::Rigidbody>()) {
    body->setUseGravity(true);
    body->setIsKinematic(false);
  }
  const int layer = engine::LayerMask::NameToLayer("DropItem");
  if (layer >= 0) sceneObject()->layer = layer;
  // Multiplies the present scale, so a second call with 0.5 leaves a quarter.
  t->localScale = t->localScale * _Scale;
  if (auto* animator = sceneObject()->GetComponent<engine::Animator>()) animator->Play(_AnimatorName);
}

}  // namespace sprout
