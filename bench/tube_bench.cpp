// Tube drawing, the fluid step and the mesh cutter against plain peers in the same run (only the
// ratios mean anything; the fluid runs on the software rasteriser):
//   TubeRenderer.SetPositions with 500 points and 12 sides (vertices, normals, bounds into the mesh)
//     vs  a hand-written loop building the same ring vertices, triangles and texture coordinates
//     into plain arrays, with the same table of side angles
//   one EulerEqObj.UpdateData step at 512x512  vs  the same full-texture passes issued as raw GLES
//     draws with the same programs and targets
//   one cut of a 10,000-triangle mesh by one plane  next to  copying that mesh once
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <string>
#include <utility>

#include "BuildSettings.h"
#include "RenderBenchSupport.h"
#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/DrawVertex.h"
#include "engine/render/GlApi.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneObject.h"
#include "play/EulerEqObj.h"
#include "play/MeshCutter.h"
#include "play/TubeRenderer.h"

namespace {

using namespace engine;

// Both tube benchmarks use these sizes, so they do the same work: 500 rings of 12 make 6,000
// vertices, and the 499 gaps between rings take 24 triangles each, 11,976 in all.
constexpr int kPoints = 500;
constexpr int kSides = 12;

// A helix of radius 3 that climbs 0.01 per point. The last point has t = 24.95, just under four
// turns. Neighbouring points never coincide, so each difference between them has a direction to
// normalise.
std::vector<Vector3> Spiral() {
  std::vector<Vector3> points;
  for (int i = 0; i < kPoints; ++i) {
    const float t = static_cast<float>(i) * 0.05f;
    points.push_back({std::cos(t) * 3, t * 0.2f, std::sin(t) * 3});
  }
  return points;
}

void BM_Tube_SetPositions(benchmark::State& state) {
  Log::SetConsole(false);
  app::RegisterAllTypes();
  Engine engine(std::make_unique<ManualClock>());
  auto* object = SceneObject::Create("tube");
  // The object stays inactive until the side count and radius are set, so whatever runs on
  // activation sees these values and not the defaults.
  object->SetActive(false);
  auto* tube = object->AddComponent<sprout::TubeRenderer>();
  tube->_sides = kSides;
  tube->_radiusOne = 0.2f;
  object->SetActive(true);
  const auto points = Spiral();
  tube->SetPositions(points);  // the buffers are sized once, as in a stroke after its first frames
  for (auto _ : state) {
    tube->SetPositions(points);
    benchmark::DoNotOptimize(tube->mesh()->vertices().data());
  }
  state.counters["vertices"] = static_cast<double>(tube->mesh()->vertices().size());
}

void BM_Tube_HandLoop(benchmark::State& state) {
  const auto p = Spiral();
  const size_t n = p.size();
  std::vector<Vector3> vertices(n * kSides);
  // Sized for n rings although only n - 1 gaps are joined: 35,928 of the 36,000 indices are
  // written below and the last 72 stay zero.
  std::vector<int> triangles(6 * kSides * n);
  std::vector<Vector2> uv(n * kSides);
  const Vector3 skew{0.123564f, 0.34675f, 0.756892f};
  // The sines and cosines are worked out once, outside the timed loop, because the side angles are
  // the same for every ring.
  float cs[kSides], sn[kSides];
  for (int s = 0; s < kSides; ++s) {
    cs[s] = std::cos(static_cast<float>(s) * 2 * 3.14159265f / kSides);
    sn[s] = std::sin(static_cast<float>(s) * 2 * 3.14159265f / kSides);
  }
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) {
      Vector3 d;
      // The ring's direction is the sum of the unit directions of the segments on either side, so
      // a long segment does not outweigh a short one. The first and last points have only one
      // neighbour and take that segment's direction.
      if (i > 0) d += (p[i] - p[i - 1]).normalized();
      if (i + 1 < n) d += (p[i + 1] - p[i]).normalized();
      d = d.normalized();
      // Crossing d with d + skew gives a vector at right angles to d, and crossing again gives the
      // second axis of the ring's plane. The skew must not be parallel to d, or the product is
      // zero and the ring has no plane.
      const Vector3 a = Vector3::Cross(d, d + skew).normalized();
      const Vector3 b = Vector3::Cross(d, a).normalized();
      for (int s = 0; s < kSides; ++s) {
        vertices[i * kSides + s] = p[i] + a * (0.2f * cs[s]) + b * (0.2f * sn[s]);
        // Dividing by kSides - 1 and n - 1 makes both coordinates reach exactly 1, at side 11 and
        // at ring 499.
        uv[i * kSides + s] = {static_cast<float>(s) / (kSides - 1), static_cast<float>(i) / static_cast<float>(n - 1)};
      }
    }
    size_t k = 0;
    for (size_t i = 0; i + 1 < n; ++i)
      for (int s = 0; s < kSides; ++s) {
        // The modulo closes the ring by joining side 11 back to side 0. For i = 2 and s = 11, here
        // is 24 and next is 36, which gives the triangles (35, 36, 47) and (24, 36, 35).
        const int t = (s + 1) % kSides, here = static_cast<int>(i) * kSides, next = here + kSides;
        triangles[k++] = s + here;
        triangles[k++] = t + next;
        triangles[k++] = s + next;
        triangles[k++] = t + here;
        triangles[k++] = t + next;
        triangles[k++] = s + here;
      }
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(triangles.data());
    benchmark::DoNotOptimize(uv.data());
  }
}

