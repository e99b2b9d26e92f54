// Shows a 2D particle emitter in the scene: the emitter's mesh in the object's mesh filter, drawn
// by its mesh renderer with the component's material, advanced after every frame's updates.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "play/Particle2D.h"

namespace engine {
class MeshFilter;
class MeshRenderer;
}  // namespace engine

namespace sprout {

class Particle2DSystem : public engine::Component {
 public:
  engine::Color color = engine::Color::white;
  std::string m_SortingLayerName = "Default";
  int m_SortingOrder = 0;
  float speedScale = 1;
  bool playOnAwake = true;
  float delayPlay = 0;
  bool prewarm = false;
  bool autoRemove = false;
  SimulationSpace simulationSpace = SimulationSpace::World;
  std::shared_ptr<Particle2DConfig> configValues;
  std::shared_ptr<engine::Material> m_Material;
  // Kept for scripts; the component does not read it.
  engine::Value effectConfig;

  void Play();
  void Stop(bool clear);
  void UpdateParticles();
  void ResetParticle();

  const std::shared_ptr<Particle2D>& Emitter() const { return emitter_; }
  std::shared_ptr<engine::Texture> mainTexture() const;
  // Either kind of texture, as scripts take them.
  engine::Value mainTextureValue() const;
  const std::shared_ptr<engine::Material>& material() const { return m_Material; }
  void setMaterial(std::shared_ptr<engine::Material> material);
  const std::string& sortingLayerName() const { return m_SortingLayerName; }
  void setSortingLayerName(std::string name);
  int sortingOrder() const { return m_SortingOrder; }
  void setSortingOrder(int order);
  // Added to the object when missing.
  engine::MeshFilter* meshFilter();
  engine::MeshRenderer* meshRenderer();

  std::string typeName() const override { return "PimoParticle2D.Particle2DSystem"; }

 protected:
  void onStart() override;
  void onLateUpdate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void Init();

  std::shared_ptr<Particle2D> emitter_;
  float delayLeft_ = -1;
};

}  // namespace sprout
