/*
 * Simulates a pool of 2D particles and writes them as quads into one dynamic mesh. Init creates
 * the mesh and must come before SetParticle2DConfigVO, which sizes the pool and the mesh arrays
 * together. AdvanceTime then drives each step: it moves or retires the particles, emits new ones
 * and has DrawParticles rewrite the quads. Live particles fill slots 0 to m_NumParticles - 1, and
 * slot k owns vertices 4k to 4k + 3. emissionTime says how long births go on; at 0 the remaining
 * particles live out their lives, after which OnComplete is called.
 */
#include "play/Particle2D.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/math/Color32.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Transform.h"

namespace sprout {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

// Each quad lies slightly in front of or behind its neighbour by slot: slot 100 gets z = -400 *
// 0.00001 = -0.004. Later writes change just x and y, so this survives.
constexpr float kDepthPerVertex = 0.00001f;

// The vertex colour format is 8-bit; the mesh keeps floats, so the quantised value is stored.
Color Quantised(Color c) { return engine::Color32::FromColor(c).ToColor(); }

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

Particle2D::Particle2D() = default;
Particle2D::~Particle2D() = default;

void Particle2D::Init(engine::Transform* trans, bool isPlayOnAwake) {
  m_transform = trans;
  m_Mesh = std::make_shared<engine::Mesh>("Particle2D");
  m_Mesh->hideFlags = engine::HideFlags::DontSave;
  m_Mesh->MarkDynamic();
  m_FrameTime = 0;
  emitterX = 0;
  emitterY = 0;
  if (isPlayOnAwake) {
    emissionTime = kForever;
    m_IsPlayed = true;
  }
  emissionRate = 10;
  Vector3 at = trans ? trans->position() : Vector3{};
  // Made very wide so that it need not be fitted to the particles; DrawParticles only moves its
  // centre along with the transform.
  m_bounds = engine::Bounds::FromCenterSize(at, {10000, 10000, 0.1f});
}

// A null config is replaced by a default one. The config is shared, so later edits to it affect
// particles already alive. Setting emissionTime here starts the emission even without a call to
// Play.
void Particle2D::SetParticle2DConfigVO(std::shared_ptr<Particle2DConfig> config, bool prewarm) {
  if (!config) config = std::make_shared<Particle2DConfig>();
  m_particleConfigVO = std::move(config);
  const Particle2DConfig& c = *m_particleConfigVO;
  emissionTime = c.isLooop ? kForever : c.defaultDuration;
  setCapacity(c.maxParticles);
  // Matches births to deaths: 100 slots and a life of 2 seconds give 50 births a second, which
  // just keeps the pool full. A lifespan of 0 leaves the rate as it was.
  if (c.lifespan > 0) emissionRate = static_cast<float>(m_Capacity) / c.lifespan;
  // One step of a whole lifetime is enough, because Emit gives every birth its own age within the
  // step.
  if (prewarm && c.isLooop && engine::Engine::Current())
    AdvanceTime(std::max(Vary(c.lifespan, c.lifespanVariance), 0.0f));
}

void Particle2D::setCapacity(int capacity) {
  m_Capacity = std::clamp(capacity, 0, MAX_NUM_PARTICLES);
  // Overwrites every slot, so changing the capacity discards the state of the particles in flight.
  m_Particles.assign(static_cast<size_t>(m_Capacity), PDParticle{});
  // The pool is new, so no slot can stay live beyond it.
  m_NumParticles = std::min(m_NumParticles, m_Capacity);
  RebuildMesh();
  if (m_particleConfigVO && m_particleConfigVO->lifespan > 0)
    emissionRate = static_cast<float>(m_Capacity) / m_particleConfigVO->lifespan;
}

// Allocates the arrays for the whole capacity at once. DrawParticles writes into them by slot
// without checking their size, so pool and mesh have to be resized together.
void Particle2D::RebuildMesh() {
  if (!m_Mesh) return;
  const size_t n = static_cast<size_t>(m_Capacity);
  std::vector<Vector3> vertices(n * 4);
  std::vector<Vector2> uvs(n * 4);
  std::vector<Color> colors(n * 4, Color::white);
  m_Triangles.assign(n * 6, 0);
  ComputeCellUv();
  for (size_t k = 0; k < n; ++k) {
    const float z = -static_cast<float>(4 * k) * kDepthPerVertex;
    for (size_t i = 0; i < 4; ++i) {
      vertices[4 * k + i] = {0, 0, z};
      uvs[4 * k + i] = m_CellUv[i];
    }
    const int v = static_cast<int>(4 * k);
    // Two triangles sharing the edge between corners 0 and 2: slot 1 starts at vertex 4 and gets
    // 6, 5, 4 and 4, 7, 6.
    const int tris[6] = {v + 2, v + 1, v, v, v + 3, v + 2};
    std::copy(std::begin(tris), std::end(tris), m_Triangles.begin() + static_cast<std::ptrdiff_t>(6 * k));
  }
  m_Mesh->SetVertices(std::move(vertices));
  m_Mesh->SetUVs(std::move(uvs));
  m_Mesh->SetTriangles(m_Triangles, 0, false);
  m_Mesh->SetColors(std::move(colors));
}

void Particle2D::ComputeCellUv() {
  const Particle2DConfig* c = m_particleConfigVO.get();
  if (c && c->sprite && c->sprite->texture()) {
    const auto& tex = *c->sprite->texture();
    const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
    const engine::Rect& r = c->sprite->rect();
    // The sprite's rectangle in texels becomes a fraction of its texture: x 128 and width 64 in a
    // 256 texel texture span 0.5 to 0.75.
    m_CellUv[0] = {(r.x + r.width) / tw, (r.y + r.height) / th};
    m_CellUv[1] = {(r.x + r.width) / tw, r.y / th};
    m_CellUv[2] = {r.x / tw, r.y / th};
    m_CellUv[3] = {r.x / tw, (r.y + r.height) / th};
  } else {
    m_CellUv[0] = {0, 1};
    m_CellUv[1] = {0, 0};
    m_CellUv[2] = {1, 0};
    m_CellUv[3] = {1, 1};
  }
}

void Particle2D::UpdateUV() {
  if (!m_Mesh) return;
  ComputeCellUv();
  auto& uvs = m_Mesh->editUVs();
  for (size_t i = 0; i < uvs.size(); ++i) uvs[i] = m_CellUv[i % 4];
  // The array was edited in place, so the mesh has to be told that it changed.
  m_Mesh->ContentsChanged();
}

float Particle2D::textureWidth() const {
  const Particle2DConfig* c = m_particleConfigVO.get();
  if (c && c->sprite) return c->sprite->rect().width;
  if (c && c->texture) return static_cast<float>(c->texture->width());
  // Half of this is 1, so an untextured particle at scale 1 reaches one unit to each side of its
  // centre.
  return 2;
}

float Particle2D::textureHeight() const {
  const Particle2DConfig* c = m_particleConfigVO.get();
  if (c && c->sprite) return c->sprite->rect().height;
  if (c && c->texture) return static_cast<float>(c->texture->height());
  return 2;
}

void Particle2D::Play(float duration) {
  m_IsPlayed = true;
  // With a rate of 0 the call marks the system as played but leaves emissionTime alone.
  if (emissionRate == 0) return;
  // Not a number stands for no duration given, and the config decides; without a config the
  // emission runs forever.
  if (!std::isnan(duration))
    emissionTime = duration;
  else if (!m_particleConfigVO || m_particleConfigVO->isLooop)
    emissionTime = kForever;
  else
    emissionTime = m_particleConfigVO->defaultDuration;
}

// Particles already alive go on unless they are cleared. Clearing does not report completion: the
// next AdvanceTime finds none to retire and no emission to end, so OnComplete is not called.
void Particle2D::Stop(bool clearParticles) {
  emissionTime = 0;
  if (clearParticles) Clear();
}

void Particle2D::Clear() {
  m_NumParticles = 0;
  if (!m_Mesh) return;
  // Needed here because DrawParticles returns early when there are no particles and would leave
  // the old quads standing.
  for (int k = 0; k < m_Capacity; ++k) CollapseSlot(k);
  m_Mesh->ContentsChanged();
}

// Pulls all four corners to one x and y, so the quad has no area and draws nothing. z is kept
// because it is set only when the mesh is rebuilt. Callers make sure that the mesh exists.
void Particle2D::CollapseSlot(int slot) {
  auto& vertices = m_Mesh->editVertices();
  const size_t first = static_cast<size_t>(slot) * 4;
  if (first + 4 > vertices.size()) return;
  for (size_t i = first; i < first + 4; ++i) vertices[i].x = vertices[i].y = 0;
}

void Particle2D::Populate(int count) {
  if (!m_particleConfigVO) return;
  const int n = std::clamp(count, 0, m_Capacity - m_NumParticles);
  for (int i = 0; i < n; ++i) {
    PDParticle& p = m_Particles[static_cast<size_t>(m_NumParticles + i)];
    InitParticle(p);
    // A random age within its life keeps the batch from moving and dying in step. The quads appear
    // at the next AdvanceTime.
    AdvanceParticle(p, Random01() * p.totalTime);
  }
  m_NumParticles += n;
}

bool Particle2D::WorldCorrected() const {
  return simulationSpace == SimulationSpace::World && m_particleConfigVO &&
         m_particleConfigVO->emitterType == EmitterType::GRAVITY && m_transform;
}

Vector2 Particle2D::LocalOfWorldOrigin() const {
  const Vector3 local = m_transform.get()->InverseTransformPoint({0, 0, 0});
  return {local.x, local.y};
}

void Particle2D::InitParticle(PDParticle& p) {
  const Particle2DConfig& c = *m_particleConfigVO;
  const float life = Vary(c.lifespan, c.lifespanVariance);
  p.currentTime = 0;
  p.totalTime = std::max(life, 0.0f);
  // No life leaves totalTime at 0, which Emit takes as no birth. It also protects the rates below,
  // which divide by life.
  if (!(life > 0)) return;

  float ex = emitterX, ey = emitterY;
  if (WorldCorrected()) {
    // Stores the birth point so that adding LocalOfWorldOrigin when drawing cancels the
    // transform's later movement. With an unrotated, unscaled transform at x 5 and the emitter at
    // 0, ex is 5 and the offset -5, so it is drawn at local 0. Once the transform is at x 8 the
    // offset is -8 and local -3 is still world 5.
    const Vector3 local = m_transform.get()->InverseTransformPoint({emitterX, emitterY, 0});
    ex = -local.x;
    ey = -local.y;
  }
  p.x = ex + Vary(0, c.emitterXVariance);
  p.y = ey + Vary(0, c.emitterYVariance);
  p.startX = ex;
  p.startY = ey;

  // Angles go straight into cos and sin, so the config holds them in radians.
  const float angle = Vary(c.emitAngle, c.emitAngleVariance);
  const float speed = Vary(c.speed, c.speedVariance);
  p.velocityX = speed * std::cos(angle);
  p.velocityY = speed * std::sin(angle);

  p.emitRadius = Vary(c.maxRadius, c.maxRadiusVariance);
  // The radius starts at the maximum and reaches the minimum at the end of life: 100 to 20 in 2
  // seconds is -40 a second.
  p.emitRadiusDelta = (Vary(c.minRadius, c.minRadiusVariance) - p.emitRadius) / life;
  p.emitRotation = Vary(c.emitAngle, c.emitAngleVariance);
  p.emitRotationDelta = Vary(c.rotatePerSecond, c.rotatePerSecondVariance);
  p.radialAcceleration = Vary(c.radialAcceleration, c.radialAccelerationVariance);
  p.tangentialAcceleration = Vary(c.tangentialAcceleration, c.tangentialAccelerationVariance);

  const float s0 = std::max(Vary(c.startSize, c.startSizeVariance), 0.1f);
  const float s1 = std::max(Vary(c.endSize, c.endSizeVariance), 0.1f);
  if (c.texture) {
    const float width = textureWidth();
    // Relates the size to the width alone, and height follows in proportion: size 32 on a 64 wide
    // image gives scale 0.5. Without a texture in the config, the start and end sizes have no
    // effect.
    p.scale = s0 / width;
    p.scaleDelta = ((s1 - s0) / life) / width;
  } else {
    p.scale = 1;
    p.scaleDelta = 0;
  }

  auto vary = [&](Color base, Color variance) {
    if (variance.r != 0) base.r = Vary(base.r, variance.r);
    if (variance.g != 0) base.g = Vary(base.g, variance.g);
    if (variance.b != 0) base.b = Vary(base.b, variance.b);
    if (variance.a != 0) base.a = Vary(base.a, variance.a);
    return base;
  };
  const Color start = vary(c.startColor, c.startColorVariance);
  const Color end = vary(c.endColor, c.endColorVariance);
  p.colorArgb = start;
  p.color = start;
  p.colorArgbDelta = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                      (end.a - start.a) / life};

