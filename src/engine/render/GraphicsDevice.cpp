/*
 * Owns a GL context and the offscreen screen target, and issues draws while skipping state changes
 * that GL already has. A draw needs a pass from SetPassUniforms and matrices from SetMatrices;
 * both are only stored, then applied by DrawDynamic, DrawBatch or DrawMesh, which bind a target if
 * none is bound. The caches of program, textures, render state, samplers and uniforms hold only
 * while nobody else changes the context, and InvalidateState drops them together. Present copies
 * the screen target to the window.
 */
#include "engine/render/GraphicsDevice.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/UniformCache.h"
#include "engine/render/egl/EglSurfacelessContext.h"

namespace engine {

namespace {

// The device made last. Each device remembers the one before it and puts it back when destroyed,
// so nested devices must go in reverse order of creation.
GraphicsDevice* g_device = nullptr;
// Feeds both device serials and state epochs, so no two devices share an epoch and a sampler
// record from one cannot pass for current on another.
uint64_t g_nextSerial = 1;

GLenum GlMode(PrimitiveMode mode) {
  switch (mode) {
    case PrimitiveMode::Triangles:
    // OpenGL ES has no quads; DrawDynamic turns each into two triangles.
    case PrimitiveMode::Quads:
      return GL_TRIANGLES;
    case PrimitiveMode::TriangleStrip:
      return GL_TRIANGLE_STRIP;
    case PrimitiveMode::Lines:
      return GL_LINES;
    case PrimitiveMode::LineStrip:
      return GL_LINE_STRIP;
  }
  return GL_TRIANGLES;
}

GLint GlWrap(TextureWrapMode wrap) {
  switch (wrap) {
    case TextureWrapMode::Clamp:
      return GL_CLAMP_TO_EDGE;
    case TextureWrapMode::Mirror:
      return GL_MIRRORED_REPEAT;
    case TextureWrapMode::Repeat:
      break;
  }
  return GL_REPEAT;
}

}  // namespace

GraphicsDevice::GraphicsDevice(std::unique_ptr<GraphicsContext> context)
    : context_(std::move(context)), serial_(g_nextSerial++) {
  previous_ = g_device;
  // Set before Init runs, because the handles made there take their serial from the current
  // device.
  g_device = this;
}

GraphicsDevice::~GraphicsDevice() {
  // Handles delete only while their device is current, so they are reset before g_device changes
  // below. If the context cannot be made current, the members are destroyed after that change,
  // find a stale serial and make no GL calls.
  if (context_ && context_->MakeCurrent()) {
    // Names made by this device go with it; handles still held elsewhere see a stale serial.
    vertexArray_.Reset();
    vertexBuffer_.Reset();
    indexBuffer_.Reset();
    quadIndexBuffer_.Reset();
    quadArray_.Reset();
    batchArray_.Reset();
    batchVertexBuffer_.Reset();
    batchIndexBuffer_.Reset();
    white_.Reset();
    screen_.reset();
  }
  if (RenderTexture::active() && !RenderTexture::active()->IsCreated()) RenderTexture::SetActive(nullptr);
  g_device = previous_;
}

Result<std::unique_ptr<GraphicsDevice>> GraphicsDevice::Create(std::unique_ptr<GraphicsContext> context,
                                                               int screenWidth, int screenHeight) {
  if (!context) return Fail("no graphics context");
  std::unique_ptr<GraphicsDevice> device(new GraphicsDevice(std::move(context)));
  if (Status init = device->Init(screenWidth, screenHeight); !init) return Fail(init.error());
  return device;
}

Result<std::unique_ptr<GraphicsDevice>> GraphicsDevice::CreateHeadless(int screenWidth, int screenHeight) {
  auto context = EglSurfacelessContext::Create();
  if (!context) return Fail(context.error());
  return Create(std::move(context).value(), screenWidth, screenHeight);
}

Status GraphicsDevice::Init(int screenWidth, int screenHeight) {
  if (Status current = context_->MakeCurrent(); !current) return current;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // Accepts any 3.x version. The string is null when the context cannot answer.
  if (!version || !std::string_view(version).starts_with("OpenGL ES 3"))
    return Fail(fmt::format("the context is not OpenGL ES 3 ({})", version ? version : "no version"));
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    extensions_ += reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
    // The space after each name lets HasExtension search for a name plus a space, so a name does
    // not match the start of a longer one.
    extensions_ += ' ';
  }
  floatTargets_ = HasExtension("GL_EXT_color_buffer_float");
  halfFloatTargets_ = floatTargets_ || HasExtension("GL_EXT_color_buffer_half_float");

