// Renderer costs against hand-written GLES peers in the same run (software rasteriser: only the
// ratios mean anything):
//   10,000 moving sprites of one atlas at 720x1280: the engine's frame (culling, sorting, batching,
//     submission)  vs  uploading the same quads into one vertex buffer and drawing them in one call;
//     GPU completion is excluded from both
//   one full-screen blended textured layer: Graphics::Blit  vs  a raw glDrawArrays of the same quad
//     with the same program, both waiting for the GPU
//   reading a 720x1280 frame back and encoding it as PNG  vs  glReadPixels alone
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "RenderBenchSupport.h"
#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/DrawVertex.h"
#include "engine/render/GlApi.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

using namespace engine;

// Every benchmark here builds its own headless device first and skips itself when there is none,
// before any GL call. The sprite pair takes its motion from SpritePosition and its texture from
// Atlas, so both sides draw matching quads, and the layer pair shares BlendedLayer. The
// hand-written sides mix raw GL with the engine's device, so they call InvalidateState after going
// around it and bind their own vertex array before drawing. Scene sizes are repeated as plain
// numbers in the peers and have to change on both sides together.
constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kSprites = 10000;

std::unique_ptr<GraphicsDevice> Device() { return bench_support::HeadlessDevice(kWidth, kHeight); }

std::shared_ptr<Texture2D> Atlas() { return bench_support::GradientAtlas(); }

// Depends only on index and frame, so both sprite benchmarks see identical motion. x stays within
// ±3, y within ±6 and z takes seven steps from 0 to 0.06; sprite 0 at frame 20 has t = 1 and sits
// near (2.52, 4.59, 0). With a view of ±3.6 by ±6.4 no sprite ever leaves the screen.
Vector3 SpritePosition(int i, int frame) {
  float t = static_cast<float>(frame) * 0.05f + static_cast<float>(i);
  return {std::sin(t) * 3.0f, std::cos(t * 0.7f) * 6.0f, static_cast<float>(i % 7) * 0.01f};
}

void BM_Sprites_Engine(benchmark::State& state) {
  // Declared first so that it is destroyed last, after the engine and the atlas made below.
  auto device = Device();
  if (!device) return state.SkipWithError("no headless graphics device");
  app::RegisterAllTypes();
  Engine engine(std::make_unique<ManualClock>());
  auto atlas = Atlas();
  auto* cameraObject = SceneObject::Create("camera");
  cameraObject->transform()->localPosition = {0, 0, -10};
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->orthographic = true;
  // Half the view height; the peer's ±6.4 in Ortho has to match it.
  camera->orthographicSize = 6.4f;
  std::vector<Transform*> sprites;
  for (int i = 0; i < kSprites; ++i) {
    auto* object = SceneObject::Create("sprite");
    auto* renderer = object->AddComponent<SpriteRenderer>();
    // An 8x8 cell of the atlas, 8 pixels per unit: small on screen, so submission dominates.
    renderer->setSprite(
        Sprite::Create(atlas, Rect{static_cast<float>(i % 8) * 8, 0, 8, 8}, {0.5f, 0.5f}, 80));
    sprites.push_back(object->transform());
  }
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kSprites; ++i) sprites[i]->localPosition = SpritePosition(i, frame);
    Camera::RenderAll();
    state.PauseTiming();
    // Drains the GPU with the timer stopped, so one frame's drawing does not spill into the next
    // frame's measured submission.
    glFinish();
    state.ResumeTiming();
  }
  state.counters["draw_calls"] = camera->lastDrawCalls();
}