// A UV sphere of 10,000 triangles (51 rings of 100, less the poles' halves).
sprout::MeshPiece Ball() {
  sprout::MeshPiece p;
  constexpr int rings = 51, segments = 100;
  // Both loops include their upper bound: 52 rows of 101 vertices, 5,252 in all. The last column
  // repeats the first one's positions with u = 1 instead of 0, so the texture does not run
  // backwards across the seam.
  for (int i = 0; i <= rings; ++i)
    for (int j = 0; j <= segments; ++j) {
      const float theta = 3.14159265f * static_cast<float>(i) / rings, phi = 6.2831853f * static_cast<float>(j) / segments;
      // The sphere has radius 1 and is centred on the origin, so the same vector serves as
      // position and normal.
      const Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      p.vertices.push_back(n);
      p.normals.push_back(n);
      p.uv.push_back({static_cast<float>(j) / segments, static_cast<float>(i) / rings});
    }
  const int row = segments + 1;
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      const int a = i * row + j, b = a + 1, c = a + row, d = c + 1;
      // All vertices of the first row lie on one pole, so a and b coincide there and this triangle
      // would have no area. The next line leaves out the matching one at the other pole, where c
      // and d coincide. That leaves 50 x 100 of each kind, 10,000 triangles.
      if (i > 0) p.triangles.insert(p.triangles.end(), {a, b, c});
      if (i + 1 < rings) p.triangles.insert(p.triangles.end(), {b, d, c});
    }
  return p;
}

void BM_Cut_OnePlane(benchmark::State& state) {
  const auto ball = Ball();
  // The plane passes about 0.09 from the centre of the unit ball, on a slant, so the cut runs
  // through many triangles and leaves a large piece on both sides.
  const Plane plane = Plane::FromNormalPoint({1, 0.3f, 0.2f}, {0.1f, 0, 0});
  for (auto _ : state) benchmark::DoNotOptimize(sprout::MeshCutter::Split(ball, plane));
  state.counters["triangles"] = ball.triangleCount();
}

void BM_Cut_CopyMesh(benchmark::State& state) {
  const auto ball = Ball();
  for (auto _ : state) {
    // The copy is made and destroyed inside the timed loop, so allocating and freeing its arrays
    // is part of the figure.
    sprout::MeshPiece copy = ball;
    benchmark::DoNotOptimize(copy.vertices.data());
  }
  state.counters["triangles"] = ball.triangleCount();
}

constexpr int kFluid = 512;

// Reads the shader from the source tree, which must therefore be present at run time. An
// unreadable or unparsable file gives null, which Fluid() passes on to Material::Create; the
// benchmarks look at SplatMat's shader before they start timing.
std::shared_ptr<Shader> FluidShader(const std::string& name) {
  const std::string path = std::string(build_settings::kSourceDir) + "/content/sample/mainapp/mainapp_fluid/Fluid/" + name + ".shader";
  auto text = ReadFileBytes(path);
  if (!text) return nullptr;
  auto shader = Shader::Parse("Fluid/" + name, *text);
  return shader ? *shader : nullptr;
}

struct FluidScene {
  std::unique_ptr<Engine> engine;
  // Not owned here. The fluid object is created while this engine exists, so keep the whole scene
  // for as long as the pointer is used.
  sprout::EulerEqObj* fluid = nullptr;
};

