// UI canvas cost against the renderer drawing the same quads itself, in the same run (software
// rasteriser: only the ratio means anything):
//   a 720x1280 overlay canvas of 500 images of one atlas, one image changing every frame: the
//     canvas's rebuild (layout stages, walk, groups, the changed image's mesh, batching) and draw
//   vs  the same 500 quads in one vertex array, one of them rewritten each frame, drawn through
//     GraphicsDevice::DrawDynamic with the same material
// draw:0 is the rebuild alone.
// Also: one pointer position hit-tested against the same canvas's 500 raycast targets (no peer;
// a time per event).
// GPU completion is excluded from both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "RenderBenchSupport.h"
#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/events/EventSystem.h"
#include "engine/render/GlApi.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"

namespace {

using namespace engine;

// Times three jobs on one 20-column grid of 500 quads: rebuilding (and optionally drawing) a UI
// canvas, drawing the same quads straight through the graphics device, and hit-testing pointer
// positions. Cell and Fill feed both drawing benchmarks, so layout and per-frame change match and
// their times can be compared. Each benchmark makes its own device and scene before its loop, and
// only the loop is timed.
constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kImages = 500;
constexpr int kColumns = 20;
constexpr float kCell = 36;
constexpr float kSize = 24;

std::unique_ptr<GraphicsDevice> Device() { return bench_support::HeadlessDevice(kWidth, kHeight); }

std::shared_ptr<Texture2D> Atlas() { return bench_support::GradientAtlas(); }

// Returns the centre of quad i, filling rows of 20 from the low-y end. For i = 21 the column is 1
// and the row 1, giving (20 + 36 + 12, 40 + 36 + 12) = (68, 88). The row relies on integer
// division, so the cast must stay outside it.
Vector2 Cell(int i) {
  return {20 + (i % kColumns) * kCell + kSize / 2, 40 + static_cast<float>(i / kColumns) * kCell + kSize / 2};
}

// The frame's changing image: its fill amount walks through 0.5..1.
float Fill(int frame) { return 0.5f + static_cast<float>(frame % 50) / 100.0f; }

void BM_Canvas500_RebuildAndDraw(benchmark::State& state) {
  auto device = Device();
  if (!device) return state.SkipWithError("no headless graphics device");
  app::RegisterAllTypes();
  // Declared after the device, so it is destroyed first, while the device still exists.
  Engine engine(std::make_unique<ManualClock>());
  auto atlas = Atlas();
  auto* canvasObject = SceneObject::Create("Canvas", TransformKind::Rect);
  auto* canvas = canvasObject->AddComponent<Canvas>();
  std::vector<Image*> images;
  for (int i = 0; i < kImages; ++i) {
    auto* object = SceneObject::Create("Image", TransformKind::Rect);
    object->transform()->SetParent(canvasObject->transform(), false);
    auto* rt = dynamic_cast<RectTransform*>(object->transform());
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->sizeDelta = {kSize, kSize};
    rt->anchoredPosition = Cell(i);
    auto* image = object->AddComponent<Image>();
    // Sprites cycle through eight 8-texel cells, as the direct variant's u0 does: i = 9 takes x =
    // 8 here and u0 = 0.125 there. The two agree on a 64-texel-wide atlas, so change both
    // together.
    image->setSprite(Sprite::Create(atlas, Rect{static_cast<float>(i % 8) * 8, 0, 8, 8}));
    image->setType(Image::Type::Filled);
    image->setFillMethod(Image::FillMethod::Horizontal);
    images.push_back(image);
  }
  // Builds the whole canvas once up front, so the loop does not time the first build of all 500
  // images.
  CanvasUpdateRegistry::PerformUpdate();
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    images[static_cast<std::size_t>(frame % kImages)]->setFillAmount(Fill(frame));
    CanvasUpdateRegistry::PerformUpdate();
    if (state.range(0)) CanvasUpdateRegistry::DrawOverlays();
    // Drains the GL queue off the clock, so that one frame's pending work cannot stall the timed
    // part of the next.
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  state.counters["quads"] = static_cast<double>(canvas->quadCount());
  state.counters["batches"] = static_cast<double>(canvas->batchCount());
}

void BM_Canvas500_RendererDirect(benchmark::State& state) {
  auto device = Device();
  if (!device) return state.SkipWithError("no headless graphics device");
  auto atlas = Atlas();
  auto material = Graphic::DefaultMaterial();
  std::vector<DrawVertex> vertices(kImages * 4);
  // Rewrites the four vertices of quad i in place. The fill shortens x1 and u1 alike, so the
  // picture is cut off rather than squeezed. In frame 25 the fill is 0.75: quad 25 runs from x =
  // 200 to 218, and u from 0.125 to 0.21875.
  auto quad = [&](int i, float fill) {
    Vector2 c = Cell(i);
    float x0 = c.x - kSize / 2, y0 = c.y - kSize / 2, x1 = x0 + kSize * fill, y1 = y0 + kSize;
    float u0 = static_cast<float>(i % 8) / 8, u1 = u0 + 0.125f * fill, v1 = 0.125f;
    DrawVertex* v = &vertices[static_cast<std::size_t>(i) * 4];
    v[0] = {{x0, y0, 0}, {u0, 0}};
    v[1] = {{x0, y1, 0}, {u0, v1}};
    v[2] = {{x1, y1, 0}, {u1, v1}};
    v[3] = {{x1, y0, 0}, {u1, 0}};
  };
  for (int i = 0; i < kImages; ++i) quad(i, 1);
  // One unit is one pixel of the 720x1280 target, so Cell's values serve directly as vertex
  // positions.
  Matrix4x4 projection = Matrix4x4::Ortho(0, kWidth, 0, kHeight, -100000, 100000);
  MaterialPropertyBlock block;
  block.SetTexture(Material::kMainTexture, atlas);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    quad(frame % kImages, Fill(frame));
    // Target, pass and matrices are set anew each frame, so the floor includes the state set-up of
    // a draw and not just the vertex upload.
    device->BindTarget(nullptr);
    material->SetPass(0, &block);
    device->SetMatrices(Matrix4x4::identity, Matrix4x4::identity, projection);
    device->DrawDynamic(PrimitiveMode::Quads, vertices);
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  state.counters["quads"] = kImages;
  // A constant, since each frame makes a single DrawDynamic call.
  state.counters["batches"] = 1;
}

void BM_Canvas500_Raycast(benchmark::State& state) {
  auto device = Device();
  if (!device) return state.SkipWithError("no headless graphics device");
  app::RegisterAllTypes();
  Engine engine(std::make_unique<ManualClock>());
  auto atlas = Atlas();
  auto* canvasObject = SceneObject::Create("Canvas", TransformKind::Rect);
  canvasObject->AddComponent<Canvas>();
  canvasObject->AddComponent<GraphicRaycaster>();
  for (int i = 0; i < kImages; ++i) {
    auto* object = SceneObject::Create("Image", TransformKind::Rect);
    object->transform()->SetParent(canvasObject->transform(), false);
    auto* rt = dynamic_cast<RectTransform*>(object->transform());
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->sizeDelta = {kSize, kSize};
    rt->anchoredPosition = Cell(i);
    object->AddComponent<Image>()->setSprite(Sprite::Create(atlas, Rect{0, 0, 8, 8}));
  }
  CanvasUpdateRegistry::PerformUpdate();
  PointerEventData data;
  std::vector<RaycastResult> results;
  int event = 0;
  std::size_t hits = 0;
  for (auto _ : state) {
    ++event;
    // Visits the images in turn and shifts the pointer by 0 to 6 units, less than the half size of
    // 12, so it stays inside the quad and out of the 12-unit gaps. Event 10 aims at image 10,
    // shifted by 3.
    data.position = Cell(event % kImages) + Vector2{static_cast<float>(event % 7), 0};
    // Emptying the vector keeps its capacity, so later events reuse the storage.
    results.clear();
    EventSystem::RaycastUI(data, results);
    hits += results.size();
  }
  // Shows that the pointer really met targets, since a raycast that finds nothing would give a
  // meaningless time. The max avoids dividing by zero when the loop never ran.
  state.counters["hits_per_event"] = static_cast<double>(hits) / static_cast<double>(std::max(event, 1));
}

}  // namespace

BENCHMARK(BM_Canvas500_Raycast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Canvas500_RebuildAndDraw)->ArgName("draw")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Canvas500_RendererDirect)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