  const float r0 = Vary(c.startRotation, c.startRotationVariance);
  p.rotation = r0;
  const float r1 = Vary(c.endRotation, c.endRotationVariance);
  p.rotationDelta = c.enableEndRotation ? (r1 - r0) / life : 0;
}

void Particle2D::AdvanceParticle(PDParticle& p, float passedTime) {
  const Particle2DConfig& c = *m_particleConfigVO;
  // Never steps past the end of life: with 0.1 seconds left, a step of 0.3 moves the particle by
  // 0.1. It is drawn once more at its end values and retired in the next AdvanceTime.
  const float dt = std::min(passedTime, p.totalTime - p.currentTime);
  p.currentTime += dt;
  if (c.emitterType == EmitterType::RADIAL) {
    p.emitRotation += p.emitRotationDelta * dt;
    p.emitRadius += p.emitRadiusDelta * dt;
    // Computed afresh from the emitter's present position, so radial particles follow a moving
    // emitter, while the others keep the point where they were born.
    p.x = emitterX - std::cos(p.emitRotation) * p.emitRadius;
    p.y = emitterY - std::sin(p.emitRotation) * p.emitRadius;
  } else {
    const float dx = p.x - p.startX, dy = p.y - p.startY;
    // The lower limit avoids a division by zero for a particle still at its starting point.
    const float d = std::max(std::sqrt(dx * dx + dy * dy), 0.01f);
    const float rx = dx / d, ry = dy / d;
    // Radial pull acts along (rx, ry), tangential along (-ry, rx), a quarter turn
    // counter-clockwise: at (3, 4) from the start these are (0.6, 0.8) and (-0.8, 0.6). The new
    // velocity is then used for the move in the same step.
    p.velocityX += dt * (p.radialAcceleration * rx + c.gravityX - p.tangentialAcceleration * ry);
    p.velocityY += dt * (p.radialAcceleration * ry + c.gravityY + p.tangentialAcceleration * rx);
    p.x += p.velocityX * dt;
    p.y += p.velocityY * dt;
  }
  p.scale += p.scaleDelta * dt;
  p.rotation += p.rotationDelta * dt;
  p.colorArgb = {p.colorArgb.r + p.colorArgbDelta.r * dt, p.colorArgb.g + p.colorArgbDelta.g * dt,
                 p.colorArgb.b + p.colorArgbDelta.b * dt, p.colorArgb.a + p.colorArgbDelta.a * dt};
  p.color = p.colorArgb;
}