// Builds the scene both fluid benchmarks start from. They create the graphics device before
// calling this. The sizes and materials are assigned before the object is activated and before
// Setup runs.
FluidScene Fluid() {
  app::RegisterAllTypes();
  FluidScene scene;
  scene.engine = std::make_unique<Engine>(std::make_unique<ManualClock>());
  auto* object = SceneObject::Create("fluid");
  object->SetActive(false);
  auto* f = object->AddComponent<sprout::EulerEqObj>();
  f->TexWidth = f->TexHeight = kFluid;
  f->InitDyeMat = Material::Create(FluidShader("Init"));
  f->InitDyeMat->SetColor("_ColorA", Color{1, 0.2f, 0.1f, 1});
  f->InitDyeMat->SetColor("_ColorB", Color{0.1f, 0.3f, 1, 1});
  f->InitVelocityMat = Material::Create(FluidShader("Init"));
  f->AdvectionMat = Material::Create(FluidShader("Advection"));
  f->SplatMat = Material::Create(FluidShader("Splat"));
  f->DivergenceMat = Material::Create(FluidShader("Divergence"));
  f->PressureMat = Material::Create(FluidShader("Pressure"));
  f->SubtractMat = Material::Create(FluidShader("Subtract"));
  f->DisplayMat = Material::Create(FluidShader("Display"));
  object->SetActive(true);
  f->Setup();
  f->SetDragPos(1, {0.4f, 0.5f});
  // The two positions differ by (0.05, 0) and end at (0.45, 0.5). BM_Fluid_RawGles writes the same
  // numbers into its splat pass, so change both together.
  f->SetDragPos(1, {0.45f, 0.5f});
  scene.fluid = f;
  return scene;
}

void BM_Fluid_UpdateData(benchmark::State& state) {
  auto device = bench_support::HeadlessDevice(64, 64);
  if (!device) return state.SkipWithError("no headless graphics device");
  auto scene = Fluid();
  if (!scene.fluid->SplatMat->shader()) return state.SkipWithError("fluid shaders missing");
  for (auto _ : state) {
    scene.fluid->UpdateData();
    // Waits for the rendering to complete within the timed part; without it the loop could measure
    // only the issuing of commands.
    glFinish();
  }
  // Must agree with the list built in BM_Fluid_RawGles: four passes before the pressure loop, two
  // in each iteration and three after it.
  state.counters["passes"] = 7 + 2 * sprout::EulerEqObj::kPressureIterations;
}

// One pass as raw GL: the program, the target, and the uniforms it reads, looked up once.
struct RawPass {
  GLuint program = 0;
  // The render targets here and in textures are borrowed from the fluid object, so the scene must
  // outlive the passes.
  RenderTexture* target = nullptr;
  std::vector<std::pair<GLint, RenderTexture*>> textures;
  std::vector<std::pair<GLint, Vector4>> texelSizes;
  std::vector<std::pair<GLint, float>> floats;
  std::vector<std::pair<GLint, int>> ints;
  // GL gives -1 for a uniform the program does not use and silently ignores writes to that
  // location, so a pass may name uniforms its shader lacks.
  GLint mvp = -1;
};

RawPass Pass(const std::shared_ptr<Material>& m, RenderTexture* target,
             std::vector<std::pair<const char*, RenderTexture*>> textures,
             std::vector<std::pair<const char*, float>> floats = {}, std::vector<std::pair<const char*, int>> ints = {}) {
  RawPass p;
  p.program = m->shader()->Program();
  p.target = target;
  p.mvp = glGetUniformLocation(p.program, "u_MVP");
  for (auto& [name, rt] : textures) {
    p.textures.emplace_back(glGetUniformLocation(p.program, name), rt);
    const float w = static_cast<float>(rt->width()), h = static_cast<float>(rt->height());
    // Holds the size of one texel and then the size in texels: a 512 x 512 texture gives (1/512,
    // 1/512, 512, 512).
    p.texelSizes.emplace_back(glGetUniformLocation(p.program, (std::string(name) + "_TexelSize").c_str()),
                              Vector4{1 / w, 1 / h, w, h});
  }
  for (auto& [name, v] : floats) p.floats.emplace_back(glGetUniformLocation(p.program, name), v);
  for (auto& [name, v] : ints) p.ints.emplace_back(glGetUniformLocation(p.program, name), v);
  return p;
}

