// Frame-loop costs measured against plain C++ floors in the same run:
//   frame with N components with empty per-frame hooks  vs  a loop over N heap objects' empty virtual
//   N frame tasks each waiting one frame                 vs  the same floor
//   creating and destroying N scene objects              vs  new/delete of N objects of the same size
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/FrameTask.h"

namespace {

constexpr int kComponents = 10000;

struct Base {
  virtual ~Base() = default;
  virtual void Tick() {}
};
struct DerivedA : Base {
  void Tick() override {}
};
struct DerivedB : Base {
  void Tick() override {}
};

// Opaque to the optimiser, so the loop below makes real virtual calls.
__attribute__((noinline)) Base* makeObject(int i) {
  if (i % 2) return new DerivedA;
  return new DerivedB;
}

void BM_Floor_VirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<Base>> objects;
  for (int i = 0; i < kComponents; ++i) objects.emplace_back(makeObject(i));
  benchmark::DoNotOptimize(objects.data());
  for (auto _ : state) {
    for (auto& o : objects) {
      Base* p = o.get();
      benchmark::DoNotOptimize(p);
      p->Tick();
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Floor_VirtualLoop);

class EmptyHooks : public engine::Component {
 protected:
  void onUpdate() override {}
};

void BM_Frame_EmptyComponents(benchmark::State& state) {
  engine::Engine eng(std::make_unique<engine::ManualClock>());
  for (int i = 0; i < kComponents / 10; ++i) {
    auto* o = engine::SceneObject::Create("o");
    for (int k = 0; k < 10; ++k) o->AddComponent<EmptyHooks>();
  }
  eng.Step();
  for (auto _ : state) eng.Step(1.0 / 60);
}
BENCHMARK(BM_Frame_EmptyComponents);

engine::FrameTask<> waitForever() {
  for (;;) co_await engine::NextFrame();
}

void BM_Frame_TasksWaitingOneFrame(benchmark::State& state) {
  engine::Engine eng(std::make_unique<engine::ManualClock>());
  auto* host = engine::SceneObject::Create("host")->AddComponent<engine::Component>();
  for (int i = 0; i < kComponents; ++i) host->StartTask(waitForever());
  eng.Step();
  for (auto _ : state) eng.Step(1.0 / 60);
}
BENCHMARK(BM_Frame_TasksWaitingOneFrame);

constexpr int kObjects = 100000;

class OneComponent : public engine::Component {};

void BM_CreateDestroy_SceneObjects(benchmark::State& state) {
  engine::Engine eng(std::make_unique<engine::ManualClock>());
  std::vector<engine::SceneObject*> objects(kObjects);
  for (auto _ : state) {
    for (auto& o : objects) {
      o = engine::SceneObject::Create("o");
      o->AddComponent<OneComponent>();
    }
    for (auto* o : objects) engine::Destroy(o);
    eng.Step();
  }
  state.counters["objects"] = kObjects;
}
BENCHMARK(BM_CreateDestroy_SceneObjects)->Unit(benchmark::kMillisecond);

// The same allocations as a scene object with a transform and one component, done by hand.
struct PlainObject {
  std::unique_ptr<char[]> self, transform, component;
};

void BM_Floor_NewDelete(benchmark::State& state) {
  const std::size_t objectSize = sizeof(engine::SceneObject);
  const std::size_t transformSize = sizeof(engine::Transform);
  const std::size_t componentSize = sizeof(OneComponent);
  std::vector<PlainObject> objects(kObjects);
  for (auto _ : state) {
    for (auto& o : objects) {
      o.self.reset(new char[objectSize]);
      o.transform.reset(new char[transformSize]);
      o.component.reset(new char[componentSize]);
      benchmark::DoNotOptimize(o.self.get());
    }
    for (auto& o : objects) {
      o.self.reset();
      o.transform.reset();
      o.component.reset();
    }
  }
}
BENCHMARK(BM_Floor_NewDelete)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsole(false);
  app::RegisterAllTypes();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
