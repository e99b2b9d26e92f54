/*
 * Changes one coordinate and leaves the others as they are. World positions are read, edited and
 * written back through the transform's accessors, while local and rectangle values are plain
 * fields that are assigned directly.
 */
#include "play/TransformExtension.h"

#include "engine/scene/Transform.h"

namespace sprout {

// position() is copied into p, so the edit reaches the transform only through setPosition.
void TransformExtension::SetPosX(engine::Transform& t, float x) {
  engine::Vector3 p = t.position();
  p.x = x;
  t.setPosition(p);
}

void TransformExtension::SetPosY(engine::Transform& t, float y) {
  engine::Vector3 p = t.position();
  p.y = y;
  t.setPosition(p);
}

void TransformExtension::SetPosZ(engine::Transform& t, float z) {
  engine::Vector3 p = t.position();
  p.z = z;
  t.setPosition(p);
}

// Relative to the parent, unlike SetPosX: with a parent at x = 10, unrotated and unscaled,
// SetLocalPosX(t, 2) puts the object at world x = 12.
void TransformExtension::SetLocalPosX(engine::Transform& t, float x) { t.localPosition.x = x; }
void TransformExtension::SetLocalPosY(engine::Transform& t, float y) { t.localPosition.y = y; }
void TransformExtension::SetLocalPosZ(engine::Transform& t, float z) { t.localPosition.z = z; }
void TransformExtension::SetLocalScaleX(engine::Transform& t, float x) { t.localScale.x = x; }
void TransformExtension::SetLocalScaleY(engine::Transform& t, float y) { t.localScale.y = y; }
void TransformExtension::SetLocalScaleZ(engine::Transform& t, float z) { t.localScale.z = z; }
void TransformExtension::SetAnchoredPosX(engine::RectTransform& t, float x) { t.anchoredPosition.x = x; }
void TransformExtension::SetAnchoredPosY(engine::RectTransform& t, float y) { t.anchoredPosition.y = y; }
void TransformExtension::SetWidth(engine::RectTransform& t, float width) { t.sizeDelta.x = width; }
void TransformExtension::SetHeight(engine::RectTransform& t, float height) { t.sizeDelta.y = height; }

}  // namespace sprout
