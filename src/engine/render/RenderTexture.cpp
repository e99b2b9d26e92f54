#include "engine/render/RenderTexture.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : format_(format) {
  if (width < 0 || height < 0 || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize) {
    Log::Error(fmt::format("RenderTexture: size {}x{} is outside 0..{}", width, height, Texture2D::kMaxSize));
    width = height = 0;
  }
  width_ = width;
  height_ = height;
  depthBits_ = depthBits <= 0 ? 0 : (depthBits <= 16 ? 16 : 24);
  Create();
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits,
                                                     RenderTextureFormat format, std::string name) {
  auto texture = std::make_shared<RenderTexture>(width, height, depthBits, format);
  texture->setName(std::move(name));
  return texture;
}

bool RenderTexture::Create() {
  if (created_) return true;
  size_t count = static_cast<size_t>(width_) * height_;
  if (format_ == RenderTextureFormat::ARGB32)
    bytes_.assign(count, Color32{0, 0, 0, 0});
  else
    floats_.assign(count, Color::clear);
  depth_.assign(hasDepth() ? count : 0, 1.0f);
  created_ = true;
  return true;
}

void RenderTexture::Release() {
  bytes_ = {};
  floats_ = {};
  depth_ = {};
  created_ = false;
}

void RenderTexture::Clear(Color color) { Clear(false, true, color); }

void RenderTexture::ClearDepth(float depth) { Clear(true, false, Color::clear, depth); }

void RenderTexture::Clear(bool clearDepth, bool clearColor, Color color, float depth) {
  if (!created_) Create();
  if (clearColor) {
    if (format_ == RenderTextureFormat::ARGB32)
      std::fill(bytes_.begin(), bytes_.end(), color.ToColor32());
    else
      std::fill(floats_.begin(), floats_.end(), color);
  }
  if (clearDepth) std::fill(depth_.begin(), depth_.end(), depth);
}

Color RenderTexture::GetPixel(int x, int y) const {
  if (!InBounds(x, y)) return Color::clear;
  return format_ == RenderTextureFormat::ARGB32 ? bytes_[Index(x, y)].ToColor() : floats_[Index(x, y)];
}

void RenderTexture::SetPixel(int x, int y, Color color) {
  if (!InBounds(x, y)) return;
  if (format_ == RenderTextureFormat::ARGB32)
    bytes_[Index(x, y)] = color.ToColor32();
  else
    floats_[Index(x, y)] = color;
}

float RenderTexture::GetDepth(int x, int y) const {
  if (!hasDepth() || !InBounds(x, y)) return 1.0f;
  return depth_[Index(x, y)];
}

void RenderTexture::SetDepth(int x, int y, float depth) {
  if (!hasDepth() || !InBounds(x, y)) return;
  depth_[Index(x, y)] = depth;
}

Color RenderTexture::Sample(float u, float v) const {
  if (!created_ || width_ == 0 || height_ == 0 || !std::isfinite(u) || !std::isfinite(v)) return Color::clear;
  // Render targets are sampled clamped; wrapMode matters only once one is drawn as a texture,
  // which goes through ToTexture2D.
  auto texel = [&](int x, int y) {
    return GetPixel(std::clamp(x, 0, width_ - 1), std::clamp(y, 0, height_ - 1));
  };
  float x = std::clamp(u * static_cast<float>(width_) - 0.5f, 0.0f, static_cast<float>(width_ - 1));
  float y = std::clamp(v * static_cast<float>(height_) - 0.5f, 0.0f, static_cast<float>(height_ - 1));
  if (filterMode == FilterMode::Point) return texel(static_cast<int>(x + 0.5f), static_cast<int>(y + 0.5f));
  int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  Color bottom = Color::LerpUnclamped(texel(x0, y0), texel(x0 + 1, y0), fx);
  Color top = Color::LerpUnclamped(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), fx);
  return Color::LerpUnclamped(bottom, top, fy);
}

bool RenderTexture::ReadPixels(const Rect& source, Texture2D& destination, int destX, int destY) const {
  if (!destination.isReadable()) {
    Log::Error(fmt::format("RenderTexture '{}': ReadPixels into '{}', which is not readable", name(),
                           destination.name()));
    return false;
  }
  Rect r = source.normalized();
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
    return false;
  int sx0 = static_cast<int>(std::max(std::floor(r.x), 0.0f));
  int sy0 = static_cast<int>(std::max(std::floor(r.y), 0.0f));
  int sx1 = static_cast<int>(std::min(std::floor(r.xMax()), static_cast<float>(width_)));
  int sy1 = static_cast<int>(std::min(std::floor(r.yMax()), static_cast<float>(height_)));
  // Where the clipped source lands in the destination.
  int offsetX = destX - static_cast<int>(std::floor(r.x));
  int offsetY = destY - static_cast<int>(std::floor(r.y));
  for (int y = sy0; y < sy1; ++y) {
    int ty = y + offsetY;
    if (ty < 0 || ty >= destination.height()) continue;
    for (int x = sx0; x < sx1; ++x) {
      int tx = x + offsetX;
      if (tx < 0 || tx >= destination.width()) continue;
      destination.SetPixel(tx, ty, GetPixel(x, y));
    }
  }
  return true;
}

std::shared_ptr<Texture2D> RenderTexture::ToTexture2D() const {
  auto texture = Texture2D::Create(width_, height_, TextureFormat::RGBA8, name());
  ReadPixels(Rect{0, 0, static_cast<float>(width_), static_cast<float>(height_)}, *texture, 0, 0);
  texture->wrapMode = wrapMode;
  texture->filterMode = filterMode;
  return texture;
}

}  // namespace engine
