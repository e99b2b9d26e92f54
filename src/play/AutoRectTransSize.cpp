#include "play/AutoRectTransSize.h"

#include "engine/scene/Transform.h"
#include "play/TransformExtension.h"

namespace sprout {

void AutoRectTransSize::onStart() {
  auto* r = transform()->asRect();
  // A zero reference side has no aspect to keep.
  if (!r || _width == 0 || _height == 0) return;
  const engine::Rect rect = r->rect();
  if (_alignWay)
    TransformExtension::SetHeight(*r, rect.width / _width * _height);
  else
    TransformExtension::SetWidth(*r, rect.height / _height * _width);
}

}  // namespace sprout