void BM_Sprites_HandWrittenPeer(benchmark::State& state) {
  auto device = Device();
  if (!device) return state.SkipWithError("no headless graphics device");
  auto atlas = Atlas();
  auto material = Material::Create(Shader::Find(BuiltinShaders::kSprite), "peer");
  material->setMainTexture(atlas);
  GLuint program = material->shader()->Program();
  GLint mvp = glGetUniformLocation(program, "u_MVP");
  GLuint vao = 0, vbo = 0, ibo = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  // The element buffer binding is stored in the bound vertex array, so the vertex array has to be
  // bound before this line. The GL_ARRAY_BUFFER binding is not stored there, which is why the loop
  // binds the vertex buffer again before uploading.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  BindDrawVertexLayout();  // set-up, not what is timed
  std::vector<uint32_t> indices;
  // Two triangles per quad, corners 0-1-2 and 0-2-3; quad 2 gives 8, 9, 10, 8, 10, 11.
  for (uint32_t q = 0; q < kSprites; ++q)
    indices.insert(indices.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
               GL_STATIC_DRAW);
  std::vector<DrawVertex> vertices(kSprites * 4);
  float aspect = static_cast<float>(kWidth) / kHeight;
  // The half width is 6.4 * 0.5625 = 3.6. Translating by +10 undoes the engine camera's position
  // at z = -10, which puts the sprites at distances 10 to 10.06, between the near plane at 0.3 and
  // the far plane at 1000.
  Matrix4x4 viewProjection = Matrix4x4::Ortho(-6.4f * aspect, 6.4f * aspect, -6.4f, 6.4f, 0.3f, 1000) *
                             Matrix4x4::Translate({0, 0, 10});
  // Half a sprite's side: 8 pixels at 80 pixels per unit is 0.1 units, centred on the pivot.
  const float h = 0.05f;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kSprites; ++i) {
      Vector3 p = SpritePosition(i, frame);
      float u0 = static_cast<float>(i % 8) / 8, u1 = u0 + 0.125f;
      DrawVertex* v = &vertices[static_cast<size_t>(i) * 4];
      // Bottom left, top left, top right, bottom right: the order the index pattern counts on.
      v[0] = {{p.x - h, p.y - h, p.z}, {u0, 0}};
      v[1] = {{p.x - h, p.y + h, p.z}, {u0, 0.125f}};
      v[2] = {{p.x + h, p.y + h, p.z}, {u1, 0.125f}};
      v[3] = {{p.x + h, p.y - h, p.z}, {u1, 0}};
    }
    device->BindTarget(nullptr);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    material->SetPass();
    // glUniformMatrix4fv writes to the program in use, so the program is made current right before
    // it.
    glUseProgram(program);
    glUniformMatrix4fv(mvp, 1, GL_FALSE, viewProjection.data.data());
    device->InvalidateState();  // the raw calls went around the device
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Replaces the buffer's whole storage each frame, so the driver need not wait for draws that
    // still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DrawVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  state.counters["draw_calls"] = 1;
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
  glDeleteVertexArrays(1, &vao);
}

// Hands the texture back separately because the callers use it differently: Blit takes it as the
// source, while the raw peer sets it as the main texture. The half alpha is what makes the layer
// blend.
std::shared_ptr<Material> BlendedLayer(std::shared_ptr<Texture2D>& texture) {
  texture = Atlas();
  auto material = Material::Create(Shader::Find(BuiltinShaders::kSprite), "layer");
  material->setColor({1, 1, 1, 0.5f});
  return material;
}

void BM_Layer_Blit(benchmark::State& state) {
  auto device = Device();
  if (!device) return state.SkipWithError("no headless graphics device");
  std::shared_ptr<Texture2D> texture;
  auto material = BlendedLayer(texture);
  for (auto _ : state) {
    Graphics::Blit(texture, nullptr, material);
    glFinish();
  }
}

void BM_Layer_RawDrawArrays(benchmark::State& state) {
  auto device = Device();
  if (!device) return state.SkipWithError("no headless graphics device");
  std::shared_ptr<Texture2D> texture;
  auto material = BlendedLayer(texture);
  material->setMainTexture(texture);
  // Target, material state and matrix are set once, since nothing inside the loop changes them.
  device->BindTarget(nullptr);
  material->SetPass();
  GLuint program = material->shader()->Program();
  // The quad's corners are already in clip space, from -1 to 1, so the matrix is the identity.
  glUniformMatrix4fv(glGetUniformLocation(program, "u_MVP"), 1, GL_FALSE, Matrix4x4::identity.data.data());
  device->InvalidateState();  // the raw calls went around the device
  const DrawVertex quad[6] = {{{-1, -1, 0}, {0, 0}}, {{-1, 1, 0}, {0, 1}}, {{1, 1, 0}, {1, 1}},
                              {{-1, -1, 0}, {0, 0}}, {{1, 1, 0}, {1, 1}},  {{1, -1, 0}, {1, 0}}};
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  BindDrawVertexLayout();  // set-up, not what is timed
  for (auto _ : state) {
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glFinish();
  }
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
}

void BM_Readback_ToPng(benchmark::State& state) {
  auto device = Device();
  if (!device) return state.SkipWithError("no headless graphics device");
  for (auto _ : state) {
    GL::Clear(true, true, Color::red);  // the frame is new each time, so the readback is real
    auto frame = device->screen()->ToTexture2D();
    auto png = frame->EncodeToPNG();
    benchmark::DoNotOptimize(png.data());
  }
}

void BM_Readback_GlReadPixelsOnly(benchmark::State& state) {
  auto device = Device();
  if (!device) return state.SkipWithError("no headless graphics device");
  // Four bytes per pixel, 3,686,400 in all. A row is 2,880 bytes, a multiple of GL's default pack
  // alignment of 4, so glReadPixels adds no padding that would overrun the buffer.
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
  for (auto _ : state) {
    GL::Clear(true, true, Color::red);
    device->BindTarget(nullptr);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    benchmark::DoNotOptimize(pixels.data());
  }
}

}  // namespace

BENCHMARK(BM_Sprites_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites_HandWrittenPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layer_Blit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layer_RawDrawArrays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Readback_ToPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Readback_GlReadPixelsOnly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