void BM_Fluid_RawGles(benchmark::State& state) {
  auto device = bench_support::HeadlessDevice(64, 64);
  if (!device) return state.SkipWithError("no headless graphics device");
  auto scene = Fluid();
  auto& f = *scene.fluid;
  if (!f.SplatMat->shader()) return state.SkipWithError("fluid shaders missing");
  const auto copy = Graphics::CopyMaterial();
  const float dt = 0.0166667f;
  std::vector<RawPass> passes;
  // A texture cannot be sampled while it is being drawn into, so the current velocity is copied to
  // VelocityRT2 and advected from there back into VelocityRT. The splat then writes VelocityRT2,
  // and the subtract pass brings the result back to VelocityRT. Each iteration thus ends where the
  // next begins, and the fixed list can be replayed without swapping targets.
  passes.push_back(Pass(copy, f.VelocityRT2.get(), {{"_MainTex", f.VelocityRT.get()}}));
  passes.push_back(Pass(f.AdvectionMat, f.VelocityRT.get(), {{"_MainTex", f.VelocityRT2.get()}, {"_VelocityTex", f.VelocityRT2.get()}},
                        {{"_Dt", dt}, {"_Dissipation", 0.999f}}));
  passes.push_back(Pass(f.SplatMat, f.VelocityRT2.get(), {{"_VelocityTex", f.VelocityRT.get()}},
                        {{"PointerX", 0.45f}, {"PointerY", 0.5f}, {"PointerDX", 0.05f}, {"PointerDY", 0}, {"_Force", 60}, {"_Radius", 0.004f}},
                        {{"MouseDown", 1}}));
  passes.push_back(Pass(f.DivergenceMat, f.DivergenceRT.get(), {{"_MainTex", f.VelocityRT2.get()}, {"_VelocityTex", f.VelocityRT2.get()}}));
  for (int i = 0; i < sprout::EulerEqObj::kPressureIterations; ++i) {
    // Each iteration copies the last pressure aside and solves from the copy back into PressureRT,
    // so the newest result is there for the subtract pass whatever the iteration count.
    passes.push_back(Pass(copy, f.PressureRT2.get(), {{"_MainTex", f.PressureRT.get()}}));
    passes.push_back(Pass(f.PressureMat, f.PressureRT.get(),
                          {{"_MainTex", f.DivergenceRT.get()}, {"_DivergenceTex", f.DivergenceRT.get()}, {"_PressureTex", f.PressureRT2.get()}}));
  }
  passes.push_back(Pass(f.SubtractMat, f.VelocityRT.get(),
                        {{"_MainTex", f.VelocityRT2.get()}, {"_VelocityTex", f.VelocityRT2.get()}, {"_PressureTex", f.PressureRT.get()}}));
  passes.push_back(Pass(copy, f.DyeRT2.get(), {{"_MainTex", f.DyeRT.get()}}));
  passes.push_back(Pass(f.DisplayMat, f.DyeRT.get(),
                        {{"_MainTex", f.DyeRT2.get()}, {"_DyeTex", f.DyeRT2.get()}, {"_VelocityTex", f.VelocityRT.get()}}, {{"_Dt", dt}}));
  // Two triangles that span clip space from -1 to 1. With the identity matrix they fill the whole
  // target.
  const DrawVertex quad[6] = {{{-1, -1, 0}, {0, 0}}, {{-1, 1, 0}, {0, 1}}, {{1, 1, 0}, {1, 1}},
                              {{-1, -1, 0}, {0, 0}}, {{1, 1, 0}, {1, 1}}, {{1, -1, 0}, {1, 0}}};
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  // The vertex array and the buffer must both be bound before the layout is set, since GL records
  // the attributes in the bound array and takes their data from the bound buffer.
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  BindDrawVertexLayout();
  // Each pass has to replace every pixel of its target; blending would mix in the old contents,
  // and depth testing or culling could drop the quad.
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  const Matrix4x4 identity = Matrix4x4::identity;
  for (auto _ : state) {
    for (const RawPass& p : passes) {
      device->BindTarget(p.target);
      glViewport(0, 0, kFluid, kFluid);
      glUseProgram(p.program);
      glUniformMatrix4fv(p.mvp, 1, GL_FALSE, identity.data.data());
      // Units are numbered afresh for each pass, and the sampler receives the number of the unit
      // its texture was just bound to: 0 for the first, 1 for the second.
      GLint unit = 0;
      for (auto& [location, rt] : p.textures) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, rt->BindableName());
        glUniform1i(location, unit++);
      }
      for (auto& [location, v] : p.texelSizes) glUniform4f(location, v.x, v.y, v.z, v.w);
      for (auto& [location, v] : p.floats) glUniform1f(location, v);
      for (auto& [location, v] : p.ints) glUniform1i(location, v);
      glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glFinish();
  }
  device->InvalidateState();  // the raw calls went around the device
  glBindVertexArray(0);
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
  state.counters["passes"] = static_cast<double>(passes.size());
}

}  // namespace

// Peers are registered next to each other so that their results appear on neighbouring lines.
BENCHMARK(BM_Tube_SetPositions);
BENCHMARK(BM_Tube_HandLoop);
BENCHMARK(BM_Cut_OnePlane);
BENCHMARK(BM_Cut_CopyMesh);
BENCHMARK(BM_Fluid_UpdateData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fluid_RawGles)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