  // Buffer 0 streams vertices, buffer 1 streams indices and buffer 2 keeps the shared quad
  // indices.
  GLuint vao = 0, buffers[3] = {0, 0, 0};
  glGenVertexArrays(1, &vao);
  glGenBuffers(3, buffers);
  quadIndexBuffer_ = GpuHandle(GpuObjectKind::Buffer, buffers[2]);
  vertexArray_ = GpuHandle(GpuObjectKind::VertexArray, vao);
  vertexBuffer_ = GpuHandle(GpuObjectKind::Buffer, buffers[0]);
  indexBuffer_ = GpuHandle(GpuObjectKind::Buffer, buffers[1]);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  // The index buffer binding belongs to the bound vertex array, and the layout call captures the
  // current array buffer. So for each of the three arrays the order is array, buffers, layout.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  BindDrawVertexLayout();
  GLuint batchVao = 0, batchBuffers[2] = {0, 0};
  glGenVertexArrays(1, &batchVao);
  glGenBuffers(2, batchBuffers);
  batchArray_ = GpuHandle(GpuObjectKind::VertexArray, batchVao);
  batchVertexBuffer_ = GpuHandle(GpuObjectKind::Buffer, batchBuffers[0]);
  batchIndexBuffer_ = GpuHandle(GpuObjectKind::Buffer, batchBuffers[1]);
  glBindVertexArray(batchVao);
  glBindBuffer(GL_ARRAY_BUFFER, batchBuffers[0]);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchBuffers[1]);
  BindDrawVertexLayout();
  // Quads draw through their shared index list, bound once in their own vertex array.
  GLuint quadVao = 0;
  glGenVertexArrays(1, &quadVao);
  quadArray_ = GpuHandle(GpuObjectKind::VertexArray, quadVao);
  glBindVertexArray(quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
  BindDrawVertexLayout();
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  // Gives the device its first state epoch, before the screen target is made.
  InvalidateState();
  // Left-handed space: triangles wound clockwise as the camera sees them face it.
  glFrontFace(GL_CW);
  return ResizeScreen(screenWidth, screenHeight);
}

GraphicsDevice* GraphicsDevice::Current() { return g_device; }

GraphicsDevice* GraphicsDevice::Usable(const std::string& what) {
  // Shared by all devices for the life of the process, so each caller's name is logged once even
  // when it asks every frame.
  static std::set<std::string> reported;
  if (!g_device) {
    if (reported.insert(what).second)
      Log::Error(fmt::format("{}: no graphics device; nothing is drawn", what));
    return nullptr;
  }
  // Silent, since CheckContext logged the loss when it found it.
  if (g_device->lost_) return nullptr;
  return g_device;
}

bool GraphicsDevice::CheckContext() {
  if (lost_) return false;
  if (context_->IsCurrent()) return true;
  if (Status current = context_->MakeCurrent(); !current) {
    // Nothing here clears this again: from now on binds, draws and Present on this device do
    // nothing.
    lost_ = true;
    Log::Error(current.error() + "; drawing stops");
    return false;
  }
  // Whoever made another context current may have left this one changed too.
  InvalidateState();
  return true;
}

bool GraphicsDevice::HasExtension(const std::string& name) const {
  return extensions_.find(name + ' ') != std::string::npos;
}

int GraphicsDevice::screenWidth() const { return screen_ ? screen_->width() : 0; }
int GraphicsDevice::screenHeight() const { return screen_ ? screen_->height() : 0; }

Status GraphicsDevice::ResizeScreen(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxTargetSize || height > kMaxTargetSize)
    return Fail(fmt::format("screen size {}x{} is outside 1..{}", width, height, kMaxTargetSize));
  // The same size keeps the present target and its contents.
  if (screen_ && screen_->width() == width && screen_->height() == height) return Ok();
  // The old screen may be destroyed by the next line, so the bare pointer to it must go first.
  if (boundTarget_ == screen_.get()) boundTarget_ = nullptr;
  screen_ = RenderTexture::Create(width, height, 24, RenderTextureFormat::ARGB32, "screen");
  if (!screen_->BindAsTarget()) return Fail(fmt::format("cannot make a {}x{} screen target", width, height));
  screen_->Clear(true, true, Color::black);
  return Ok();
}

