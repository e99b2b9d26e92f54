// 2D particles and the mirror against plain peers in the same run (software rasteriser: only the
// ratios mean anything):
//   one emitter of 16,383 live particles, one step (simulation and the mesh's positions and
//     colours)  vs  a hand-written loop doing the same maths into plain arrays; "ratio" is the
//     emitter's time over the loop's, both timed in every iteration
//   ten emitters of 1,000 particles, one step each
//   the full emitter drawn by a camera: its draw calls
//   the mirror scene, one frame with the reflection  vs  the same frame without it (the scene
//     drawn once), alternating in every iteration; both wait for the GPU
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "RenderBenchSupport.h"
#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/core/Files.h"
#include "engine/math/Color32.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/GlApi.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "play/Particle2D.h"
#include "play/Particle2DSystem.h"
#include "play/VexMirrorReflection.h"

namespace {

using namespace engine;
using sprout::EmitterType;
using sprout::Particle2D;
using sprout::Particle2DConfig;
using sprout::PDParticle;

// Every step gets this fixed length, so the simulated load of an iteration does not depend on how
// long the previous one took.
constexpr float kStep = 1.0f / 60;

// Every term of the gravity model and a turning quad, living far longer than the run.
std::shared_ptr<Particle2DConfig> BusyConfig(int count) {
  auto c = std::make_shared<Particle2DConfig>();
  c->maxParticles = count;
  // At 1/60 s a step, 1e6 s is 60 million steps. The hand loop neither removes nor replaces a
  // particle, so its quads pair up with the emitter's only while none expires.
  c->lifespan = 1e6f;
  c->lifespanVariance = 0;
  // Must stay equal to HandLoop's gravityY, or the two sides compute different paths and
  // max_corner_diff grows.
  c->gravityY = -100;
  c->radialAcceleration = 10;
  c->tangentialAcceleration = 20;
  c->startRotation = 0.5f;
  c->startRotationVariance = 0.5f;
  c->endRotation = 3;
  c->startColorVariance = {0.2f, 0.2f, 0.2f, 0};
  // The 64-texel side goes with HandLoop's halfW and halfH of 32; change them together.
  c->texture = Texture2D::Create(64, 64, TextureFormat::RGBA8, "spark");
  return c;
}

// Needs neither an engine nor a scene object: the caller drives the emitter through AdvanceTime.
// The fixed seed is set before Populate, so that each run starts from the same particles.
std::unique_ptr<Particle2D> FullEmitter(int count) {
  auto e = std::make_unique<Particle2D>();
  e->simulationSpace = sprout::SimulationSpace::Self;
  e->Seed(1);
  e->Init(nullptr, true);
  e->SetParticle2DConfigVO(BusyConfig(count), false);
  e->Populate(count);
  return e;
}

// The same step written by hand: gravity model, colour and quad corners, into plain arrays.
struct HandLoop {
  // Copies of the emitter's state, so stepping one side leaves the other untouched. Particle k
  // owns entries 4k to 4k+3 of positions and colors.
  std::vector<PDParticle> particles;
  std::vector<Vector3> positions;
  std::vector<Color> colors;
  float gravityX = 0, gravityY = -100, halfW = 32, halfH = 32;
  Color tint = Color::white;

  explicit HandLoop(const Particle2D& from)
      : particles(from.particles()), positions(from.mesh()->vertices()), colors(from.mesh()->colors()) {
    // Cuts the copy down to the live particles, because Step walks the whole vector.
    particles.resize(static_cast<size_t>(from.numParticles()));
  }

