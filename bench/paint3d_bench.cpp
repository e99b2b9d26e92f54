// The PimoPaint painters and the 3D checker against plain peers in the same run (software
// rasteriser: only the ratios mean anything):
//   one Paint3D.Drawing sample that hits the mesh and leaves one 64x64 stamp in a 512x512 layer
//     vs  a raw Bullet ray test against the same triangles, the texture coordinate interpolated
//     from the hit, and a raw glDrawArrays of the same quad with the same program and blend into
//     the same layer; both wait for the GPU
//   one RenderTexturePainter tap  vs  the same raw draw
//   PaintCompleteChecker3D over 10,000 points with a 200-sample stroke  vs  a plain loop doing the
//     same removals
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "RenderBenchSupport.h"
#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "play/Paint3D.h"
#include "play/PaintCompleteChecker3D.h"
#include "play/RenderTexturePainter.h"

namespace {

using namespace engine;
using sprout::Paint3D;
using sprout::PaintCompleteChecker3D;
using sprout::RenderTexturePainter;

constexpr int kLayer = 512;
constexpr int kBrush = 64;

std::shared_ptr<Texture2D> Brush() {
  auto brush = Texture2D::Create(kBrush, kBrush, TextureFormat::RGBA8, "brush");
  for (int y = 0; y < kBrush; ++y)
    for (int x = 0; x < kBrush; ++x) brush->SetPixel(x, y, Color{1, 1, 1, (x + y) / (2.0f * kBrush)});
  brush->Apply();
  return brush;
}

std::shared_ptr<Material> Sprite(const char* name) {
  return Material::Create(Shader::Find(BuiltinShaders::kSprite), name);
}

// The unit quad's two triangles, uv (0, 0) at (-1, -1), facing a camera 10 units along -z.
const std::vector<Vector3> kQuad = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
const std::vector<Vector2> kQuadUv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<int> kQuadTriangles = {0, 1, 2, 0, 2, 3};

struct Scene3D {
  std::unique_ptr<Engine> engine;
  Camera* camera = nullptr;
  Paint3D* painter = nullptr;
};

Scene3D Make3D() {
  app::RegisterAllTypes();
  Scene3D scene;
  scene.engine = std::make_unique<Engine>(std::make_unique<ManualClock>());
  auto* cameraObject = SceneObject::Create("camera");
  cameraObject->transform()->localPosition = {0, 0, -10};
  scene.camera = cameraObject->AddComponent<Camera>();
  scene.camera->orthographic = true;
  scene.camera->orthographicSize = 1;
  auto mesh = std::make_shared<Mesh>("quad");
  mesh->SetVertices(kQuad);
  mesh->SetUVs(kQuadUv);
  mesh->SetTriangles(kQuadTriangles);
  auto* object = SceneObject::Create("mesh");
  object->AddComponent<MeshCollider>()->setSharedMesh(mesh);
  scene.painter = object->AddComponent<Paint3D>();
  scene.painter->m_renderTexWidth = scene.painter->m_renderTexHeight = kLayer;
  scene.painter->penMat = Sprite("pen");
  scene.painter->penMat->setMainTexture(Brush());
  scene.painter->canvasMat = Sprite("canvas");
  scene.painter->setSourceTex(Brush());
  scene.painter->paintType = sprout::PimoPaintType::DrawLine;
  scene.painter->useVectorGraphic = false;
  scene.engine->Step(1.0 / 60);  // starts: the painter takes the collider
  scene.painter->Init();
  return scene;
}

void BM_Paint3D_DrawingSample(benchmark::State& state) {
  auto device = bench_support::HeadlessDevice(64, 64);
  if (!device) return state.SkipWithError("no headless graphics device");
  auto scene = Make3D();
  const Vector3 centre{32.32f, 32.32f, 10};  // world (0.01, 0.01), off the quad's diagonal, as the raw ray
  for (auto _ : state) {
    scene.painter->EndDraw();  // each sample a stroke's first: one stamp on the stamp path
    scene.painter->Drawing(centre, scene.camera);
    glFinish();
  }
  // The sample must have hit the mesh and drawn, or the comparison means nothing.
  state.counters["painted"] = scene.painter->renderTexture()->GetPixel(kLayer / 2, kLayer / 2).a > 0;
}

// The same ray, triangles, interpolation and draw without the engine in between.
void BM_Paint3D_RawPeer(benchmark::State& state) {
  auto device = bench_support::HeadlessDevice(64, 64);
  if (!device) return state.SkipWithError("no headless graphics device");
  auto scene = Make3D();
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &configuration);
  btTriangleIndexVertexArray triangles(2, const_cast<int*>(kQuadTriangles.data()), 3 * sizeof(int), 4,
                                       const_cast<float*>(&kQuad[0].x), sizeof(Vector3));
  btBvhTriangleMeshShape shape(&triangles, true);
  btCollisionObject object;
  object.setCollisionShape(&shape);
  world.addCollisionObject(&object);
  world.updateAabbs();
  struct Closest : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  };
  auto layer = scene.painter->renderTexture();
  bench_support::RawStamp stamp(*device, *scene.painter->penMat, *layer, kBrush);
  const btVector3 from(0.01f, 0.01f, -10), to(0.01f, 0.01f, 10);
  for (auto _ : state) {
    Closest hit(from, to);
    world.rayTest(from, to, hit);
    // Barycentric weights of the hit in its triangle, then its uv.
    const int* t = &kQuadTriangles[3 * hit.triangle];
    const Vector3 a = kQuad[t[0]], b = kQuad[t[1]], c = kQuad[t[2]];
    const Vector3 p{hit.m_hitPointWorld.x(), hit.m_hitPointWorld.y(), hit.m_hitPointWorld.z()};
    const Vector3 v0 = b - a, v1 = c - a, v2 = p - a;
    const float d00 = Vector3::Dot(v0, v0), d01 = Vector3::Dot(v0, v1), d11 = Vector3::Dot(v1, v1);
    const float d20 = Vector3::Dot(v2, v0), d21 = Vector3::Dot(v2, v1), den = d00 * d11 - d01 * d01;
    const float v = (d11 * d20 - d01 * d21) / den, w = (d00 * d21 - d01 * d20) / den, u = 1 - v - w;
    const Vector2 uv = kQuadUv[t[0]] * u + kQuadUv[t[1]] * v + kQuadUv[t[2]] * w;
    benchmark::DoNotOptimize(uv);
    stamp.Draw();
    glFinish();
  }
  world.removeCollisionObject(&object);
}

