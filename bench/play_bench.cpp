// Painting costs against plain peers in the same run (software rasteriser: only the ratios mean
// anything):
//   one 64x64 pen stamp into a 512x512 layer: the painter's tap (material, pixel projection,
//     immediate-mode quad)  vs  a raw glDrawArrays of the same quad with the same program and blend
//     into the same render texture; both wait for the GPU after each stamp
//   100 such stamps per wait, painter against raw: the GPU's share no longer hides the painter's
//     own, so the main thread's CPU time (the CPU column) is held to the goal as well as the wall
//   a 100-sample stroke as a vector band and as stamps, next to the single stamp
//   the progress checker over 10,000 points with a 200-sample stroke  vs  a plain loop doing the
//     same point-in-brush removals
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "RenderBenchSupport.h"
#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/DrawVertex.h"
#include "engine/render/GlApi.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "play/Painter.h"
#include "play/PainterProgressChecker.h"

namespace {

using namespace engine;
using sprout::Painter;
using sprout::PainterCheckData;
using sprout::PainterProgressChecker;

// Side of the square layer in texels. The painter's render texture and the raw benchmark's
// viewport and projection all use it, so the two stamps stay comparable.
constexpr int kLayer = 512;
constexpr int kBrush = 64;

std::unique_ptr<GraphicsDevice> Device() { return bench_support::HeadlessDevice(64, 64); }

// Alpha follows (x + y) / 128, from 0 at texel (0, 0) to 126 / 128, about 0.98, at (63, 63), so
// the stamp is partly transparent and the blend has real work to do.
std::shared_ptr<Material> PenMaterial() {
  auto brush = Texture2D::Create(kBrush, kBrush, TextureFormat::RGBA8, "brush");
  for (int y = 0; y < kBrush; ++y)
    for (int x = 0; x < kBrush; ++x) brush->SetPixel(x, y, Color{1, 1, 1, (x + y) / (2.0f * kBrush)});
  brush->Apply();
  auto pen = Material::Create(Shader::Find(BuiltinShaders::kSprite), "pen");
  pen->setMainTexture(brush);
  return pen;
}

// Members are destroyed in reverse order, so the layer reference goes before the engine. The
// benchmarks declare the device ahead of the scene, which keeps it alive until the scene is gone.
struct PaintScene {
  std::unique_ptr<Engine> engine;
  Painter* painter = nullptr;
  std::shared_ptr<RenderTexture> layer;
};

// The flag picks between a vector band and stamps; all else is the same for each painting
// benchmark. Sizes, materials and mode are written before Init and the render texture is fetched
// after it, so new settings belong above the Init call.
PaintScene Scene(bool vector) {
  app::RegisterAllTypes();
  PaintScene scene;
  scene.engine = std::make_unique<Engine>(std::make_unique<ManualClock>());
  scene.painter = SceneObject::Create("Canvas")->AddComponent<Painter>();
  scene.painter->paintType = sprout::PaintType::DrawLine;
  scene.painter->m_renderTexWidth = kLayer;
  scene.painter->m_renderTexHeight = kLayer;
  scene.painter->penMat = PenMaterial();
  scene.painter->canvasMat = Material::Create(Shader::Find(BuiltinShaders::kSprite), "canvas");
  scene.painter->useVectorGraphic = vector;
  scene.painter->Init();
  scene.layer = scene.painter->renderTexture();
  return scene;
}

void BM_Stamp_Painter(benchmark::State& state) {
  auto device = Device();
  // Without a device the run is reported as an error and the function returns before the timing
  // loop, so no GL call is made.
  if (!device) return state.SkipWithError("no headless graphics device");
  auto scene = Scene(false);
  for (auto _ : state) {
    scene.painter->ClickDraw({0, 0, 0}, nullptr, nullptr, 1, nullptr, nullptr, true);
    // Blocks until the GPU is done, so an iteration covers the drawing itself and not merely the
    // queuing of commands.
    glFinish();
  }
}

void BM_Stamp_RawGles(benchmark::State& state) {
  auto device = Device();
  if (!device) return state.SkipWithError("no headless graphics device");
  auto scene = Scene(false);
  bench_support::RawStamp stamp(*device, *scene.painter->penMat, *scene.layer, kBrush);
  for (auto _ : state) {
    stamp.Draw();
    glFinish();
  }
}

constexpr int kStampsPerFlush = 100;

void BM_Stamp100_Painter(benchmark::State& state) {
  auto device = Device();
  if (!device) return state.SkipWithError("no headless graphics device");
  auto scene = Scene(false);
  for (auto _ : state) {
    for (int i = 0; i < kStampsPerFlush; ++i)
      scene.painter->ClickDraw({0, 0, 0}, nullptr, nullptr, 1, nullptr, nullptr, true);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kStampsPerFlush);
}

void BM_Stamp100_RawGles(benchmark::State& state) {
  auto device = Device();
  if (!device) return state.SkipWithError("no headless graphics device");
  auto scene = Scene(false);
  auto pen = scene.painter->penMat;
  device->BindTarget(scene.layer.get());
  glViewport(0, 0, kLayer, kLayer);
  pen->SetPass();
  const GLuint program = pen->shader()->Program();
  const Matrix4x4 mvp = Matrix4x4::Ortho(0, kLayer, kLayer, 0, -1, 100);
  glUniformMatrix4fv(glGetUniformLocation(program, "u_MVP"), 1, GL_FALSE, mvp.data.data());
  const float a = kLayer / 2.0f - kBrush / 2.0f, b = a + kBrush;
  const Color white{1, 1, 1, 1};
  const DrawVertex quad[6] = {{{a, a, 0}, {0, 1}, white}, {{a, b, 0}, {0, 0}, white},
                              {{b, b, 0}, {1, 0}, white}, {{a, a, 0}, {0, 1}, white},
                              {{b, b, 0}, {1, 0}, white}, {{b, a, 0}, {1, 1}, white}};
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  BindDrawVertexLayout();
  device->InvalidateState();  // the raw calls above went around the device
  for (auto _ : state) {
    for (int i = 0; i < kStampsPerFlush; ++i) {
      glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
      glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kStampsPerFlush);
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
}

// A stroke across the layer in local units (100 texels a unit), 100 samples.
void Stroke(Painter& painter) {
  for (int i = 0; i < 100; ++i) {
    // Dividing by 99 makes the last sample land exactly on t = 1. x then runs from -2 to 2, 400 of
    // the 512 texels, in steps of about 4 texels, and y stays within 150 texels of the centre.
    const float t = static_cast<float>(i) / 99.0f;
    painter.Drawing({-2.0f + 4.0f * t, std::sin(t * 6.0f) * 1.5f, 0}, nullptr, painter.renderTexture(), false,
                    true);
  }
  // Ending the stroke is timed with its samples, and the GPU is waited for once per stroke, not
  // once per sample, so 100 single stamps are not directly equal to one stroke.
  painter.EndDraw();
  glFinish();
}

void BM_Stroke100_Vector(benchmark::State& state) {
  auto device = Device();
  if (!device) return state.SkipWithError("no headless graphics device");
  auto scene = Scene(true);
  for (auto _ : state) Stroke(*scene.painter);
}

void BM_Stroke100_Stamps(benchmark::State& state) {
  auto device = Device();
  if (!device) return state.SkipWithError("no headless graphics device");
  auto scene = Scene(false);
  for (auto _ : state) Stroke(*scene.painter);
}

// 10,000 points on a 100 x 100 grid 0.05 apart, and a 200-sample wavy stroke over them.
std::vector<Vector2> GridPoints() {
  // Coordinates run from (0 - 50) * 0.05 = -2.5 to (99 - 50) * 0.05 = 2.45, so the grid is not
  // quite symmetric about the origin.
  std::vector<Vector2> points;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) points.push_back({(x - 50) * 0.05f, (y - 50) * 0.05f});
  return points;
}
std::vector<Vector2> StrokeSamples() {
  std::vector<Vector2> samples;
  for (int i = 0; i < 200; ++i) {
    const float t = static_cast<float>(i) / 199.0f;
    samples.push_back({-2.5f + 5.0f * t, std::sin(t * 12.0f) * 2.0f});
  }
  return samples;
}
// Shared by both checker benchmarks: the checker takes it as its lerp size, and the plain loop
// derives its step and radius from x.
constexpr Vector2 kHalfBrush{0.32f, 0.32f};

void BM_Checker_Stroke200(benchmark::State& state) {
  // Keeps console logging out of the timing; nothing later in this program's benchmarks turns it
  // back on.
  Log::SetConsole(false);
  app::RegisterAllTypes();
  Engine engine(std::make_unique<ManualClock>());
  auto* checker = SceneObject::Create("Canvas")->AddComponent<PainterProgressChecker>();
  auto data = std::make_shared<PainterCheckData>();
  data->checkPoints = GridPoints();
  checker->setCheckData(data);
  checker->setLerpSize(kHalfBrush);
  const auto samples = StrokeSamples();
  for (auto _ : state) {
    // Every iteration needs the full set of points again, otherwise later strokes would find
    // little left to remove.
    checker->Reset();
    for (Vector2 p : samples) checker->DrawingAt(p);
    checker->EndDraw();
    benchmark::DoNotOptimize(checker->Progress());
  }
  state.counters["progress"] = checker->Progress();
}

void BM_Checker_PlainLoop(benchmark::State& state) {
  const auto all = GridPoints();
  const auto samples = StrokeSamples();
  const float step = kHalfBrush.x, r = 0.75f * kHalfBrush.x;
  std::vector<Vector2> left;
  for (auto _ : state) {
    left = all;
    bench_support::SweepByHand(left, samples, step, r);
    benchmark::DoNotOptimize(left.data());
  }
  state.counters["progress"] = 1.0 - static_cast<double>(left.size()) / all.size();
}

}  // namespace

BENCHMARK(BM_Stamp_Painter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stamp_RawGles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stamp100_Painter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stamp100_RawGles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stroke100_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stroke100_Stamps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Checker_Stroke200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Checker_PlainLoop)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