  // Writes through raw pointers with no bounds check: positions and colors need at least four
  // entries per particle. Only x and y of a corner are written; z keeps the value copied from the
  // mesh.
  void Step(float passed) {
    Vector3* v = positions.data();
    Color* c = colors.data();
    for (size_t k = 0; k < particles.size(); ++k) {
      PDParticle& p = particles[k];
      // A particle moves only for the life it has left: with 0.01 s remaining, a 1/60 s step
      // advances it by 0.01 s. Once its time is used up dt is 0 and it stands still.
      const float dt = std::min(passed, p.totalTime - p.currentTime);
      p.currentTime += dt;
      const float dx = p.x - p.startX, dy = p.y - p.startY;
      // The floor of 0.01 avoids a division by zero for a particle still at its start. There dx
      // and dy are 0, so rx and ry are 0 too and only gravity acts.
      const float d = std::max(std::sqrt(dx * dx + dy * dy), 0.01f);
      const float rx = dx / d, ry = dy / d;
      // The tangential push is the radial direction turned a quarter counter-clockwise. With rx =
      // 1, ry = 0, radial 10, tangential 20 and gravity -100, velocityX gains 10 * dt and
      // velocityY gains (-100 + 20) * dt. The direction comes from the old position, and the
      // position below uses the new velocity; swapping these steps changes the path.
      p.velocityX += dt * (p.radialAcceleration * rx + gravityX - p.tangentialAcceleration * ry);
      p.velocityY += dt * (p.radialAcceleration * ry + gravityY + p.tangentialAcceleration * rx);
      p.x += p.velocityX * dt;
      p.y += p.velocityY * dt;
      p.scale += p.scaleDelta * dt;
      p.rotation += p.rotationDelta * dt;
      p.colorArgb = {p.colorArgb.r + p.colorArgbDelta.r * dt, p.colorArgb.g + p.colorArgbDelta.g * dt,
                     p.colorArgb.b + p.colorArgbDelta.b * dt, p.colorArgb.a + p.colorArgbDelta.a * dt};
      p.color = p.colorArgb;
      const Color mixed{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a};
      // The trip through Color32 reduces the stored colour to byte steps, while p.colorArgb keeps
      // full precision for the next step's delta.
      const Color c8 = Color32::FromColor(mixed).ToColor();
      c[4 * k] = c[4 * k + 1] = c[4 * k + 2] = c[4 * k + 3] = c8;
      const float hx = halfW * p.scale, hy = halfH * p.scale;
      const float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
      // (ax, ay) is the turned half width and (-bx, by) the turned half height. At rotation 0,
      // scale 1 and half size 32 the corners are (-32, 32), (-32, -32), (32, -32) and (32, 32)
      // around the particle. The order has to match the emitter's mesh, since corners are compared
      // index by index.
      const float ax = hx * cs, ay = hx * sn, bx = hy * sn, by = hy * cs;
      Vector3* q = v + 4 * k;
      q[0].x = p.x - ax - bx, q[0].y = p.y - ay + by;
      q[1].x = p.x - ax + bx, q[1].y = p.y - ay - by;
      q[2].x = p.x + ax + bx, q[2].y = p.y + ay - by;
      q[3].x = p.x + ax - bx, q[3].y = p.y + ay + by;
    }
  }
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_Emitter16383VsHandLoop(benchmark::State& state) {
  auto emitter = FullEmitter(Particle2D::MAX_NUM_PARTICLES);
  // Copied before the first AdvanceTime, so both sides start from the same state. They then take
  // one step each per iteration and carry their state on, which keeps the final corners
  // comparable.
  HandLoop hand(*emitter);
  double emitterTime = 0, handTime = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    emitter->AdvanceTime(kStep);
    auto t1 = std::chrono::steady_clock::now();
    hand.Step(kStep);
    auto t2 = std::chrono::steady_clock::now();
    emitterTime += Seconds(t1 - t0);
    handTime += Seconds(t2 - t1);
    benchmark::DoNotOptimize(emitter->mesh()->vertices().data());
    benchmark::DoNotOptimize(hand.positions.data());
  }
  // Both wrote the same quads: the largest difference of a corner, in units.
  float apart = 0;
  const auto& written = emitter->mesh()->vertices();
  // Indexing hand.positions by this size relies on the mesh keeping the vertex count it had when
  // HandLoop copied it.
  for (size_t i = 0; i < written.size(); ++i)
    apart = std::max(
        {apart, std::abs(written[i].x - hand.positions[i].x), std::abs(written[i].y - hand.positions[i].y)});
  state.counters["max_corner_diff"] = apart;
  state.counters["live"] = emitter->numParticles();
  // Seconds summed over the run become microseconds per iteration: 0.5 s over 1,000 iterations
  // gives 500.
  state.counters["emitter_us"] = emitterTime / static_cast<double>(state.iterations()) * 1e6;
  state.counters["hand_us"] = handTime / static_cast<double>(state.iterations()) * 1e6;
  state.counters["ratio"] = emitterTime / handTime;
}
// The time column covers both steps together, so the comparison is in the counters.
BENCHMARK(BM_Emitter16383VsHandLoop)->Unit(benchmark::kMicrosecond)->MinTime(2);

void BM_TenEmittersOf1000(benchmark::State& state) {
  std::vector<std::unique_ptr<Particle2D>> emitters;
  for (int i = 0; i < 10; ++i) emitters.push_back(FullEmitter(1000));
  for (auto _ : state)
    for (auto& e : emitters) e->AdvanceTime(kStep);
  // Multiplying the first emitter's count is enough, because all ten share the same settings and
  // seed and take the same steps.
  state.counters["live"] = 10 * emitters.front()->numParticles();
}
BENCHMARK(BM_TenEmittersOf1000)->Unit(benchmark::kMicrosecond)->MinTime(1);

void BM_Emitter16383DrawnByACamera(benchmark::State& state) {
  auto device = bench_support::HeadlessDevice(256, 256);
  if (!device) return state.SkipWithError("no headless graphics device");
  app::RegisterAllTypes();
  // Declared after the device, so it is destroyed first and the device outlives the scene.
  Engine engine(std::make_unique<ManualClock>());
  auto* cameraObject = SceneObject::Create("Camera");
  cameraObject->transform()->setPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->orthographic = true;
  // Half the visible height, so the view is 800 units tall.
  camera->orthographicSize = 400;
  auto* system = SceneObject::Create("Emitter")->AddComponent<sprout::Particle2DSystem>();
  system->configValues = BusyConfig(Particle2D::MAX_NUM_PARTICLES);
  system->configValues->speed = 20;
  auto material = Material::Create(Shader::Find(BuiltinShaders::kSprite), "particle");
  material->setMainTexture(system->configValues->texture);
  system->setMaterial(material);
  // Components start on the engine's first step, so this comes before Emitter() is used.
  engine.Steps(1, kStep);
  system->Emitter()->Populate(Particle2D::MAX_NUM_PARTICLES);
  for (auto _ : state) {
    engine.Steps(1, kStep);
    // Waits for the GPU, so that the iteration includes the drawing and not just the queuing of
    // commands.
    glFinish();
  }
  state.counters["live"] = system->Emitter()->numParticles();
  // Read after the loop, so it describes the last frame alone.
  state.counters["draw_calls"] = camera->lastDrawCalls();
}
BENCHMARK(BM_Emitter16383DrawnByACamera)->Unit(benchmark::kMillisecond)->MinTime(1);

// Corners run bottom left, top left, top right, bottom right, matching the texture coordinates
// below, and clockwise as the camera sees them. Another order would turn the texture or flip the
// winding. The two triangles share the a-c diagonal.
std::shared_ptr<Mesh> Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  auto mesh = std::make_shared<Mesh>("quad");
  mesh->SetVertices({a, b, c, d});
  mesh->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}