bool GraphicsDevice::BindTarget(RenderTexture* target) {
  if (lost_) return false;
  if (!target) target = screen_.get();
  if (!target) return false;
  if (boundTarget_ == target) {
    // Framebuffer 0 here means the record is out of date, and the target is bound again. Otherwise
    // the early return keeps the viewport the caller has set.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (bound != 0) return true;
  }
  if (!target->BindAsTarget()) return false;
  boundTarget_ = target;
  SetViewport(0, 0, target->width(), target->height());
  return true;
}

void GraphicsDevice::SetViewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }

void GraphicsDevice::InvalidateState() {
  // A new epoch makes every sampler record and remembered uniform value stale at once, without
  // visiting them.
  stateEpoch_ = g_nextSerial++;
  program_ = 0;
  renderStateKnown_ = false;
  // No unit has this number, so the next ActiveTexture call reaches GL.
  activeUnit_ = -1;
  boundKnown_.fill(false);
}

void GraphicsDevice::ActiveTexture(int unit) {
  if (unit == activeUnit_) return;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  activeUnit_ = unit;
}

void GraphicsDevice::BindTexture(unsigned texture) {
  // While the active unit is unknown, or beyond the tracked ones, the texture is bound each time
  // and nothing is recorded.
  const bool tracked = activeUnit_ >= 0 && activeUnit_ < kTextureUnits;
  const size_t at = tracked ? static_cast<size_t>(activeUnit_) : 0;
  if (tracked && boundKnown_[at] && boundTextures_[at] == texture) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  if (!tracked) return;
  boundTextures_[at] = texture;
  boundKnown_[at] = true;
}

void GraphicsDevice::ForgetTexture(unsigned texture) {
  // A texture may be bound to several units, so each one is checked.
  for (size_t i = 0; i < boundTextures_.size(); ++i)
    if (boundTextures_[i] == texture) boundKnown_[i] = false;
}

void GraphicsDevice::UseProgram(unsigned program) {
  if (program == program_) return;
  glUseProgram(program);
  program_ = program;
}

void GraphicsDevice::ApplyRenderState(const GlRenderState& state) {
  // A reference to the remembered state, not a copy, so renderState_ may be overwritten only after
  // the last comparison.
  const GlRenderState& was = renderState_;
  const bool known = renderStateKnown_;
  auto toggle = [&](GLenum cap, bool on, bool wasOn) {
    if (known && on == wasOn) return;
    if (on)
      glEnable(cap);
    else
      glDisable(cap);
  };
  toggle(GL_BLEND, state.blend, was.blend);
  if (state.blend && (!known || !was.blend || state.blendSrc != was.blendSrc || state.blendDst != was.blendDst))
    glBlendFunc(state.blendSrc, state.blendDst);
  toggle(GL_DEPTH_TEST, state.depthTest, was.depthTest);
  if (state.depthTest && (!known || !was.depthTest || state.depthFunc != was.depthFunc))
    glDepthFunc(state.depthFunc);
  if (!known || state.depthWrite != was.depthWrite) glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
  toggle(GL_CULL_FACE, state.cull, was.cull);
  if (state.cull && (!known || !was.cull || state.cullFace != was.cullFace)) glCullFace(state.cullFace);
  // Bits 1, 2, 4 and 8 stand for red, green, blue and alpha: 0xF writes all four, 7 leaves alpha
  // untouched.
  if (!known || state.colorMask != was.colorMask)
    glColorMask((state.colorMask & 1) != 0, (state.colorMask & 2) != 0, (state.colorMask & 4) != 0,
                (state.colorMask & 8) != 0);
  // A blend function, depth function or cull face is set again whenever its switch turns on, so
  // one remembered while off is never trusted.
  renderState_ = state;
  renderStateKnown_ = true;
}

void GraphicsDevice::SetColorMask(unsigned mask) {
  if (renderStateKnown_ && renderState_.colorMask == mask) return;
  glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
  // renderStateKnown_ is left as it was: when the rest of the state is unknown, one known mask
  // must not stop the next ApplyRenderState from setting everything.
  renderState_.colorMask = mask;
}

