// The tween pass measured against its plain floor in the same run:
//   one frame of 1,000 running world-position tweens with an ease (the manager's pass)
//   vs  a loop computing the same eases and writing the same transforms' positions.
// Goal: the tween pass at most twice the floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

namespace {

constexpr int kTweens = 1000;
constexpr float kDuration = 2.0f;
constexpr float kFrame = 1.0f / 60;
constexpr engine::Ease kEase = engine::Ease::InOutQuad;

struct Movers {
  Movers() : engine(std::make_unique<engine::ManualClock>()) {
    for (int i = 0; i < kTweens; ++i) {
      auto* object = engine::SceneObject::Create("mover");
      object->transform()->localPosition = {static_cast<float>(i), 0, 0};
      transforms.push_back(object->transform());
    }
  }
  engine::Engine engine;
  std::vector<engine::Transform*> transforms;
};

void BM_Floor_EaseAndWritePositions(benchmark::State& state) {
  Movers m;
  std::vector<engine::Vector3> from, to;
  for (auto* t : m.transforms) {
    from.push_back(t->position());
    to.push_back(t->position() + engine::Vector3{0, 10, 0});
  }
  float elapsed = 0;
  for (auto _ : state) {
    elapsed += kFrame;
    for (std::size_t i = 0; i < m.transforms.size(); ++i) {
      // Endless restart loops, as the tweens below run.
      float t = std::fmod(elapsed, kDuration) / kDuration;
      float e = engine::EaseValue(kEase, t);
      m.transforms[i]->setPosition(from[i] + (to[i] - from[i]) * e);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Floor_EaseAndWritePositions);

void BM_TweenPass_1000PositionTweens(benchmark::State& state) {
  Movers m;
  for (auto* t : m.transforms)
    engine::Tweens::DOMove(*t, t->position() + engine::Vector3{0, 10, 0}, kDuration)->SetEase(kEase).SetLoops(-1);
  engine::TweenManager& tweens = m.engine.tweens();
  tweens.Update(kFrame, kFrame);  // every tween has begun
  for (auto _ : state) {
    tweens.Update(kFrame, kFrame);
    benchmark::ClobberMemory();
  }
  if (tweens.activeCount() != static_cast<std::size_t>(kTweens)) state.SkipWithError("tweens ended");
}
BENCHMARK(BM_TweenPass_1000PositionTweens);

}  // namespace

BENCHMARK_MAIN();
