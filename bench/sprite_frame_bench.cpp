// Frame animation: 1,000 SpriteFrames each changing to the next frame of an 8-frame atlas by name
// (what an animation does every frame)  vs  the same 1,000 quads written by hand: the positions
// and texture coordinates of each new frame computed inline and written into the same meshes.
// Counters give the vertices (positions) and texture coordinates written per frame; colours are
// not touched by a frame change.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/scene/SceneObject.h"
#include "play/SpriteFrame.h"

namespace {

using namespace engine;
using sprout::SpriteFrame;
using sprout::TextureFrame;
using sprout::TextureFrames;

constexpr int kSprites = 1000;
constexpr int kFrames = 8;

std::shared_ptr<TextureFrames> Atlas() {
  auto material = Material::Create(Shader::Find(BuiltinShaders::kSprite), "hero");
  auto atlas = std::make_shared<TextureFrames>();
  for (int i = 0; i < kFrames; ++i) {
    auto f = std::make_shared<TextureFrame>();
    f->name = "hero_walk_" + std::to_string(i);
    f->rect = {static_cast<float>(64 * (i % 4)), static_cast<float>(96 * (i / 4)), 60, 90};
    f->frameSize = {2, 3, 64, 96};
    f->atlasTextureSize = {256, 256};
    f->material = material;
    f->isRotated = i % 3 == 0;
    atlas->frames.push_back(f);
  }
  atlas->Reindex();
  return atlas;
}

struct Scene {
  std::unique_ptr<Engine> engine;
  std::shared_ptr<TextureFrames> atlas = Atlas();
  std::vector<SpriteFrame*> sprites;
};

Scene Make() {
  app::RegisterAllTypes();
  Scene s;
  s.engine = std::make_unique<Engine>(std::make_unique<ManualClock>());
  for (int i = 0; i < kSprites; ++i) {
    auto* f = SceneObject::Create("hero")->AddComponent<SpriteFrame>();
    f->textureFrames = s.atlas;
    f->setFrameName(s.atlas->frames[0]->name);
    f->setPivot({0.5f, 0});
    s.sprites.push_back(f);
  }
  s.engine->Step();  // every quad is built
  return s;
}

void BM_FrameChange_SpriteFrame(benchmark::State& state) {
  Scene s = Make();
  std::vector<std::string> names;
  for (const auto& f : s.atlas->frames) names.push_back(f->name);
  auto total = [&](size_t SpriteFrame::Writes::*field) {
    size_t n = 0;
    for (SpriteFrame* f : s.sprites) n += f->writes.*field;
    return n;
  };
  const size_t verticesBefore = total(&SpriteFrame::Writes::vertices), uvsBefore = total(&SpriteFrame::Writes::uvs);
  size_t frame = 0;
  for (auto _ : state) {
    frame = (frame + 1) % kFrames;
    for (SpriteFrame* f : s.sprites) f->setFrameName(names[frame]);
  }
  const size_t vertices = total(&SpriteFrame::Writes::vertices) - verticesBefore;
  const size_t uvs = total(&SpriteFrame::Writes::uvs) - uvsBefore;
  state.counters["vertices/frame"] = static_cast<double>(vertices) / static_cast<double>(state.iterations());
  state.counters["uvs/frame"] = static_cast<double>(uvs) / static_cast<double>(state.iterations());
}

// The same frame's corners and texture coordinates, written without the component.
void WriteByHand(Mesh& mesh, const TextureFrame& f, Vector2 pivot) {
  const float w = f.isRotated ? f.rect.height : f.rect.width, h = f.isRotated ? f.rect.width : f.rect.height;
  const Vector3 o = f.frameOffset();
  const float x0 = (o.x - w * pivot.x) / 100, x1 = (o.x + w - w * pivot.x) / 100;
  const float y0 = (o.y - h * pivot.y) / 100, y1 = (o.y + h - h * pivot.y) / 100;
  const Vector3 corners[4] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
  mesh.WriteVertices(0, corners);
  mesh.RecalculateBounds();
  const Vector2 s = f.atlasTextureSize;
  const float top = (s.y - f.rect.y) / s.y, bottom = (s.y - f.rect.y - f.rect.height) / s.y;
  const float left = f.rect.x / s.x, right = (f.rect.x + f.rect.width) / s.x;
  const Vector2 q[4] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
  const Vector2 turned[4] = {q[3], q[0], q[1], q[2]};
  mesh.WriteUVs(0, f.isRotated ? turned : q);
}

void BM_FrameChange_ByHand(benchmark::State& state) {
  Scene s = Make();
  // What hand-written code keeps of each sprite: its mesh and pivot, in a plain array.
  struct Quad {
    Mesh* mesh;
    Vector2 pivot;
  };
  std::vector<Quad> quads;
  for (SpriteFrame* f : s.sprites) quads.push_back({f->mesh().get(), f->pivot()});
  size_t frame = 0;
  for (auto _ : state) {
    frame = (frame + 1) % kFrames;
    const TextureFrame& f = *s.atlas->frames[frame];
    for (const Quad& q : quads) WriteByHand(*q.mesh, f, q.pivot);
    benchmark::ClobberMemory();
  }
  state.counters["vertices/frame"] = 4.0 * kSprites;
  state.counters["uvs/frame"] = 4.0 * kSprites;
}

}  // namespace

BENCHMARK(BM_FrameChange_SpriteFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameChange_ByHand)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
