/*
 * Keeps one process-wide immediate-drawing state and turns it into draws and clears on the active
 * target. Matrix calls change the current modelview and projection, and Begin, Vertex3 and End
 * gather vertices. Nothing reaches the device until End, which hands over the matrices as they
 * stand at that moment, so a matrix changed between Begin and End affects the whole batch.
 * Viewport, End and Clear first go through BindActive, which checks the context and binds the
 * target.
 */
#include "engine/render/GL.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace {

struct ImmediateState {
  Matrix4x4 modelview = Matrix4x4::identity;
  Matrix4x4 projection = Matrix4x4::identity;
  std::vector<std::pair<Matrix4x4, Matrix4x4>> stack;
  bool open = false;
  PrimitiveMode mode = PrimitiveMode::Triangles;
  // Texture coordinate and colour for the vertices to come. They carry over from vertex to vertex
  // and from one batch to the next until set again.
  DrawVertex next;
  std::vector<DrawVertex> vertices;
};

ImmediateState& State() {
  static ImmediateState state;
  return state;
}

// The target immediate drawing goes to, bound; null when nothing can be drawn.
GraphicsDevice* BindActive(const char* what) {
  GraphicsDevice* device = GraphicsDevice::Usable(what);
  if (!device || !device->CheckContext()) return nullptr;
  RenderTexture* target = RenderTexture::active().get();
  // Binding resets the viewport to the full target, so a target already bound is left alone;
  // otherwise End would undo an earlier GL::Viewport.
  if (device->boundTarget() != (target ? target : device->screen().get()) && !device->BindTarget(target))
    return nullptr;
  return device;
}

void TargetSize(float& width, float& height) {
  RenderTexture* target = RenderTexture::active().get();
  GraphicsDevice* device = GraphicsDevice::Current();
  if (!target && device) target = device->screen().get();
  // With no target the size is 1 x 1, which keeps the pixel projection from having zero extent.
  width = target ? static_cast<float>(target->width()) : 1.0f;
  height = target ? static_cast<float>(target->height()) : 1.0f;
}

}  // namespace

void GL::PushMatrix() { State().stack.emplace_back(State().modelview, State().projection); }

void GL::PopMatrix() {
  auto& s = State();
  if (s.stack.empty()) {
    Log::Error("GL.PopMatrix without a matching PushMatrix");
    return;
  }
  s.modelview = s.stack.back().first;
  s.projection = s.stack.back().second;
  s.stack.pop_back();
}

void GL::LoadIdentity() { State().modelview = Matrix4x4::identity; }

void GL::LoadOrtho() {
  State().modelview = Matrix4x4::identity;
  State().projection = Matrix4x4::Ortho(0, 1, 0, 1, -1, 100);
}

void GL::LoadPixelMatrix() {
  float width = 1, height = 1;
  TargetSize(width, height);
  // Bottom is the height and top is 0, so y grows downwards: a 800 x 600 target gives (0, 800,
  // 600, 0).
  LoadPixelMatrix(0, width, height, 0);
}

void GL::LoadPixelMatrix(float left, float right, float bottom, float top) {
  State().modelview = Matrix4x4::identity;
  State().projection = Matrix4x4::Ortho(left, right, bottom, top, -1, 100);
}

void GL::LoadProjectionMatrix(const Matrix4x4& projection) { State().projection = projection; }
// Multiplied on the right, so m acts on vertices before the transforms already loaded.
void GL::MultMatrix(const Matrix4x4& m) { State().modelview = State().modelview * m; }
Matrix4x4 GL::modelview() { return State().modelview; }
void GL::setModelview(const Matrix4x4& m) { State().modelview = m; }
Matrix4x4 GL::projection() { return State().projection; }

void GL::Viewport(const Rect& pixels) {
  if (GraphicsDevice* device = BindActive("GL.Viewport"))
    device->SetViewport(static_cast<int>(pixels.x), static_cast<int>(pixels.y),
                        static_cast<int>(pixels.width), static_cast<int>(pixels.height));
}

void GL::Begin(PrimitiveMode mode) {
  auto& s = State();
  if (s.open) Log::Error("GL.Begin inside Begin/End: the open batch is dropped");
  s.open = true;
  s.mode = mode;
  s.vertices.clear();
}

void GL::Vertex3(float x, float y, float z) {
  auto& s = State();
  if (!s.open) return;
  s.next.position = {x, y, z};
  s.vertices.push_back(s.next);
}

void GL::TexCoord2(float u, float v) { State().next.uv = {u, v}; }
void GL::Color(engine::Color color) { State().next.color = color; }

void GL::End() {
  auto& s = State();
  if (!s.open) {
    Log::Error("GL.End without Begin");
    return;
  }
  // Closed before the target is bound, so a failed bind does not leave the batch open.
  s.open = false;
  GraphicsDevice* device = BindActive("GL.End");
  if (!device) return;
  // The modelview goes in as the model matrix, with an identity view.
  device->SetMatrices(s.modelview, Matrix4x4::identity, s.projection);
  device->DrawDynamic(s.mode, s.vertices);
  s.vertices.clear();
}

void GL::Clear(bool clearDepth, bool clearColor, engine::Color color, float depth) {
  GraphicsDevice* device = BindActive("GL.Clear");
  if (!device) return;
  RenderTexture* target = device->boundTarget();
  GLbitfield mask = 0;
  if (clearColor) {
    // glClear obeys the colour and depth write masks, so a mask left off by the last material
    // would block the clear. Going through the device keeps its remembered state in step.
    device->SetColorMask(0xF);
    glClearColor(color.r, color.g, color.b, color.a);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (clearDepth) {
    device->SetDepthMask(true);
    glClearDepthf(depth);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  glClear(mask);
  if (clearColor) target->MarkGpuWritten();
}

}  // namespace engine
