// A 2D particle emitter simulated on the CPU: a pool of particles recycled by swapping with the
// last live one, and one mesh of a quad per slot whose positions and colours are rewritten in
// place every step. The hosting component (scene or UI) draws the mesh and advances the emitter.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Handle.h"
#include "play/Particle2DConfig.h"

namespace engine {
class Transform;
}

namespace sprout {

// Where particles live: world leaves them behind when the object moves, self carries them along.
enum class SimulationSpace { World = 0, Self = 1 };

struct ParticleVO {
  float x = 0;
  float y = 0;
  float scale = 0;
  float rotation = 0;
  engine::Color color{0, 0, 0, 0};
  float currentTime = 0;
  float totalTime = 0;
};

struct PDParticle : ParticleVO {
  engine::Color colorArgb{0, 0, 0, 0};
  engine::Color colorArgbDelta{0, 0, 0, 0};
  float startX = 0;
  float startY = 0;
  float velocityX = 0;
  float velocityY = 0;
  float radialAcceleration = 0;
  float tangentialAcceleration = 0;
  float emitRadius = 0;
  float emitRadiusDelta = 0;
  float emitRotation = 0;
  float emitRotationDelta = 0;
  float rotationDelta = 0;
  float scaleDelta = 0;
};

class Particle2D : public engine::Asset {
 public:
  static constexpr int MAX_NUM_PARTICLES = 16383;
  // Emission time of an emitter that never stops.
  static constexpr float kForever = std::numeric_limits<float>::max();

  Particle2D();
  ~Particle2D() override;

  float emissionRate = 10;
  float emissionTime = 0;
  float emitterX = 0;
  float emitterY = 0;
  engine::Color color = engine::Color::white;
  std::shared_ptr<engine::Material> material;
  SimulationSpace simulationSpace = SimulationSpace::World;
  std::function<void()> OnComplete;

  void Init(engine::Transform* trans, bool isPlayOnAwake);
  void SetParticle2DConfigVO(std::shared_ptr<Particle2DConfig> config, bool prewarm);
  // A duration that is not a number plays for the settings' time (or without end when they loop).
  void Play(float duration = std::numeric_limits<float>::quiet_NaN());
  void Stop(bool clearParticles);
  void Populate(int count);
  void Clear();
  void UpdateUV();
  void AdvanceTime(float passedTime);
  void Destroy();

  // Random numbers come from the emitter's own generator, so a seed repeats a run exactly.
  void Seed(std::uint32_t seed) { rng_.seed(seed); }

  bool isEmitting() const { return emissionTime > 0 && emissionRate > 0; }
  int numParticles() const { return m_NumParticles; }
  int capacity() const { return m_Capacity; }
  void setCapacity(int capacity);
  const std::shared_ptr<engine::Mesh>& mesh() const { return m_Mesh; }
  const std::shared_ptr<Particle2DConfig>& config() const { return m_particleConfigVO; }
  bool isOver() const { return m_isOver; }
  bool isPlaying() const { return m_IsPlayed; }
  float textureWidth() const;
  float textureHeight() const;
  const engine::Bounds& bounds() const { return m_bounds; }
  const std::vector<PDParticle>& particles() const { return m_Particles; }
  // The mesh's arrays (empty before the mesh is built).
  std::vector<engine::Vector3> vertices() const;
  std::vector<engine::Vector2> uvs() const;
  std::vector<engine::Color> colors() const;

 protected:
  virtual void InitParticle(PDParticle& p);
  virtual void AdvanceParticle(PDParticle& p, float passedTime);

 private:
  float Random01() { return static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f); }
  float Vary(float base, float variance) { return base + variance * (2 * Random01() - 1); }
  bool WorldCorrected() const;
  engine::Vector2 LocalOfWorldOrigin() const;
  void RebuildMesh();
  void ComputeCellUv();
  void CollapseSlot(int slot);
  void DrawParticles();
  void Emit(float passedTime);
  void Complete();

  std::shared_ptr<engine::Mesh> m_Mesh;
  std::vector<int> m_Triangles;
  engine::Vector2 m_CellUv[4];
  std::vector<PDParticle> m_Particles;
  float m_FrameTime = 0;
  int m_NumParticles = 0;
  int m_Capacity = 100;
  engine::Bounds m_bounds;
  std::shared_ptr<Particle2DConfig> m_particleConfigVO;
  engine::Handle<engine::Transform> m_transform;
  bool m_isOver = false;
  bool m_IsPlayed = false;
  std::mt19937 rng_{std::random_device{}()};
};

}  // namespace sprout
