/*
 * Checks the particle emitter against results worked out by hand, stepping it with fixed time
 * steps and reading both its particle records and the mesh it writes. Most cases switch variance
 * off so that position, size and colour follow a closed form; the others fix the seed or test only
 * bounds. Settings go in after Init, and they set the capacity and emission rate, so tests that
 * override a rate do so afterwards. Mesh vertices are in the emitter object's own space and have
 * to be transformed before they can be compared with world positions.
 */
#include "play/Particle2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../engine/render/RenderFixture.h"
#include "engine/math/Color32.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

namespace {

using engine::Color;
using engine::Vector3;
using sprout::EmitterType;
using sprout::Particle2D;
using sprout::Particle2DConfig;
using sprout::SimulationSpace;

constexpr float kStep = 0.1f;

// One particle at a time without randomness: life 10 s on a pool of one slot gives a birth every
// 10 s, so its state is the model's closed form.
std::shared_ptr<Particle2DConfig> SingleParticle(EmitterType type) {
  auto c = std::make_shared<Particle2DConfig>();
  c->emitterType = type;
  c->maxParticles = 1;
  c->lifespan = 10;
  c->lifespanVariance = 0;
  c->speed = 100;
  c->speedVariance = 0;
  c->emitAngle = 0;
  c->emitAngleVariance = 0;
  c->gravityX = 0;
  c->gravityY = -50;
  c->startSize = 40;
  c->startSizeVariance = 0;
  c->endSize = 20;
  c->endSizeVariance = 0;
  c->startColor = {1, 0, 0, 1};
  c->endColor = {0, 0, 1, 0};
  c->maxRadius = 100;
  c->minRadius = 0;
  c->rotatePerSecond = 1;
  // Four texels across, so a particle's scale is its size divided by 4: size 40 is scale 10.
  c->texture = testing_support::SolidTexture(Color::white, 4);
  return c;
}

class Particle2DTest : public testing_support::EngineTest {
 protected:
  // Returns the fixture's own emitter, so tests may use either the reference or emitter_. Space
  // and seed are set before Init starts the emitter, so the first birth already uses both.
  Particle2D& Make(std::shared_ptr<Particle2DConfig> config, SimulationSpace space = SimulationSpace::Self) {
    object_ = engine::SceneObject::Create("Emitter");
    emitter_.simulationSpace = space;
    emitter_.Seed(7);
    emitter_.Init(object_->transform(), true);
    emitter_.SetParticle2DConfigVO(std::move(config), false);
    return emitter_;
  }
  void Advance(int steps) {
    for (int i = 0; i < steps; ++i) emitter_.AdvanceTime(kStep);
  }
  Vector3 Vertex(int i) const { return emitter_.mesh()->vertices()[static_cast<size_t>(i)]; }

