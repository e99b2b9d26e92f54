/*
 * Shows a part of a texture, chosen by the uv rectangle, as a single quad. An unloaded texture
 * counts as none.
 */
#include "engine/ui/RawImage.h"

#include <cmath>

#include "engine/scene/Transform.h"

namespace engine {

void RawImage::setUvRect(Rect uv) {
  uvRect_ = uv;
  SetVerticesDirty();
}

std::shared_ptr<Texture> RawImage::mainTexture() const {
  return texture_ && !texture_->isUnloaded() ? texture_ : nullptr;
}

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  auto texture = mainTexture();
  if (!rt || !texture) return;
  // With the anchors brought together, sizeDelta is the size itself. A texture 256 wide with a uv
  // width of 0.5 gives 128.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = {std::round(texture->width() * uvRect_.width),
                   std::round(texture->height() * uvRect_.height)};
  SetVerticesDirty();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  Rect r = pixelAdjustedRect();
  vh.AddRect(r.xMin(), r.yMin(), r.xMax(), r.yMax(), {uvRect_.x, uvRect_.y},
             {uvRect_.x + uvRect_.width, uvRect_.y + uvRect_.height});
}

}  // namespace engine
