/*
 * Turns the mask's local rectangle into two world corners and writes them to the listed materials.
 * UpdateMask runs once at start, then from a Render hook held between enable and disable. An
 * unrotated, unscaled mask at (2, 3) with maskSize (0, 0, 1, 1) writes (2, 3, 3, 4).
 */
#include "play/SpriteMask.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"

namespace sprout {

namespace {
constexpr float kSmallestSide = 0.0001f;
}

SpriteMask::Corners SpriteMask::WorldCorners(const engine::Transform& object, engine::Rect& maskSize) {
  maskSize.width = std::max(maskSize.width, kSmallestSide);
  maskSize.height = std::max(maskSize.height, kSmallestSide);
  return {object.TransformPoint({maskSize.x, maskSize.y, 0}),
          object.TransformPoint({maskSize.x + maskSize.width, maskSize.y + maskSize.height, 0})};
}

void SpriteMask::UpdateMask() {
  if (maskMaterials.empty()) return;
  const Corners c = WorldCorners(*transform(), maskSize);
  m_ClipRect = {c.a.x, c.a.y, c.b.x, c.b.y};
  for (const auto& material : maskMaterials) {
    if (!material) continue;
    material->SetFloat("_MaskType", static_cast<float>(maskType));
    material->SetVector("_MaskClip", m_ClipRect);
  }
}

// The frame's update runs before the cameras draw, so the rectangle follows what moved this frame.
void SpriteMask::onEnable() {
  // Does nothing until onStart has set started_ and calls it again; the frameHook_ test prevents a
  // second hook.
  if (started_ && !frameHook_)
    frameHook_ = engine::Engine::Require().AddFrameHook(engine::FramePhase::Render, [this] {
      if (updateAlways) UpdateMask();
    });
}

void SpriteMask::onStart() {
  started_ = true;
  UpdateMask();
  onEnable();
}

void SpriteMask::onDisable() {
  if (frameHook_)
    if (auto* engine = engine::Engine::Current()) engine->RemoveFrameHook(frameHook_);
  // Cleared even without an engine, so that a later onEnable can add a new hook.
  frameHook_ = 0;
}

}  // namespace sprout