  engine::SceneObject* object_ = nullptr;
  Particle2D emitter_;
};

TEST_F(Particle2DTest, AGravityParticleFollowsTheModelToAKnownAge) {
  Make(SingleParticle(EmitterType::GRAVITY));
  const int n = 50;  // age 5 s, half its life
  Advance(n);
  ASSERT_EQ(emitter_.numParticles(), 1);
  const auto& p = emitter_.particles()[0];
  EXPECT_NEAR(p.currentTime, 5.0f, 1e-3f);
  // Velocity is updated before the position in every step.
  EXPECT_NEAR(p.x, 100 * kStep * n, 0.05f);
  // Adding up the steps gives -0.5 * (1 + 2 + ... + 50) = -637.5. The continuous formula would
  // give -625, so this also pins the order of the two updates.
  EXPECT_NEAR(p.y, -50 * kStep * kStep * n * (n + 1) / 2, 0.05f);
  // Size 40 -> 20 over the life on a 4-texel texture; the quad is axis-aligned (rotation 0).
  EXPECT_NEAR(p.scale, 30.0f / 4, 1e-3f);
  // Half of the 30-unit side at this age. Corner 0 is the top left of the quad and corner 2 the
  // bottom right, so these two fix the whole square.
  const float h = 15;
  EXPECT_NEAR(Vertex(0).x, p.x - h, 1e-2f);
  EXPECT_NEAR(Vertex(0).y, p.y + h, 1e-2f);
  EXPECT_NEAR(Vertex(2).x, p.x + h, 1e-2f);
  EXPECT_NEAR(Vertex(2).y, p.y - h, 1e-2f);
  // Half-way from (1, 0, 0, 1) to (0, 0, 1, 0), as 8-bit vertex colour.
  const engine::Color32 c = engine::Color32::FromColor(emitter_.mesh()->colors()[0]);
  // Half of 255 is 127.5, so the tolerance of 1 accepts rounding either way.
  for (int channel : {c.r, c.b, c.a}) EXPECT_NEAR(channel, 128, 1);
  EXPECT_EQ(c.g, 0);
}

TEST_F(Particle2DTest, ARadialParticleCirclesInwardsAroundTheEmitter) {
  Particle2D& e = Make(SingleParticle(EmitterType::RADIAL));
  e.emitterX = 3;
  e.emitterY = -2;
  Advance(30);
  const auto& p = e.particles()[0];
  // The radius shrinks from 100 to 0 over the 10 s life, 10 units a second, which leaves 70 after
  // 3 s. The angle grows by one radian a second from 0, so the time serves as the angle too.
  const float t = 3, radius = 100 - 10 * t;
  EXPECT_NEAR(p.x, 3 - std::cos(t) * radius, 0.02f);
  EXPECT_NEAR(p.y, -2 - std::sin(t) * radius, 0.02f);
}

TEST_F(Particle2DTest, TheSameSeedRepeatsARunAndVariancesStayInRange) {
  auto config = std::make_shared<Particle2DConfig>();  // the defaults vary life, size and speed
  Make(config);
  Advance(20);
  auto first = emitter_.mesh()->vertices();
  ASSERT_GT(emitter_.numParticles(), 100);
  for (const auto& p : emitter_.particles()) {
    // A slot with a zero total holds no life to check and would fall below the 0.1 s minimum.
    if (p.totalTime == 0) continue;
    EXPECT_GE(p.totalTime, 2 - 1.9f);
    EXPECT_LE(p.totalTime, 2 + 1.9f);
  }
  // Repeats by hand what Make does, with the same seed, space, transform and settings. Any
  // difference in the order of random draws would show up in the exact vertex comparison.
  Particle2D again;
  again.simulationSpace = SimulationSpace::Self;
  again.Seed(7);
  again.Init(object_->transform(), true);
  again.SetParticle2DConfigVO(config, false);
  for (int i = 0; i < 20; ++i) again.AdvanceTime(kStep);
  EXPECT_EQ(again.mesh()->vertices(), first);
}

TEST_F(Particle2DTest, TheDefaultsAndTheCapacityLimit) {
  Particle2D& e = Make(std::make_shared<Particle2DConfig>());
  EXPECT_EQ(e.capacity(), 500);
  // 500 slots over the default life of 2 s.
  EXPECT_FLOAT_EQ(e.emissionRate, 250);
  struct Case {
    int asked, capacity;
  } cases[] = {{-5, 0}, {0, 0}, {100, 100}, {16383, 16383}, {20000, 16383}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    e.setCapacity(c.asked);
    EXPECT_EQ(e.capacity(), c.capacity);
    // Each slot owns four vertices and two triangles, so the largest pool has 4 * 16383 = 65532
    // vertices, which 16-bit indices can still address.
    EXPECT_EQ(e.mesh()->vertices().size(), 4u * c.capacity);
    EXPECT_EQ(e.mesh()->triangles().size(), 6u * c.capacity);
    // Asking for far more than the pool holds fills it exactly. With a capacity of 0 the same call
    // must add nothing.
    e.Populate(100000);
    EXPECT_EQ(e.numParticles(), c.capacity);
    e.AdvanceTime(kStep);
    EXPECT_LE(e.numParticles(), c.capacity);
  }
}

TEST_F(Particle2DTest, EverySlotOwnsAQuadAtItsOwnDepth) {
  auto config = std::make_shared<Particle2DConfig>();
  config->maxParticles = 3;
  Make(config);
  const auto& tris = emitter_.mesh()->triangles();
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const int v = 4 * k;
    // Both triangles share the diagonal from corner 0 to corner 2. For slot 1, v is 4 and the
    // indices are 6, 5, 4, 4, 7, 6.
    EXPECT_EQ(std::vector<int>(tris.begin() + 6 * k, tris.begin() + 6 * k + 6),
              (std::vector<int>{v + 2, v + 1, v, v, v + 3, v + 2}));
    // Before the first step every quad is collapsed at the origin and only its depth is set. All
    // four corners share the depth of the slot: slot 2 has v = 8 and lies at z = -0.00008.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Vertex(v + i), (Vector3{0, 0, -v * 0.00001f}));
  }
  // The texture's top left goes to corner 0 and its bottom right to corner 2, matching the corner
  // positions.
  EXPECT_EQ(emitter_.mesh()->uv()[0], (engine::Vector2{0, 1}));
  EXPECT_EQ(emitter_.mesh()->uv()[2], (engine::Vector2{1, 0}));
}

