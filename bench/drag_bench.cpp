// Drag costs against plain peers in the same run:
//   a frame with 200 idle SpriteDrag components and one SpriteLayerInputManager, no touch  vs  the
//     same frame with 200 components that only read the pointer state (target: at most 1.5x)
//   a drag frame with sendHoverEvent and the Range query among 1,000 colliders  vs  the raw Box2D
//     query of the same box plus the same tween step (target: at most 1.3x)
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "play/SpriteDrag.h"
#include "play/SpriteLayerInputManager.h"

namespace {

using namespace engine;
using sprout::SpriteDrag;
using sprout::SpriteLayerInputManager;
using sprout::TriggerType;

constexpr int kIdle = 200;
constexpr int kColliders = 1000;

std::unique_ptr<Engine> NewEngine() {
  app::RegisterAllTypes();
  Log::SetConsole(false);
  auto e = std::make_unique<Engine>(std::make_unique<ManualClock>());
  auto* cam = SceneObject::Create("Camera");
  cam->transform()->localPosition = {0, 0, -10};
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographic = true;
  return e;
}

SceneObject* Sprite(Vector3 at) {
  auto* so = SceneObject::Create("Sprite");
  so->transform()->localPosition = at;
  so->AddComponent<SpriteRenderer>();
  so->AddComponent<BoxCollider2D>();
  return so;
}

// What an idle drag does with the pointer each frame, and nothing more.
struct PointerReader : Component {
  int seen = 0;
  void onUpdate() override {
    if (Input::touchCount() > 1) return;
    if (Input::GetMouseButtonDown(0) || Input::GetMouseButton(0)) ++seen;
  }
};

void BM_IdleSpriteDragFrame(benchmark::State& state) {
  auto e = NewEngine();
  for (int i = 0; i < kIdle; ++i) Sprite({i * 0.01f, 0, 0})->AddComponent<SpriteDrag>();
  SceneObject::Create("Input")->AddComponent<SpriteLayerInputManager>();
  e->Steps(2);
  for (auto _ : state) e->Step();
}
BENCHMARK(BM_IdleSpriteDragFrame)->Unit(benchmark::kMicrosecond);

void BM_PointerReadersFrame(benchmark::State& state) {
  auto e = NewEngine();
  for (int i = 0; i < kIdle; ++i) Sprite({i * 0.01f, 0, 0})->AddComponent<PointerReader>();
  SceneObject::Create("Input");
  e->Steps(2);
  for (auto _ : state) e->Step();
}
BENCHMARK(BM_PointerReadersFrame)->Unit(benchmark::kMicrosecond);

// 1,000 unit boxes on a 40 x 25 grid; the query box (1 x 1 half extents) touches a few of them.
void Targets() {
  for (int i = 0; i < kColliders; ++i) Sprite({(i % 40) * 1.5f - 30, (i / 40) * 1.5f - 18, 0})->layer = 10;
}

// The finger sways between two points so every frame is a drag frame.
void Sway(Engine& e, int frame) {
  e.input().Queue(InputEvent::Finger(InputEvent::Type::Move, 0, {frame % 2 ? 10.0f : 12.0f, 10}));
}

void BM_DragFrameWithRangeHover(benchmark::State& state) {
  auto e = NewEngine();
  Targets();
  SceneObject* fruit = Sprite({0, 0, 0});
  fruit->layer = 9;
  auto* drag = fruit->AddComponent<SpriteDrag>();
  drag->sendHoverEvent = true;
  drag->triggerType = TriggerType::Range;
  drag->triggerRange = {1, 1};
  drag->dropRayCastMask = 1u << 10;
  drag->dragChangeScale = 1.2f;
  drag->dragIgnoreTop = false;
  drag->isDragOriginPoint = true;
  e->Steps(2);
  Vector3 at = Camera::main()->WorldToScreenPoint({0, 0, 0});
  e->input().Queue(InputEvent::Finger(InputEvent::Type::Down, 0, {at.x, at.y}));
  e->Steps(3);
  if (!drag->isDragging()) state.SkipWithError("the drag did not start");
  int frame = 0;
  for (auto _ : state) {
    Sway(*e, ++frame);
    e->Step();
  }
}
BENCHMARK(BM_DragFrameWithRangeHover)->Unit(benchmark::kMicrosecond);

// The same frame's work done by hand: a Box2D box overlap around the moving sprite and a scale
// tween running on it, moved as the drag moves it.
struct RawQuery : Component {
  Transform* target = nullptr;
  int found = 0;
  void onUpdate() override {
    Vector3 p = target->position();
    target->setPosition(p + (Vector3{p.x > 0 ? -0.01f : 0.01f, 0, 0}));
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    b2Transform xf({p.x, p.y}, b2Rot(0));
    b2AABB aabb;
    box.ComputeAABB(&aabb, xf, 0);
    struct Hits : b2QueryCallback {
      const b2PolygonShape* box;
      const b2Transform* xf;
      std::vector<b2Fixture*> hits;
      bool ReportFixture(b2Fixture* f) override {
        if (b2TestOverlap(box, 0, f->GetShape(), 0, *xf, f->GetBody()->GetTransform())) hits.push_back(f);
        return true;
      }
    } hits;
    hits.box = &box;
    hits.xf = &xf;
    PhysicsWorld2D::Get().world()->QueryAABB(&hits, aabb);
    found += static_cast<int>(hits.hits.size());
  }
};

void BM_RawBox2DQueryAndTween(benchmark::State& state) {
  auto e = NewEngine();
  Targets();
  SceneObject* fruit = Sprite({0, 0, 0});
  auto* raw = SceneObject::Create("Raw")->AddComponent<RawQuery>();
  raw->target = fruit->transform();
  e->Steps(2);
  // The lift tween of the drag frame, kept running.
  Tweens::DOScale(*fruit->transform(), Vector3{1.2f, 1.2f, 1}, 1e9f);
  int frame = 0;
  for (auto _ : state) {
    Sway(*e, ++frame);
    e->Step();
  }
  benchmark::DoNotOptimize(raw->found);
}
BENCHMARK(BM_RawBox2DQueryAndTween)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
