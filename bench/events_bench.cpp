// Pointer routing against its own raycasting in the same run:
//   10,000 finger moves over 500 raycast targets (a 20 x 25 grid over 720x1280, every target
//     listening for enter and exit): one engine frame per move with the event system routing
//   vs  the same 10,000 positions only raycast and sorted (EventSystem::RaycastAll), no routing
// Each reports the time per move. Until the UI raycaster is on main a screen-rectangle raycaster
// stands in for the canvas (its linear test is what a canvas of 500 graphics does too).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/events/BaseRaycaster.h"
#include "engine/events/EventSystem.h"
#include "engine/events/PointerHandlers.h"
#include "engine/input/InputEvent.h"
#include "engine/math/Rect.h"
#include "engine/scene/SceneObject.h"

namespace {

using namespace engine;

constexpr int kColumns = 20;
constexpr int kRows = 25;
constexpr float kCellW = 720.0f / kColumns;
constexpr float kCellH = 1280.0f / kRows;
constexpr int kMoves = 10000;

class GridRaycaster : public BaseRaycaster {
 public:
  struct Target {
    SceneObject* object;
    Rect rect;
  };
  std::vector<Target> targets;
  void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) override {
    int index = 0;
    for (const Target& t : targets) {
      if (!t.rect.Contains(data.position)) continue;
      RaycastResult hit;
      hit.gameObject = t.object;
      hit.module = this;
      hit.index = static_cast<float>(index++);
      hit.screenPosition = data.position;
      results.push_back(hit);
    }
  }
  Camera* eventCamera() const override { return nullptr; }
  RaycasterKind kind() const override { return RaycasterKind::UI; }
};

struct Hover : Component, PointerEnterHandler, PointerExitHandler {
  int enters = 0;
  void OnPointerEnter(PointerEventData&) override { ++enters; }
  void OnPointerExit(PointerEventData&) override {}
};

struct Scene {
  std::unique_ptr<Engine> engine;
  GridRaycaster* raycaster = nullptr;
  std::vector<Vector2> path;

  Scene() {
    Log::SetConsole(false);
    app::RegisterAllTypes();
    engine = std::make_unique<Engine>(std::make_unique<ManualClock>());
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    raycaster = SceneObject::Create("Canvas")->AddComponent<GridRaycaster>();
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) {
        SceneObject* o = SceneObject::Create("Cell");
        o->AddComponent<Hover>();
        raycaster->targets.push_back({o, {column * kCellW, row * kCellH, kCellW, kCellH}});
      }
    // A zigzag over the whole screen, a few pixels a move, crossing cells often.
    for (int i = 0; i < kMoves; ++i) {
      float t = static_cast<float>(i) / kMoves;
      float x = 360 + 350 * std::sin(t * 97.0f);
      path.push_back({x, 5 + 1270 * t});
    }
  }
};

void BM_RouteFingerMoves(benchmark::State& state) {
  Scene scene;
  Engine& engine = *scene.engine;
  engine.input().Queue(InputEvent::Finger(InputEvent::Type::Down, 0, scene.path.front()));
  engine.Step();
  for (auto _ : state) {
    for (const Vector2& p : scene.path) {
      engine.input().Queue(InputEvent::Finger(InputEvent::Type::Move, 0, p));
      engine.Step();
    }
  }
  state.SetItemsProcessed(state.iterations() * kMoves);
  state.counters["time_per_move"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kMoves),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RouteFingerMoves)->Unit(benchmark::kMillisecond);

// Peer: the raycasts alone.
void BM_RaycastOnly(benchmark::State& state) {
  Scene scene;
  PointerEventData data;
  std::vector<RaycastResult> hits;
  for (auto _ : state) {
    for (const Vector2& p : scene.path) {
      data.position = p;
      hits.clear();
      EventSystem::RaycastAll(data, hits);
      benchmark::DoNotOptimize(hits.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kMoves);
  state.counters["time_per_move"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kMoves),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RaycastOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
