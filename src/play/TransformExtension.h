// One-line setters for a single coordinate of a transform's position or scale, or of a UI
// rectangle's anchored position or size; each keeps the other components.
#pragma once

namespace engine {
class Transform;
class RectTransform;
}  // namespace engine

namespace sprout {

class TransformExtension {
 public:
  // World position.
  static void SetPosX(engine::Transform& t, float x);
  static void SetPosY(engine::Transform& t, float y);
  static void SetPosZ(engine::Transform& t, float z);
  static void SetLocalPosX(engine::Transform& t, float x);
  static void SetLocalPosY(engine::Transform& t, float y);
  static void SetLocalPosZ(engine::Transform& t, float z);
  static void SetLocalScaleX(engine::Transform& t, float x);
  static void SetLocalScaleY(engine::Transform& t, float y);
  static void SetLocalScaleZ(engine::Transform& t, float z);
  static void SetAnchoredPosX(engine::RectTransform& t, float x);
  static void SetAnchoredPosY(engine::RectTransform& t, float y);
  // x or y of the size delta.
  static void SetWidth(engine::RectTransform& t, float width);
  static void SetHeight(engine::RectTransform& t, float height);
};

}  // namespace sprout
