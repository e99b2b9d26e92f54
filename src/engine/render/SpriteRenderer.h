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
  // The quad in local space, kept between frames.
  struct Geometry {
    const Sprite* sprite = nullptr;
    const Texture2D* texture = nullptr;
    bool flipX = false, flipY = false;
    int textureWidth = 0, textureHeight = 0;
    Vector3 corners[4];  // bottom left, top left, top right, bottom right
    Vector2 uvs[4];
    Vector3 center, extents;
  };
  // Null without a sprite or texture.
  const Geometry* geometry() const;

  std::shared_ptr<Sprite> sprite_;
  mutable Geometry geometry_;
  MaterialPropertyBlock drawBlock_;  // what the last collected draw points at
};

}  // namespace engine
