/*
 * Places an object in the scene tree and converts between local and world values by recursing
 * through the parents, with nothing cached. Re-parenting moves the object between a parent's child
 * list and its scene's root list, and sibling order is simply the position in that list. The
 * rectangle half derives sizes from the parent rectangle and keeps two descriptions of one
 * placement in step by comparing them with the values stored at the last sync. World corners
 * therefore need a sync of the whole chain before the matrices are read.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// The index counts positions after the item has been taken out. Moving A to 2 in [A, B, C] leaves
// [B, C], clamps to 0..2 and gives [B, C, A]. An item that is not in the list changes nothing.
template <class T>
void moveWithin(std::vector<T>& list, T item, int index) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  list.erase(it);
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, item);
}

}  // namespace

// Leaves the transform in neither a child list nor the root list, so the caller has to put it in
// one, as SetParent does.
void Transform::detachFromParent() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf counts the transform itself and its whole chain of parents. A cycle let through here
  // would make every upward walk endless.
  if (newParent == this || (newParent && newParent->IsChildOf(this))) {
    Log::Error(fmt::format("cannot parent '{}' under itself or its own child", sceneObject()->name()));
    return;
  }
  // Read before the links change, because these values are computed through the current parent.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  Runtime& engine = Runtime::Require();
  SceneObject* self = sceneObject();
  // A transform with a parent sits in that parent's list and one without sits among the scene's
  // roots, so the old entry goes before the new one is added.
  if (parent_) detachFromParent();
  else engine.scenes().RemoveRoot(self);
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(this);
    self->setScene(newParent->sceneObject()->scene());
  } else {
    // An object that has no scene yet becomes a root of the active one.
    Scene* scene = self->scene() ? self->scene() : engine.scenes().activeScene();
    engine.scenes().AddRoot(scene, self);
  }
  if (worldPositionStays) {
    setPosition(worldPos);
    setRotation(worldRot);
    Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3{1, 1, 1};
    // Undoes the per-axis product in lossyScale: world scale 6 under a parent scale of 2 gives 3.
    // A parent axis scaled to zero yields 0 instead of infinity or NaN.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    localScale = {div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                  div(worldScale.z, parentScale.z)};
  }
  self->refreshActiveInHierarchy();
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

// Uses the parent's matrix, not its own, since localPosition is already expressed in the parent's
// space.
Vector3 Transform::position() const {
  return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition) : localPosition;
}

void Transform::setPosition(const Vector3& world) {
  localPosition = parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(world) : world;
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::setRotation(const Quaternion& world) {
  // The parent's rotation is the left factor in rotation(), so its inverse must also go on the
  // left.
  localRotation = parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world;
}

// Multiplies axis by axis and ignores rotation, so it is only approximate when a rotated child
// hangs under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale;
  Vector3 p = parent_->lossyScale();
  return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return localToWorldMatrix().MultiplyPoint3x4(local);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return worldToLocalMatrix().MultiplyPoint3x4(world);
}

Vector3 Transform::TransformDirection(const Vector3& local) const { return rotation() * local; }
Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
  return Quaternion::Inverse(rotation()) * world;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

// Takes the first child with a matching name at each level and never backtracks: with two children
// named "a", "a/b" fails if only the second has a "b".
Transform* Transform::Find(const std::string& path) const {
  const Transform* current = this;
  std::size_t start = 0;
  // Equality is allowed so that a trailing slash still searches for a last, empty name: "a/" looks
  // below "a" for a child with no name.
  while (current && start <= path.size()) {
    std::size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* child : current->children_)
      if (child->sceneObject()->name() == part) {
        next = child;
        break;
      }
    current = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(current == this ? nullptr : current);
}

std::string Transform::path() const {
  std::string p = sceneObject()->name();
  for (Transform* t = parent_; t; t = t->parent_) p = t->sceneObject()->name() + "/" + p;
  return p;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  // A root is numbered within its scene, so it must have one here.
  auto& roots = sceneObject()->scene()->rootObjects();
  auto it = std::find(roots.begin(), roots.end(), sceneObject());
  return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (parent_) {
    moveWithin(parent_->children_, this, index);
    return;
  }
  Scene* scene = sceneObject()->scene();
  auto& roots = const_cast<std::vector<SceneObject*>&>(scene->rootObjects());
  moveWithin(roots, sceneObject(), index);
  // Each root stores its own index in the list, and a move shifts the others too, so all are
  // renumbered.
  for (std::size_t i = 0; i < roots.size(); ++i) roots[i]->rootSlot_ = i;
}

void Transform::SetAsLastSibling() {
  // The count is one past the end, and moveWithin clamps it after the removal: with three
  // siblings, 3 becomes 2.
  SetSiblingIndex(parent_ ? parent_->childCount() : static_cast<int>(sceneObject()->scene()->rootObjects().size()));
}

// Anchors 0 to 1 under an 800 wide parent with sizeDelta -20 give 780. A parent that is not a
// rectangle counts as size zero.
Vector2 RectTransform::size() const {
  Vector2 parentSize{0, 0};
  if (Transform* t = parent(); t && t->asRect()) parentSize = t->asRect()->size();
  return {sizeDelta.x + (anchorMax.x - anchorMin.x) * parentSize.x,
          sizeDelta.y + (anchorMax.y - anchorMin.y) * parentSize.y};
}

Rect RectTransform::rect() const {
  Vector2 s = size();
  return Rect{-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// Stretched anchors are interpolated by the pivot. With a parent rectangle from -400 to 400,
// anchors 0 and 1 and pivot 0.25, the reference is -400 + 0.25 * 800 = -200.
Vector2 RectTransform::anchorReference() const {
  RectTransform* p = parent() ? parent()->asRect() : nullptr;
  if (!p) return {0, 0};
  Rect r = p->rect();
  Vector2 anchor{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
                 anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
  return {r.x + anchor.x * r.width, r.y + anchor.y * r.height};
}

void RectTransform::SyncLayout() {
  Vector2 reference = anchorReference();
  Vector2 local{localPosition.x, localPosition.y};
  // If both positions changed since the last sync, anchoredPosition wins. With reference -400, an
  // anchored 10 puts localPosition at -390; moving that to -350 then reads back as an anchored 50.
  if (anchoredPosition.x != syncedAnchored_.x || anchoredPosition.y != syncedAnchored_.y ||
      (local.x == syncedLocal_.x && local.y == syncedLocal_.y)) {
    localPosition.x = reference.x + anchoredPosition.x;
    localPosition.y = reference.y + anchoredPosition.y;
  } else {
    anchoredPosition = {local.x - reference.x, local.y - reference.y};
  }
  // Both are stored after reconciling, so the next call can tell which one was written since.
  syncedAnchored_ = anchoredPosition;
  syncedLocal_ = {localPosition.x, localPosition.y};
}

// World values pass through every ancestor's localPosition, so syncing this rectangle alone is not
// enough. Ancestors that are not rectangles are skipped, but the walk goes on past them.
void RectTransform::SyncLayoutUpwards() {
  std::vector<RectTransform*> chain;
  for (Transform* t = this; t; t = t->parent())
    if (RectTransform* rt = t->asRect()) chain.push_back(rt);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->SyncLayout();
}

void RectTransform::GetLocalCorners(Vector3 (&corners)[4]) const {
  Rect r = rect();
  corners[0] = {r.xMin(), r.yMin(), 0};
  corners[1] = {r.xMin(), r.yMax(), 0};
  corners[2] = {r.xMax(), r.yMax(), 0};
  corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) {
  SyncLayoutUpwards();
  GetLocalCorners(corners);
  Matrix4x4 m = localToWorldMatrix();
  for (Vector3& c : corners) c = m.MultiplyPoint3x4(c);
}

// Solves size() for sizeDelta: a width of 300 with anchors 0 to 1 in an 800 wide parent stores
// -500.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
  int i = axis == Axis::Horizontal ? 0 : 1;
  Vector2 parentSize{0, 0};
  if (Transform* t = parent(); t && t->asRect()) parentSize = t->asRect()->size();
  sizeDelta[i] = value - (anchorMax[i] - anchorMin[i]) * parentSize[i];
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float value) {
  int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool fromEnd = edge == Edge::Top || edge == Edge::Right;
  float anchor = fromEnd ? 1.0f : 0.0f;
  anchorMin[i] = anchor;
  anchorMax[i] = anchor;
  sizeDelta[i] = value;
  // Converts the inset to a pivot position: inset 10, size 100 and pivot 0.5 give 60 from the left
  // edge and -60 from the right.
  float position = fromEnd ? -inset - value * (1 - pivot[i]) : inset + value * pivot[i];
  // Only the anchored value is written, so localPosition follows at the next sync.
  anchoredPosition[i] = position;
}

}  // namespace engine
