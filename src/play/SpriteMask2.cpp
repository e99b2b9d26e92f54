/*
 * Takes the mask's two world corners into the local space of each listed renderer and writes them
 * there as property overrides. One block is refilled for each renderer in turn, and a Render hook
 * repeats the work while the component is enabled.
 */
#include "play/SpriteMask2.h"

#include "engine/Engine.h"
#include "play/SpriteMask.h"

namespace sprout {

void SpriteMask2::UpdateMask() {
  if (maskRenderer.empty()) return;
  if (!_block) _block = std::make_unique<engine::MaterialPropertyBlock>();
  const engine::Transform& mask = *transform();
  const SpriteMask::Corners c = SpriteMask::WorldCorners(mask, maskSize);
  const engine::Vector3 maskAngles = mask.eulerAngles();
  for (const auto& handle : maskRenderer) {
    engine::Renderer* renderer = handle.get();
    if (!renderer || !renderer->sharedMaterial()) continue;
    const engine::Transform& own = *renderer->transform();
    const engine::Vector3 a = own.InverseTransformPoint(c.a), b = own.InverseTransformPoint(c.b);
    m_ClipRect = {a.x, a.y, b.x, b.y};
    // With the mask at 20 degrees and the sprite at 50, both about z, this is 30 and the shader
    // gets -30.
    const float rotation = mask.InverseTransformDirection(own.eulerAngles() - maskAngles).z;
    renderer->GetPropertyBlock(*_block);
    _block->SetFloat("_Rotation", -rotation);
    _block->SetVector("_MaskClip", m_ClipRect);
    renderer->SetPropertyBlock(*_block);
  }
}

// The frame's update runs before the cameras draw, so the rectangles follow what moved this frame.
void SpriteMask2::onEnable() {
  // onEnable waits for started_, so onStart calls it again after the first update.
  if (started_ && !frameHook_)
    frameHook_ = engine::Engine::Require().AddFrameHook(engine::FramePhase::Render, [this] {
      if (updateAlways) UpdateMask();
    });
}

void SpriteMask2::onStart() {
  started_ = true;
  UpdateMask();
  onEnable();
}

void SpriteMask2::onDisable() {
  if (frameHook_)
    if (auto* engine = engine::Engine::Current()) engine->RemoveFrameHook(frameHook_);
  frameHook_ = 0;
}

}  // namespace sprout
