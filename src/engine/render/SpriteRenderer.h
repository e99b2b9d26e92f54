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
  void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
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
  // The quad's corners in local space: bottom left, top left, top right, bottom right.
  void LocalCorners(Vector3 (&corners)[4]) const;

  std::shared_ptr<Sprite> sprite_;
  MaterialPropertyBlock drawBlock_;  // what the last collected draw points at
};

}  // namespace engine
