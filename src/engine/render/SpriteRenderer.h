// Draws a sprite as a quad around its pivot, tinted by `color`, with the built-in sprite material
// unless another is set. Sprites sharing a material and texture batch into one draw.
#pragma once

#include <memory>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer();

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<Sprite> sprite) {
    sprite_ = std::move(sprite);
    geometry_.sprite = nullptr;  // a new sprite may reuse the old one's address
  }
  Color color = Color::white;
  bool flipX = false;
  bool flipY = false;

  Bounds bounds() const override;
  Bounds WorldBounds(const Matrix4x4& localToWorld) const override;
  void CollectDraws(const Camera& camera, const Matrix4x4& view, const Matrix4x4& localToWorld,
                    DrawList& out) override;
  std::string typeName() const override { return "SpriteRenderer"; }

  static std::shared_ptr<Material> DefaultMaterial();

 protected:
  void AddOwnProperties(MaterialPropertyBlock& block) const override;

 private:
  // The quad in local space, kept between frames: one cache line beside the fields drawing reads.
  struct Geometry {
    const Sprite* sprite = nullptr;
    const Texture2D* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    bool flipX = false, flipY = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // corners
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };
  // Null without a sprite or texture.
  const Geometry* geometry() const;

  std::shared_ptr<Sprite> sprite_;
  mutable Geometry geometry_;
  MaterialPropertyBlock drawBlock_;  // what the last collected draw points at
};

}  // namespace engine
