// Position, rotation and scale relative to the parent, and the parent/children tree with its
// sibling order. World values are derived on demand.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform;

class Transform : public Component {
 public:
  Vector3 localPosition{0, 0, 0};
  Quaternion localRotation = Quaternion::identity;
  Vector3 localScale{1, 1, 1};

  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world position, rotation and scale; otherwise the local values stay.
  void SetParent(Transform* parent, bool worldPositionStays = true);

  Vector3 position() const;
  void setPosition(const Vector3& world);
  Quaternion rotation() const;
  void setRotation(const Quaternion& world);
  Vector3 lossyScale() const;
  Vector3 localEulerAngles() const { return localRotation.eulerAngles(); }
  void setLocalEulerAngles(const Vector3& degrees) { localRotation = Quaternion::Euler(degrees); }
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(const Vector3& degrees) { setRotation(Quaternion::Euler(degrees)); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const;
  // Rotation only: scale and position leave a direction alone.
  Vector3 InverseTransformDirection(const Vector3& world) const;
  void Translate(const Vector3& delta) { localPosition = localPosition + delta; }

  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Child by name, or by path "a/b/c" below this transform; inactive children included.
  Transform* Find(const std::string& path) const;
  // Path from the root, names joined by "/".
  std::string path() const;
  Transform* root() const;
  bool IsChildOf(const Transform* ancestor) const;

  // This transform as a UI rectangle, or null; cheaper than a cast on the UI's per-frame paths.
  RectTransform* asRect() const { return rect_; }

  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

 protected:
  bool wantsFrameHooks() const override { return false; }

 private:
  friend class SceneObject;
  friend class Runtime;
  friend class SceneManager;
  void detachFromParent();

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

 protected:
  RectTransform* rect_ = nullptr;
};

// A transform laid out inside its parent rectangle (UI). Anchors and pivot are normalised.
//
// anchoredPosition (the pivot relative to the anchors' reference point in the parent rectangle)
// and localPosition describe the same placement. Both are plain fields, so SyncLayout reconciles
// them: a changed anchoredPosition moves localPosition, otherwise a changed localPosition (a world
// move, a re-parenting) is read back into anchoredPosition, otherwise localPosition follows the
// parent's rectangle. The UI syncs every frame before it draws and before each geometry query.
class RectTransform : public Transform {
 public:
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };

  RectTransform() { rect_ = this; }

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};
  Vector2 pivot{0.5f, 0.5f};

  // Width and height when the anchors do not stretch; stretched axes add the parent's size.
  Vector2 size() const;
  // In local space: origin at the pivot.
  Rect rect() const;
  // The point of the parent's rectangle (parent-local) that anchoredPosition is measured from.
  Vector2 anchorReference() const;

  void SyncLayout();
  // anchoredPosition after a sync, and a write that moves localPosition at once (scripts use these).
  Vector2 syncedAnchoredPosition() {
    SyncLayout();
    return anchoredPosition;
  }
  void setAnchoredPosition(Vector2 position) {
    anchoredPosition = position;
    SyncLayout();
  }
  // Syncs this transform and every rectangle above it, so world values are current.
  void SyncLayoutUpwards();

  // Bottom left, top left, top right, bottom right.
  void GetLocalCorners(Vector3 (&corners)[4]) const;
  void GetWorldCorners(Vector3 (&corners)[4]);

  // Sizes along one axis keeping the anchors (sizeDelta changes by what the anchors do not span).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one edge of the parent and places the rectangle `inset` from it with `size`.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

 private:
  Vector2 syncedAnchored_{0, 0};
  Vector2 syncedLocal_{0, 0};
};

}  // namespace engine