void BM_RenderTexturePainter_Stamp(benchmark::State& state) {
  auto device = bench_support::HeadlessDevice(64, 64);
  if (!device) return state.SkipWithError("no headless graphics device");
  app::RegisterAllTypes();
  Engine engine(std::make_unique<ManualClock>());
  auto* painter = SceneObject::Create("flat")->AddComponent<RenderTexturePainter>();
  painter->setPaintShader(Shader::Find(BuiltinShaders::kSprite));
  painter->setScribbleShader(Shader::Find(BuiltinShaders::kSprite));
  painter->setSourceTexture(Texture2D::Create(kLayer, kLayer, TextureFormat::RGBA8, "picture"));
  painter->penTex = Brush();
  painter->paintType = sprout::PimoPaintType::DrawLine;
  painter->Init();
  for (auto _ : state) {
    painter->ClickDrawAt({0, 0});
    glFinish();
  }
  state.counters["painted"] = painter->renderTexture()->GetPixel(kLayer / 2, kLayer / 2).a > 0;
}

void BM_RenderTexturePainter_RawPeer(benchmark::State& state) {
  auto device = bench_support::HeadlessDevice(64, 64);
  if (!device) return state.SkipWithError("no headless graphics device");
  app::RegisterAllTypes();
  Engine engine(std::make_unique<ManualClock>());
  auto pen = Sprite("pen");
  pen->setMainTexture(Brush());
  auto layer = RenderTexture::Create(kLayer, kLayer, 0, RenderTextureFormat::ARGB32);
  bench_support::RawStamp stamp(*device, *pen, *layer, kBrush);
  for (auto _ : state) {
    stamp.Draw();
    glFinish();
  }
}

// 10,000 texture coordinates 0.01 apart and a 200-sample wavy stroke across them.
std::vector<Vector2> UvGrid() {
  std::vector<Vector2> points;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) points.push_back({x * 0.01f, y * 0.01f});
  return points;
}
std::vector<Vector2> UvStroke() {
  std::vector<Vector2> samples;
  for (int i = 0; i < 200; ++i) {
    const float t = static_cast<float>(i) / 199.0f;
    samples.push_back({t, 0.5f + std::sin(t * 12.0f) * 0.4f});
  }
  return samples;
}
constexpr float kBrushSize = 0.02f;

void BM_Checker3D_Stroke200(benchmark::State& state) {
  Log::SetConsole(false);
  app::RegisterAllTypes();
  Engine engine(std::make_unique<ManualClock>());
  auto* checker = SceneObject::Create("mug")->AddComponent<PaintCompleteChecker3D>();
  auto data = std::make_shared<sprout::ScribbleCheckData>();
  data->checkPoints = UvGrid();
  checker->setCheckData(data);
  checker->canResetData = true;
  checker->_brushSize = kBrushSize;
  const auto samples = UvStroke();
  for (auto _ : state) {
    checker->Reset();
    for (Vector2 p : samples) checker->Drawing(p);
    checker->EndDraw();
    benchmark::DoNotOptimize(checker->Progress());
  }
  state.counters["progress"] = checker->Progress();
}

void BM_Checker3D_PlainLoop(benchmark::State& state) {
  const auto all = UvGrid();
  const auto samples = UvStroke();
  const float r = kBrushSize;
  std::vector<Vector2> left;
  for (auto _ : state) {
    left = all;
    bench_support::SweepByHand(left, samples, r, r);
    benchmark::DoNotOptimize(left.data());
  }
  state.counters["progress"] = 1.0 - static_cast<double>(left.size()) / all.size();
}

}  // namespace

BENCHMARK(BM_Paint3D_DrawingSample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint3D_RawPeer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderTexturePainter_Stamp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderTexturePainter_RawPeer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Checker3D_Stroke200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Checker3D_PlainLoop)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
