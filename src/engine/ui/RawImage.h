// Draws any texture (a Texture2D or a RenderTexture) in its rectangle through a uv rectangle.
#pragma once

#include <memory>

#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/MaskableGraphic.h"

namespace engine {

class RawImage : public MaskableGraphic {
 public:
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
  std::shared_ptr<Texture2D> texture2D() const { return std::dynamic_pointer_cast<Texture2D>(texture_); }
  void setTexture2D(std::shared_ptr<Texture2D> texture) { texture_ = std::move(texture); }
  Rect uvRect() const { return uvRect_; }
  void setUvRect(Rect uv);

  std::shared_ptr<Texture> mainTexture() const override;
  // Sizes the rectangle to the texels the uv rectangle shows.
  void SetNativeSize() override;

  std::string typeName() const override { return "RawImage"; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::shared_ptr<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