void Particle2D::Complete() {
  // Copied first: the callback may replace or clear itself.
  if (auto done = OnComplete) done();
}

void Particle2D::AdvanceTime(float passedTime) {
  if (!m_particleConfigVO || !m_Mesh) return;
  // A step of no known length moves nothing and owes nothing.
  if (!std::isfinite(passedTime)) passedTime = 0;
  int i = 0;
  while (i < m_NumParticles) {
    PDParticle& p = m_Particles[static_cast<size_t>(i)];
    if (p.currentTime < p.totalTime) {
      AdvanceParticle(p, passedTime);
      ++i;
      continue;
    }
    const int last = m_NumParticles - 1;
    // The last live particle takes the freed slot, which keeps the live ones contiguous. i is not
    // advanced, so the one moved in gets its own step next.
    if (i != last) std::swap(p, m_Particles[static_cast<size_t>(last)]);
    CollapseSlot(last);
    --m_NumParticles;
    // The count is lowered first, so the callback sees an empty system. If it calls Play, emission
    // can begin in this same step.
    if (m_NumParticles == 0 && emissionTime == 0) Complete();
  }
  // Comes after the loop so that newborns, which Emit has already aged, are not advanced twice.
  if (emissionTime > 0) Emit(passedTime);
  DrawParticles();
}