TEST_F(Particle2DTest, FillThenClearCollapsesEverySlot) {
  auto config = std::make_shared<Particle2DConfig>();
  config->maxParticles = 64;
  Particle2D& e = Make(config);
  // Emission is stopped so that the counts below come from Populate alone.
  e.Stop(false);
  e.Populate(40);
  EXPECT_EQ(e.numParticles(), 40);
  for (int k = 0; k < 40; ++k) {
    const auto& p = e.particles()[static_cast<size_t>(k)];
    // Populated particles may start part of the way through their lives, but not past the end.
    EXPECT_LE(p.currentTime, p.totalTime);
  }
  e.Populate(40);  // only the free slots
  // 40 more would make 80, but only 24 slots are free.
  EXPECT_EQ(e.numParticles(), 64);
  e.AdvanceTime(0.001f);
  // Shows there is something to collapse; otherwise the zeros after Clear would prove nothing.
  EXPECT_NE(Vertex(0).x, 0);
  e.Clear();
  EXPECT_EQ(e.numParticles(), 0);
  // Covers the whole pool and not just live slots, since the mesh keeps its size and an unused
  // quad is hidden by having no area.
  for (int i = 0; i < 4 * 64; ++i) {
    EXPECT_EQ(Vertex(i).x, 0);
    EXPECT_EQ(Vertex(i).y, 0);
  }
}

TEST_F(Particle2DTest, AOneShotEmitterEndsOnceItsLastParticleDies) {
  auto config = SingleParticle(EmitterType::GRAVITY);
  // 20 slots over a 1 s life give 20 births a second, about 10 in the half second of emission.
  config->maxParticles = 20;
  config->lifespan = 1;
  config->isLooop = false;
  config->defaultDuration = 0.5f;
  Particle2D& e = Make(config);
  // Make leaves the emitter playing, so it is stopped first and the timed run begins at Play, with
  // the callback already in place.
  e.Stop(false);
  int completed = 0;
  e.OnComplete = [&] { ++completed; };
  e.Play();
  EXPECT_FLOAT_EQ(e.emissionTime, 0.5f);
  // Six steps make 0.6 s, just past the end of emission while the 1 s lives still run. The 20
  // steps after that outlast the youngest particle.
  Advance(6);
  EXPECT_FALSE(e.isEmitting());
  const int born = e.numParticles();
  EXPECT_GT(born, 5);
  Advance(20);
  EXPECT_EQ(e.numParticles(), 0);
  EXPECT_TRUE(e.isOver());
  // The steps go on well after the last death, so a callback repeated on each idle step would be
  // counted here.
  EXPECT_EQ(completed, 1);
}

TEST_F(Particle2DTest, PlayWithoutARateOnlyMarksItPlayed) {
  Particle2D e;
  e.Init(nullptr, false);
  e.SetParticle2DConfigVO(std::make_shared<Particle2DConfig>(), false);
  // Must follow the settings, which set a rate of their own. With no rate the 3 s asked for below
  // are not taken over.
  e.emissionRate = 0;
  e.emissionTime = 0;
  e.Play(3);
  EXPECT_TRUE(e.isPlaying());
  EXPECT_EQ(e.emissionTime, 0);
}

TEST_F(Particle2DTest, WorldSpaceParticlesStayWhenTheObjectMovesAndSelfSpaceOnesFollow) {
  for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Self}) {
    SCOPED_TRACE(static_cast<int>(space));
    Particle2D e;
    auto* object = engine::SceneObject::Create("Mover");
    object->transform()->setPosition({5, 0, 0});
    e.simulationSpace = space;
    e.Init(object->transform(), true);
    auto config = SingleParticle(EmitterType::GRAVITY);
    // Without speed or gravity, any movement seen below comes from the object.
    config->speed = 0;
    config->gravityY = 0;
    e.SetParticle2DConfigVO(config, false);
    e.AdvanceTime(kStep);
    auto centre = [&] {
      const auto& v = e.mesh()->vertices();
      // Corners 0 and 2 are opposite, so their midpoint is the quad's centre, here taken to world
      // space. A world-space particle has to be rewritten in the mesh when the object moves: its
      // local x goes from 0 to -4 as the object goes from 5 to 9.
      return object->transform()->TransformPoint((v[0] + v[2]) * 0.5f);
    };
    const Vector3 before = centre();
    object->transform()->setPosition({9, 0, 0});
    e.AdvanceTime(kStep);
    const Vector3 after = centre();
    EXPECT_NEAR(before.x, 5, 1e-3f);  // born at the object's position
    EXPECT_NEAR(after.x, space == SimulationSpace::World ? before.x : before.x + 4, 1e-3f);
  }
}

TEST_F(Particle2DTest, LifelessBirthsAndBadRatesNeitherCountNorHang) {
  auto config = std::make_shared<Particle2DConfig>();
  config->lifespan = -1;
  config->lifespanVariance = 0;
  Particle2D& e = Make(config);
  // 1e30 births a second over the 1e6 s step would be 1e36 births, so a loop taking them one by
  // one without a bound would not finish. Negative, infinite and NaN rates must end just as
  // quickly.
  for (float rate : {1e30f, -5.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
    SCOPED_TRACE(rate);
    e.emissionRate = rate;
    e.emissionTime = Particle2D::kForever;
    e.AdvanceTime(1e6f);
    // A NaN step after the huge one checks that neither leaves behind a state that counts lifeless
    // particles.
    e.AdvanceTime(std::nanf(""));
    EXPECT_EQ(e.numParticles(), 0);
  }
}

}  // namespace
