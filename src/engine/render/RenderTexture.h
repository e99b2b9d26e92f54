// A render target: a colour buffer and an optional depth buffer, on the GPU when a graphics device
// is current, with a CPU copy for pixel reads and writes. Row 0 is the bottom row, as in Texture2D
// and as GL stores framebuffers, so nothing is ever flipped.
//
// Whichever side was written last holds the contents: drawing marks the GPU side newer and the
// next CPU read downloads the colour buffer once; a CPU write marks the CPU side newer and the
// next draw or sample uploads it. Depth is kept on the GPU for drawing; GetDepth/SetDepth work on
// the CPU copy, which GPU drawing does not update (GL ES cannot read depth back).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/GpuHandle.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"

namespace engine {

// ARGB32 and RGB565 keep 8 bits or fewer per channel, so values read back are quantised; the half
// and float formats keep floats (halves round on the GPU). RHalf and RGHalf read back with the
// missing channels as 0 (and alpha 1).
enum class RenderTextureFormat { ARGB32, ARGBHalf, ARGBFloat, RGB565, RHalf, RGHalf };

const char* RenderTextureFormatName(RenderTextureFormat format);

class RenderTexture : public Texture {
 public:
  // depthBits is 0 (no depth buffer), 16 or 24; other values are rounded up to one of those.
  // A size outside 1..kMaxSize is an error (logged) and leaves a 0 x 0 texture that draws nothing.
  RenderTexture(int width, int height, int depthBits = 0,
                RenderTextureFormat format = RenderTextureFormat::ARGB32);
  ~RenderTexture() override;
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 0,
                                               RenderTextureFormat format = RenderTextureFormat::ARGB32,
                                               std::string name = {});

  // The target immediate drawing and ReadPixels use; null is the screen.
  static const std::shared_ptr<RenderTexture>& active();
  static void SetActive(std::shared_ptr<RenderTexture> target);

  int width() const override { return width_; }
  int height() const override { return height_; }
  int depthBits() const { return depthBits_; }
  bool hasDepth() const { return depthBits_ > 0; }
  RenderTextureFormat format() const { return format_; }

  TextureWrapMode wrapMode = TextureWrapMode::Clamp;
  FilterMode filterMode = FilterMode::Bilinear;
  bool useMipMap = false;

  // Buffers are allocated on construction; Release frees them and Create brings them back cleared.
  bool IsCreated() const { return created_; }
  bool Create();
  void Release();
  // New size, same format and depth; contents become transparent black.
  [[nodiscard]] Status Resize(int width, int height);

  void Clear(Color color);
  void ClearDepth(float depth = 1.0f);
  void Clear(bool clearDepth, bool clearColor, Color color, float depth = 1.0f);

  // Out-of-range reads give clear black, out-of-range writes are dropped.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color color);
  // Depth in 0 (near) .. 1 (far); 1 when there is no depth buffer.
  float GetDepth(int x, int y) const;
  void SetDepth(int x, int y, float depth);
  Color Sample(float u, float v) const;

  // Copies `source` (pixels of this texture) to (destX, destY) of `destination`, clipped to both.
  // The destination must be readable.
  bool ReadPixels(const Rect& source, Texture2D& destination, int destX, int destY) const;
  // The whole colour buffer as a new RGBA8 texture.
  std::shared_ptr<Texture2D> ToTexture2D() const;

  // GPU side. Binding as a target creates the framebuffer (uploading newer CPU pixels) and marks
  // the GPU side as the one that will be newer; false (logged) when it cannot be drawn into.
  bool BindAsTarget();
  unsigned BindableName() const override;
  // Bytes held by the CPU copy (colour and depth); none until the CPU reads or writes pixels.
  size_t cpuCopyBytes() const {
    return bytes_.size() * sizeof(Color32) + floats_.size() * sizeof(Color) + depth_.size() * sizeof(float);
  }
  // Called after drawing into the bound target.
  void MarkGpuWritten() {
    newer_ = Side::Gpu;
    mipmapsStale_ = true;
  }

 private:
  enum class Side { Same, Cpu, Gpu };
  bool InBounds(int x, int y) const { return created_ && x >= 0 && y >= 0 && x < width_ && y < height_; }
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
  bool bytes() const {
    return format_ == RenderTextureFormat::ARGB32 || format_ == RenderTextureFormat::RGB565;
  }
  // Drops the CPU copy: a target drawn only on the GPU never holds one.
  void AllocateCpu();
  bool cpuAllocated() const;
  // Makes the CPU copy from the one colour it holds until then.
  void EnsureCpu() const;
  void EnsureCpuDepth();
  // Makes the CPU copy current (downloading when the GPU is newer).
  void SyncToCpu() const;
  bool EnsureGpu() const;
  void UploadCpu() const;
  bool EnsureFramebuffer();

  int width_ = 0;
  int height_ = 0;
  int depthBits_ = 0;
  RenderTextureFormat format_ = RenderTextureFormat::ARGB32;
  bool created_ = false;
  // The CPU copy, made on the first CPU read or write; until then every texel is cpuFill_ (and
  // every depth depthFill_).
  mutable std::vector<Color32> bytes_;  // ARGB32, RGB565
  mutable std::vector<Color> floats_;   // half and float formats
  std::vector<float> depth_;
  mutable Color cpuFill_ = Color::clear;
  float depthFill_ = 1.0f;
  mutable Side newer_ = Side::Same;
  mutable bool mipmapsStale_ = false;
  mutable GpuHandle colour_;
  mutable AppliedSampler sampler_;
  GpuHandle depthBuffer_;
  GpuHandle framebuffer_;
};

}  // namespace engine