void GraphicsDevice::SetDepthMask(bool write) {
  if (renderStateKnown_ && renderState_.depthWrite == write) return;
  glDepthMask(write ? GL_TRUE : GL_FALSE);
  renderState_.depthWrite = write;
}

// Sets parameters on whatever texture is bound to the active unit, so the caller must have bound
// `texture` there already.
void GraphicsDevice::ApplySampler(FilterMode filter, TextureWrapMode wrap, bool hasMipmaps, unsigned texture,
                                  AppliedSampler& applied) {
  GLint mag = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  // Mipmapped textures are minified with trilinear filtering even when the filter is Point; the
  // filter then decides only magnification.
  if (hasMipmaps) min = GL_LINEAR_MIPMAP_LINEAR;
  const GLint w = GlWrap(wrap);
  // Both must match: a GL name can be reused by another texture, and an old epoch means the
  // context may have been changed since.
  const bool known = applied.texture == texture && applied.epoch == stateEpoch_;
  if (!known || applied.minFilter != min) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  if (!known || applied.magFilter != mag) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  if (!known || applied.wrap != w) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
  }
  applied = {texture, stateEpoch_, min, mag, w};
}

unsigned GraphicsDevice::whiteTexture() {
  // Made on first use, and that call also leaves the texture bound to the active unit; later calls
  // bind nothing.
  if (!white_) {
    GLuint name = 0;
    glGenTextures(1, &name);
    white_ = GpuHandle(GpuObjectKind::Texture, name);
    const uint8_t white[4] = {255, 255, 255, 255};
    BindTexture(name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minification filter wants mipmaps, and without them this one-level texture
    // would be incomplete and sample as black.
    ApplySampler(FilterMode::Point, TextureWrapMode::Clamp, false, name, whiteSampler_);
  }
  return white_.get();
}

void GraphicsDevice::SetPassUniforms(unsigned program, const PassUniforms& uniforms) {
  // No GL call is made here. A program of 0 turns the draw calls into no-ops.
  passProgram_ = program;
  passUniforms_ = uniforms;
}

void GraphicsDevice::SetMatrices(const Matrix4x4& model, const Matrix4x4& view, const Matrix4x4& projection) {
  model_ = model;
  view_ = view;
  projection_ = projection;
}

// Uniforms go to the program in use, so UseProgram must come first. A location below 0 marks a
// matrix the shader does not have, and a value the cache already holds for this epoch is not sent
// again.
void GraphicsDevice::UploadMatrices() {
  auto put = [this](int location, const Matrix4x4& m) {
    if (location < 0) return;
    if (passUniforms_.values && !passUniforms_.values->Changed(location, m.data, stateEpoch_)) return;
    glUniformMatrix4fv(location, 1, GL_FALSE, m.data.data());
  };
  put(passUniforms_.objectToWorld, model_);
  // Tested here as well as in put, so the inverse is not computed for shaders without it.
  if (passUniforms_.worldToObject >= 0) put(passUniforms_.worldToObject, model_.inverse());
  put(passUniforms_.view, view_);
  put(passUniforms_.projection, projection_);
  if (passUniforms_.modelViewProjection >= 0) {
    // Immediate drawing in pixels or a blit has no model or view; spare the products.
    if (model_.data == Matrix4x4::identity.data && view_.data == Matrix4x4::identity.data)
      put(passUniforms_.modelViewProjection, projection_);
    else
      put(passUniforms_.modelViewProjection, projection_ * view_ * model_);
  }
}

void GraphicsDevice::DrawDynamic(PrimitiveMode mode, std::span<const DrawVertex> vertices,
                                 std::span<const uint32_t> indices) {
  if (lost_ || passProgram_ == 0 || vertices.empty()) return;
  if (!boundTarget_ && !BindTarget(RenderTexture::active().get())) return;
  UseProgram(passProgram_);
  UploadMatrices();
  // One quad is a fan of its four corners: the same two triangles, wound the same, without indices.
  const bool fan = mode == PrimitiveMode::Quads && indices.empty() && vertices.size() == 4;
  const bool quads = mode == PrimitiveMode::Quads && indices.empty() && !fan;
  // Must precede any index upload below, since GL_ELEMENT_ARRAY_BUFFER means the index buffer of
  // the bound vertex array. With the wrong array bound, streamed indices would overwrite the
  // shared quad list.
  glBindVertexArray(quads ? quadArray_.get() : vertexArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
               GL_STREAM_DRAW);
  if (fan) {
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  } else if (quads) {
    // Quads share one index list, grown as needed and kept in its own buffer.
    size_t count = vertices.size() / 4;
    // The list only grows. Once 5 quads have filled it with 30 indices, a draw of 3 quads uses the
    // first 18.
    if (quadIndexCount_ < count * 6) {
      std::vector<uint32_t> list;
      list.reserve(count * 6);
      for (uint32_t q = 0; q < count; ++q) {
        uint32_t b = q * 4;
        // Quad 1 starts at vertex 4 and gives 4, 5, 6 and 4, 6, 7.
        list.insert(list.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
      }
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * 4), list.data(),
                   GL_STATIC_DRAW);
      quadIndexCount_ = list.size();
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
  } else if (!indices.empty()) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GlMode(mode), static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
  } else {
    glDrawArrays(GlMode(mode), 0, static_cast<GLsizei>(vertices.size()));
  }
  ++drawCalls_;
  boundTarget_->MarkGpuWritten();
}

