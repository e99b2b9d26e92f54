// Small builders for UI trees in tests: rectangles under a parent, and an overlay canvas sized to
// the screen.
#pragma once

#include <string>

#include "engine/math/Vector2.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace testing_support {

inline engine::RectTransform* RectOf(engine::SceneObject* object) {
  return dynamic_cast<engine::RectTransform*>(object->transform());
}

// A rectangle of `size` centred on its anchors, which sit at the parent's centre.
inline engine::SceneObject* UiObject(const std::string& name, engine::SceneObject* parent,
                                     engine::Vector2 size, engine::Vector2 position = {0, 0}) {
  engine::SceneObject* object = engine::SceneObject::Create(name, engine::TransformKind::Rect);
  if (parent) object->transform()->SetParent(parent->transform(), false);
  engine::RectTransform* rt = RectOf(object);
  rt->sizeDelta = size;
  rt->anchoredPosition = position;
  return object;
}

inline engine::SceneObject* OverlayCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
  engine::SceneObject* object = engine::SceneObject::Create(name, engine::TransformKind::Rect);
  object->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  return object;
}

}  // namespace testing_support
