// The renderer's one GL device: a context, the offscreen screen target every frame is drawn into,
// the dynamic geometry buffers of immediate drawing and the per-draw uniforms. One device is
// current at a time, like the engine; GPU resources look it up and stay CPU-only without one.
//
// Frames are always drawn into the screen target, headless or windowed; a window gets a scaled,
// letterboxed copy on Present. So screenshots and pixel reads are the same code on every backend.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>

#include "engine/core/Result.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/DrawVertex.h"
#include "engine/render/GpuHandle.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Mesh;
class RenderTexture;
class Texture2D;

enum class PrimitiveMode { Triangles, TriangleStrip, Lines, LineStrip, Quads };

class UniformCache;

// Uniform locations of the engine-set uniforms of the program bound by the last pass, and the
// values last sent to that program.
struct PassUniforms {
  int objectToWorld = -1;
  int worldToObject = -1;
  int view = -1;
  int projection = -1;
  int modelViewProjection = -1;
  UniformCache* values = nullptr;
};

// The fixed-function state a pass draws with, as GL values.
struct GlRenderState {
  bool blend = false;
  unsigned blendSrc = 1;  // GL_ONE
  unsigned blendDst = 0;  // GL_ZERO
  bool depthTest = false;
  unsigned depthFunc = 0x0203;  // GL_LEQUAL
  bool depthWrite = true;
  bool cull = false;
  unsigned cullFace = 0x0405;  // GL_BACK
  unsigned colorMask = 0xF;    // bit 0 red .. bit 3 alpha
  bool operator==(const GlRenderState&) const = default;
};

class GraphicsDevice {
 public:
  static constexpr int kMaxTargetSize = 16384;

  ~GraphicsDevice();
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  static Result<std::unique_ptr<GraphicsDevice>> Create(std::unique_ptr<GraphicsContext> context,
                                                        int screenWidth, int screenHeight);
  // EGL surfaceless (software rendering): no display needed.
  static Result<std::unique_ptr<GraphicsDevice>> CreateHeadless(int screenWidth, int screenHeight);

  static GraphicsDevice* Current();
  // Swaps front and back face culling for every draw (mirror cameras).
  static inline bool invertCulling = false;
  // The current device when it can draw; otherwise logs (once per `what`) why not and gives null.
  static GraphicsDevice* Usable(const std::string& what);

  uint64_t serial() const { return serial_; }
  GraphicsContext& context() { return *context_; }
  bool lost() const { return lost_; }
  // Checks the context is still current; marks the device lost (and logs) when it is not.
  bool CheckContext();

  bool supportsHalfFloatTargets() const { return halfFloatTargets_; }
  bool supportsFloatTargets() const { return floatTargets_; }
  bool HasExtension(const std::string& name) const;

  // The target drawn when no render texture is active.
  const std::shared_ptr<RenderTexture>& screen() const { return screen_; }
  int screenWidth() const;
  int screenHeight() const;
  [[nodiscard]] Status ResizeScreen(int width, int height);

  // Binds `target` (null: the screen) for drawing with a viewport covering it.
  bool BindTarget(RenderTexture* target);
  RenderTexture* boundTarget() const { return boundTarget_; }
  // A target going away (or losing its buffers) stops being the bound one, so the next draw binds
  // afresh instead of trusting a stale pointer that a new target may even share.
  void ForgetTarget(const RenderTexture* target) {
    if (boundTarget_ == target) boundTarget_ = nullptr;
  }
  void SetViewport(int x, int y, int width, int height);