void Particle2D::Emit(float passedTime) {
  // A rate that is not positive would never pay off the owed time.
  if (emissionRate > 0) {
    m_FrameTime += passedTime;
    const float tb = 1 / emissionRate;
    // Births whose life comes out 0 take no slot, so a huge rate could otherwise loop on and on.
    int tries = 4 * m_Capacity + 64;
    // Each birth pays off one interval and is aged by the time still owed. At 50 a second, a step
    // of 0.05 gives births aged 0.05, 0.03 and 0.01 and leaves -0.01 for the next step.
    while (m_FrameTime > 0) {
      if (m_NumParticles >= m_Capacity || tries-- == 0) {
        // A full pool takes none of the rest; the owed time is settled as the loop would have.
        m_FrameTime = tb > 0 ? std::max(m_FrameTime - std::ceil(m_FrameTime / tb) * tb, -tb) : 0;
        // Catches a rest that rounding left above 0 or that is not a number, so no debt builds up
        // while the pool is full.
        if (!(m_FrameTime <= 0)) m_FrameTime = 0;
        break;
      }
      PDParticle& p = m_Particles[static_cast<size_t>(m_NumParticles)];
      InitParticle(p);
      if (p.totalTime > 0) {
        AdvanceParticle(p, m_FrameTime);
        ++m_NumParticles;
      }
      m_FrameTime -= tb;
    }
  }
  if (emissionTime != kForever) {
    emissionTime = std::max(emissionTime - passedTime, 0.0f);
    // Covers an emission that ends with nothing alive; otherwise AdvanceTime reports when the last
    // particle is retired.
    if (emissionTime == 0 && m_NumParticles == 0) Complete();
  }
}

