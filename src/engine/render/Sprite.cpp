/*
 * Validates a texture rectangle once in Create, then derives world size and texture coordinates
 * from it on request. The constructor is private and there are no setters, so the getters can rely
 * on those checks.
 */
#include "engine/render/Sprite.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
  if (!texture) {
    Log::Error("Sprite::Create: no texture");
    return nullptr;
  }
  // Edges are inclusive, so the full texture fits, and an empty rectangle passes too. NaN fails
  // these comparisons.
  bool inside = rect.width >= 0.0f && rect.height >= 0.0f && rect.x >= 0.0f && rect.y >= 0.0f &&
                rect.xMax() <= static_cast<float>(texture->width()) &&
                rect.yMax() <= static_cast<float>(texture->height());
  if (!inside) {
    Log::Error(fmt::format("Sprite::Create: rectangle {} is not inside texture '{}' ({}x{})", rect.ToString(),
                           texture->name(), texture->width(), texture->height()));
    return nullptr;
  }
  // Written as a negation so that NaN is rejected as well.
  if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) {
    Log::Error(fmt::format("Sprite::Create: pixelsPerUnit must be positive, got {}", pixelsPerUnit));
    return nullptr;
  }
  std::shared_ptr<Sprite> sprite(new Sprite());
  sprite->setName(texture->name());
  sprite->texture_ = std::move(texture);
  sprite->rect_ = rect;
  sprite->pivot_ = pivot;
  sprite->pixelsPerUnit_ = pixelsPerUnit;
  sprite->border_ = border;
  return sprite;
}

Bounds Sprite::bounds() const {
  Vector3 size{rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_, 0.0f};
  // A 100x50 rectangle at 100 pixels per unit with pivot (0, 0) has size (1, 0.5) and centre (0.5,
  // 0.25).
  Vector3 center{(0.5f - pivot_.x) * size.x, (0.5f - pivot_.y) * size.y, 0.0f};
  return Bounds::FromCenterSize(center, size);
}

Rect Sprite::textureRectUV() const {
  float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
  // Avoids dividing by zero for an empty texture.
  if (w == 0.0f || h == 0.0f) return {};
  return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace engine
