// Draws a sprite in its rectangle: stretched (simple), nine-sliced by the sprite's border, tiled
// at its own size (a sprite with a border tiles as sliced), or filled part way (horizontally, vertically, or
// radially around a corner, an edge or the centre). A sprite that is gone (its bundle unloaded with its
// objects, or its texture unloaded) draws as no sprite: the colour over the whole rectangle.
#pragma once

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/MaskableGraphic.h"

namespace engine {

class Image : public MaskableGraphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // Fill origins by method. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90
  // (corner): 0 bottom left, 1 top left, 2 top right, 3 bottom right. Radial180 (edge): 0 bottom,
  // 1 left, 2 top, 3 right. Radial360 (where the sweep starts): 0 bottom, 1 right, 2 top, 3 left.

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<Sprite> sprite);
  // The sprite when it can still be drawn.
  std::shared_ptr<Sprite> activeSprite() const;

  Type type() const { return type_; }
  void setType(Type type);
  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod method);
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);  // clamped to 0..1
  int fillOrigin() const { return fillOrigin_; }
  void setFillOrigin(int origin);
  bool fillClockwise() const { return fillClockwise_; }
  void setFillClockwise(bool clockwise);
  bool fillCenter() const { return fillCenter_; }
  void setFillCenter(bool fill);
  bool preserveAspect() const { return preserveAspect_; }
  void setPreserveAspect(bool preserve);

  std::shared_ptr<Texture> mainTexture() const override;
  // Sizes the rectangle to the sprite's pixels (at the canvas's reference pixels per unit).
  void SetNativeSize() override;
  Vector2 preferredSize() const override;

  std::string typeName() const override { return "Image"; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  Rect DrawingRect(const Sprite* sprite) const;
  void FillSimple(VertexHelper& vh, const Sprite* sprite);
  void FillSliced(VertexHelper& vh, const Sprite& sprite);
  // False when it cannot tile (no size, or too many tiles).
  bool FillTiled(VertexHelper& vh, const Sprite& sprite);
  void FillFilled(VertexHelper& vh, const Sprite* sprite);
  void FillRadial(VertexHelper& vh, const Rect& r, const Rect& uv);

  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool fillCenter_ = true;
  bool preserveAspect_ = false;
};

}  // namespace engine
