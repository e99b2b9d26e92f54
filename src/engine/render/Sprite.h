// A rectangle of a shared texture placed in the world: `rect` in texture pixels (origin bottom
// left), `pivot` normalised within the rectangle, and pixelsPerUnit texels per world unit.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite : public Asset {
 public:
  static constexpr float kDefaultPixelsPerUnit = 100.0f;

  // Null (with an error logged) when there is no texture, the rectangle leaves the texture or
  // pixelsPerUnit is not positive.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                        Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = kDefaultPixelsPerUnit,
                                        Vector4 border = Vector4::zero);

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 pivotPixels() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Left, bottom, right, top insets in pixels, for nine-slicing.
  Vector4 border() const { return border_; }
  // In world units around the pivot, with zero depth.
  Bounds bounds() const;
  // The rectangle in normalised texture coordinates.
  Rect textureRectUV() const;

 private:
  Sprite() = default;

  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_ = kDefaultPixelsPerUnit;
  Vector4 border_;
};

}  // namespace engine