  // The device remembers the program, render state, uniform values and sampler parameters it set,
  // and skips setting them again: the driver re-validates on every call, even one that changes
  // nothing. GL state changed behind its back (raw GL, another context made current) must be
  // followed by InvalidateState, which makes the next pass set everything afresh.
  void InvalidateState();
  // Changes whenever the remembered state is dropped; caches kept elsewhere compare against it.
  uint64_t stateEpoch() const { return stateEpoch_; }
  void UseProgram(unsigned program);
  void ApplyRenderState(const GlRenderState& state);
  void SetColorMask(unsigned mask);
  void SetDepthMask(bool write);
  void ActiveTexture(int unit);
  // Binds `texture` to GL_TEXTURE_2D of the active texture unit.
  void BindTexture(unsigned texture);
  // A deleted texture is unbound by GL; its name may come back for a new one.
  void ForgetTexture(unsigned texture);

  // Sampler state of the texture bound to GL_TEXTURE_2D, whose parameters are last known as `applied`.
  void ApplySampler(FilterMode filter, TextureWrapMode wrap, bool hasMipmaps, unsigned texture,
                    AppliedSampler& applied);

  // A 1x1 white texture for texture properties without a texture.
  unsigned whiteTexture();

  // Matrices of the next draw; uploaded into the bound pass's program at each draw.
  void SetPassUniforms(unsigned program, const PassUniforms& uniforms);
  void SetMatrices(const Matrix4x4& model, const Matrix4x4& view, const Matrix4x4& projection);
  // Draws through the dynamic buffers with the program of the last pass.
  void DrawDynamic(PrimitiveMode mode, std::span<const DrawVertex> vertices,
                   std::span<const uint32_t> indices = {});
  // Batches: the vertices go up once, then each batch draws triangles through its own index list
  // (three indices per triangle into the uploaded vertices), with the program of the last pass.
  void UploadBatchVertices(std::span<const DrawVertex> vertices);
  void DrawBatch(std::span<const uint32_t> indices);
  // Draws one submesh of `mesh` with the program of the last pass.
  void DrawMesh(const Mesh& mesh, int submesh);
  uint64_t drawCalls() const { return drawCalls_; }

  // Shows the screen target in the window, scaled to fit with bars; headless it submits the frame's
  // draws, so the driver lets go of them.
  void Present();

  // Logs `message` as an error the first time `key` is seen, so a broken asset drawn every frame
  // gives one line, not one per frame.
  void ReportOnce(const std::string& key, const std::string& message);

 private:
  explicit GraphicsDevice(std::unique_ptr<GraphicsContext> context);
  Status Init(int screenWidth, int screenHeight);
  void UploadMatrices();

  std::unique_ptr<GraphicsContext> context_;
  uint64_t serial_ = 0;
  bool lost_ = false;
  bool halfFloatTargets_ = false;
  bool floatTargets_ = false;
  std::string extensions_;
  std::shared_ptr<RenderTexture> screen_;
  RenderTexture* boundTarget_ = nullptr;
  GpuHandle vertexArray_;
  GpuHandle vertexBuffer_;
  GpuHandle indexBuffer_;
  GpuHandle quadIndexBuffer_;
  GpuHandle batchArray_;
  GpuHandle batchVertexBuffer_;
  GpuHandle batchIndexBuffer_;
  size_t quadIndexCount_ = 0;
  GpuHandle quadArray_;
  GpuHandle white_;
  AppliedSampler whiteSampler_;
  uint64_t stateEpoch_ = 0;
  unsigned program_ = 0;
  static constexpr int kTextureUnits = 16;
  int activeUnit_ = -1;  // -1: not known
  std::array<unsigned, kTextureUnits> boundTextures_{};
  std::array<bool, kTextureUnits> boundKnown_{};
  GlRenderState renderState_;
  bool renderStateKnown_ = false;
  unsigned passProgram_ = 0;
  PassUniforms passUniforms_;
  Matrix4x4 model_ = Matrix4x4::identity;
  Matrix4x4 view_ = Matrix4x4::identity;
  Matrix4x4 projection_ = Matrix4x4::identity;
  uint64_t drawCalls_ = 0;
  std::set<std::string> reported_;
  GraphicsDevice* previous_ = nullptr;
};

}  // namespace engine
