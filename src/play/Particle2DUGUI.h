// Shows a 2D particle emitter inside a UI canvas: a graphic whose own geometry is empty and whose
// canvas renderer draws the emitter's mesh with the graphic's material, clipped by the masks
// above it like any other graphic.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/ui/MaskableGraphic.h"
#include "play/Particle2D.h"

namespace sprout {

class Particle2DUGUI : public engine::MaskableGraphic {
 public:
  float speedScale = 1;
  bool playOnAwake = true;
  float delayPlay = 0;
  bool prewarm = false;
  bool autoRemove = false;
  SimulationSpace simulationSpace = SimulationSpace::World;
  // Kept for scripts; the graphic does not read it.
  bool rectTransAutosize = true;
  engine::Value effectConfig;
  std::shared_ptr<Particle2DConfig> configValues;

  void Play();
  void Stop(bool clear);
  void Rebuild(engine::CanvasUpdate stage) override;
  void UpdateParticles();
  void ResetParticle();

  const std::shared_ptr<Particle2D>& Emitter() const { return emitter_; }
  std::shared_ptr<engine::Texture> mainTexture() const override;
  // Either kind of texture, as scripts take them.
  engine::Value mainTextureValue() const;

  std::string typeName() const override { return "PimoParticle2D.Particle2DUGUI"; }

 protected:
  void onStart() override;
  void onLateUpdate() override;
  void onDestroy() override;
  bool wantsFrameHooks() const override { return true; }
  void OnPopulateMesh(engine::VertexHelper& vh) override { vh.Clear(); }

 private:
  void Init();

  std::shared_ptr<Particle2D> emitter_;
  float delayLeft_ = -1;
  std::int64_t advancedFrame_ = -1;
};

}  // namespace sprout