SceneObject* Shape(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
  auto* object = SceneObject::Create(name);
  object->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  object->AddComponent<MeshRenderer>()->setSharedMaterial(std::move(material));
  return object;
}

// The mirror demo's scene at its screen size: a floor mirror, a card and a box, one camera. Every
// iteration draws a frame with the reflection and one without (no copy camera: the mirror does
// nothing), so that both see the same load.
void BM_MirrorFrameVsDrawnOnce(benchmark::State& state) {
  auto device = bench_support::HeadlessDevice(720, 1280);
  if (!device) return state.SkipWithError("no headless graphics device");
  app::RegisterAllTypes();
  Engine engine(std::make_unique<ManualClock>());
  auto* cameraObject = SceneObject::Create("Camera");
  cameraObject->transform()->setPosition({0, 1.8f, -6});
  cameraObject->transform()->setEulerAngles({12, 0, 0});
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->fieldOfView = 50;
  auto source = ReadFileBytes(std::string(build_settings::kSourceDir) +
                              "/content/sample/mainapp/mainapp_mirror/Mirror/Mirror.shader");
  // source is dereferenced only if the read succeeded; otherwise Parse gets an empty text, and the
  // check below acts on its result.
  auto shader = Shader::Parse("Mirror/Mirror", source ? *source : std::string());
  if (!shader) return state.SkipWithError("cannot read the mirror shader");
  auto* floor =
      Shape("Floor", Quad({-5, 0, -3}, {-5, 0, 14}, {5, 0, 14}, {5, 0, -3}), Material::Create(*shader));
  floor->layer = 4;
  auto card = Material::Create(Shader::Find(BuiltinShaders::kSprite), "card");
  card->setMainTexture(bench_support::GradientAtlas());
  Shape("Card", Quad({-2, 0.05f, 2.5f}, {-2, 1.45f, 2.5f}, {-0.6f, 1.45f, 2.5f}, {-0.6f, 0.05f, 2.5f}), card);
  auto box = Material::Create(Shader::Find(BuiltinShaders::kUnlitColor), "box");
  Shape("Box", Quad({0.8f, 0.25f, 3.2f}, {0.8f, 1.25f, 3.2f}, {1.8f, 1.25f, 3.2f}, {1.8f, 0.25f, 3.2f}), box);
  auto* mirror = floor->AddComponent<sprout::VexMirrorReflection>();
  mirror->copyCamera = camera;
  // Two frames with the reflection on, so that start-up work stays out of the timings.
  engine.Steps(2, kStep);
  double reflected = 0, once = 0;
  for (auto _ : state) {
    // Set again in each iteration, because the second half leaves it null.
    mirror->copyCamera = camera;
    auto t0 = std::chrono::steady_clock::now();
    engine.Steps(1, kStep);
    // Without this wait, GPU work left over from the reflected frame would be counted in the plain
    // frame's time.
    glFinish();
    auto t1 = std::chrono::steady_clock::now();
    mirror->copyCamera = nullptr;
    engine.Steps(1, kStep);
    glFinish();
    auto t2 = std::chrono::steady_clock::now();
    reflected += Seconds(t1 - t0);
    once += Seconds(t2 - t1);
  }
  state.counters["reflected_ms"] = reflected / static_cast<double>(state.iterations()) * 1e3;
  state.counters["once_ms"] = once / static_cast<double>(state.iterations()) * 1e3;
  // 10 ms with the reflection against 5 ms without gives 2.
  state.counters["ratio"] = reflected / once;
}
// An iteration holds both frames, so the time column is roughly reflected_ms plus once_ms.
BENCHMARK(BM_MirrorFrameVsDrawnOnce)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