void Particle2D::DrawParticles() {
  if (m_NumParticles == 0) {
    // Means only that nothing is alive at present: an emitter still waiting for its first birth
    // sets it too, and the next draw with particles clears it.
    m_isOver = true;
    return;
  }
  const Particle2DConfig& c = *m_particleConfigVO;
  Vector2 offset{0, 0};
  if (WorldCorrected()) offset = LocalOfWorldOrigin();
  const bool lifeColor = c.enableLifeColor;
  const float halfW = textureWidth() / 2, halfH = textureHeight() / 2;
  Vector3* v = m_Mesh->editVertices().data();
  Color* colors = m_Mesh->editColors().data();
  for (int k = 0; k < m_NumParticles; ++k) {
    const PDParticle& p = m_Particles[static_cast<size_t>(k)];
    Color tint = Times(p.color, color);
    // The gradient is read at the fraction of life spent, so 0.5 seconds of 2 reads it at 0.25.
    if (lifeColor && p.totalTime > 0) tint = Times(tint, c.lifeColors.Evaluate(p.currentTime / p.totalTime));
    const Color c8 = Quantised(tint);
    Color* slotColors = colors + 4 * k;
    slotColors[0] = slotColors[1] = slotColors[2] = slotColors[3] = c8;

    const float hx = halfW * p.scale, hy = halfH * p.scale;
    const float cx = offset.x + p.x, cy = offset.y + p.y;
    Vector3* q = v + 4 * k;
    if (p.rotation == 0) {
      q[0].x = cx - hx, q[0].y = cy + hy;
      q[1].x = cx - hx, q[1].y = cy - hy;
      q[2].x = cx + hx, q[2].y = cy - hy;
      q[3].x = cx + hx, q[3].y = cy + hy;
    } else {
      const float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
      // Corners (-hx, hy), (-hx, -hy), (hx, -hy), (hx, hy) turned counter-clockwise.
      const float ax = hx * cs, ay = hx * sn, bx = hy * sn, by = hy * cs;
      q[0].x = cx - ax - bx, q[0].y = cy - ay + by;
      q[1].x = cx - ax + bx, q[1].y = cy - ay - by;
      q[2].x = cx + ax + bx, q[2].y = cy + ay - by;
      q[3].x = cx + ax - bx, q[3].y = cy + ay + by;
    }
  }
  if (emissionTime == 0)
    for (int k = m_NumParticles; k < m_Capacity; ++k) CollapseSlot(k);
  m_Mesh->ContentsChanged();
  m_bounds.center = m_transform ? m_transform.get()->position() : Vector3{};
  m_Mesh->setBounds(m_bounds);
  m_isOver = false;
}

// Afterwards AdvanceTime, Populate and Clear find no mesh or config and draw nothing. Using the
// object again takes Init and then SetParticle2DConfigVO, in that order.
void Particle2D::Destroy() {
  m_Mesh.reset();
  m_Triangles.clear();
  m_Triangles.shrink_to_fit();
  m_Particles.clear();
  m_Particles.shrink_to_fit();
  m_particleConfigVO.reset();
  m_transform = nullptr;
}

// Returns a copy, so changing it does not affect the mesh; after Destroy it is empty.
std::vector<Vector3> Particle2D::vertices() const {
  return m_Mesh ? m_Mesh->vertices() : std::vector<Vector3>{};
}
std::vector<Vector2> Particle2D::uvs() const { return m_Mesh ? m_Mesh->uv() : std::vector<Vector2>{}; }
std::vector<Color> Particle2D::colors() const { return m_Mesh ? m_Mesh->colors() : std::vector<Color>{}; }

}  // namespace sprout