// Comes before the DrawBatch calls that index into these vertices and replaces the previous
// upload. The buffer is separate from DrawDynamic's, so an immediate draw between two batches
// leaves the vertices in place.
void GraphicsDevice::UploadBatchVertices(std::span<const DrawVertex> vertices) {
  if (lost_) return;
  glBindVertexArray(batchArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, batchVertexBuffer_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
               GL_STREAM_DRAW);
}

void GraphicsDevice::DrawBatch(std::span<const uint32_t> indices) {
  if (lost_ || passProgram_ == 0 || indices.empty()) return;
  if (!boundTarget_ && !BindTarget(RenderTexture::active().get())) return;
  UseProgram(passProgram_);
  UploadMatrices();
  glBindVertexArray(batchArray_.get());
  // Indices count from the start of the uploaded list, not from the batch's first vertex. The
  // index buffer needs no binding of its own, as the batch array carries it.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
               GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
  boundTarget_->MarkGpuWritten();
}

void GraphicsDevice::DrawMesh(const Mesh& mesh, int submesh) {
  if (lost_ || passProgram_ == 0) return;
  if (!boundTarget_ && !BindTarget(RenderTexture::active().get())) return;
  UseProgram(passProgram_);
  UploadMatrices();
  // A mesh that cannot be bound is neither drawn nor counted, and the target is not marked as
  // written.
  if (!mesh.Bind()) return;
  mesh.DrawSubmesh(submesh);
  ++drawCalls_;
  boundTarget_->MarkGpuWritten();
}

void GraphicsDevice::Present() {
  if (lost_) return;
  if (!context_->hasWindow()) {
    // What a swap does for a window: the software rasteriser keeps every draw (and the buffers it
    // read) until its queue is submitted, which nothing else headless ever asks for.
    glFlush();
    return;
  }
  if (!screen_) return;
  // Makes the screen the framebuffer the blit reads from; only the draw side is switched to the
  // window below.
  if (!screen_->BindAsTarget()) return;
  int dw = context_->drawableWidth(), dh = context_->drawableHeight();
  int sw = screen_->width(), sh = screen_->height();
  // The smaller ratio fits the whole picture in the window, centred between black bars. A 1280 x
  // 720 screen in a 1000 x 1000 window scales by 0.78125 to 1000 x 562, placed at x = 0, y = 219.
  double scale = std::min(static_cast<double>(dw) / sw, static_cast<double>(dh) / sh);
  int w = static_cast<int>(sw * scale), h = static_cast<int>(sh * scale);
  int x = (dw - w) / 2, y = (dh - h) / 2;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Scissor and colour mask both limit glClear, and the scissor the blit too, so neither may be
  // left over from a draw.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, dw, dh);
  glClearColor(0, 0, 0, 1);
  SetColorMask(0xF);
  glClear(GL_COLOR_BUFFER_BIT);
  glBlitFramebuffer(0, 0, sw, sh, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  context_->Present();
  // The window's framebuffer is bound now, so the next draw must bind its target afresh, which
  // also restores the viewport.
  boundTarget_ = nullptr;
}

void GraphicsDevice::ReportOnce(const std::string& key, const std::string& message) {
  // Remembered per device, so a new device reports the same key again.
  if (reported_.insert(key).second) Log::Error(message);
}

}  // namespace engine
