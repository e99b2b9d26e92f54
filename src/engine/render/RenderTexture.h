// A render target held in memory: a colour buffer and an optional depth buffer that the software
// renderer draws into. Row 0 is the bottom row, as in Texture2D.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"

namespace engine {

// ARGB32 keeps 8 bits per channel, so values read back are quantised; the half and float
// formats both keep full floats.
enum class RenderTextureFormat { ARGB32, ARGBHalf, ARGBFloat };

class RenderTexture : public Asset {
 public:
  // depthBits is 0 (no depth buffer), 16 or 24; other values are rounded up to one of those.
  RenderTexture(int width, int height, int depthBits = 0,
                RenderTextureFormat format = RenderTextureFormat::ARGB32);
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 0,
                                               RenderTextureFormat format = RenderTextureFormat::ARGB32,
                                               std::string name = {});

  int width() const { return width_; }
  int height() const { return height_; }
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

 private:
  bool InBounds(int x, int y) const { return created_ && x >= 0 && y >= 0 && x < width_ && y < height_; }
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }

  int width_ = 0;
  int height_ = 0;
  int depthBits_ = 0;
  RenderTextureFormat format_ = RenderTextureFormat::ARGB32;
  bool created_ = false;
  std::vector<Color32> bytes_;  // ARGB32
  std::vector<Color> floats_;   // ARGBHalf, ARGBFloat
  std::vector<float> depth_;
};

}  // namespace engine
