/*
 * Runs the shared half of layout: it lists enabled groups, measures children and orders the
 * frame's pass, while the arithmetic of each layout sits in the subclasses' SetLayout. A group
 * joins the set on enable and leaves on disable, and LayoutAll merges that set with the fitters'
 * own list before calling anything. Subclasses have rectChildren, PreferredSizeOf,
 * AlignmentFraction and Place to build on.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

const std::vector<LayoutGroup*>& Groups() { return EnabledSet<LayoutGroup>::All(); }

// Counts the transform itself, so a root gives 1 and null gives 0.
int Depth(const Transform* t) {
  int d = 0;
  for (; t; t = t->parent()) ++d;
  return d;
}

}  // namespace

const std::vector<LayoutGroup*>& LayoutGroup::all() { return Groups(); }

void LayoutGroup::onEnable() {
  listed_.Join(this);
}

void LayoutGroup::onDisable() {
  listed_.Leave(this);
}

RectTransform* LayoutGroup::rectTransform() const { return transform()->asRect(); }

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* child : transform()->children())
    if (RectTransform* rt = child->asRect(); rt && rt->sceneObject()->activeInHierarchy()) out.push_back(rt);
  return out;
}

float LayoutGroup::PreferredSizeOf(RectTransform* child, int axis) {
  // A disabled group is passed over, so the object's graphic decides instead.
  if (auto* group = child->sceneObject()->GetComponent<LayoutGroup>(); group && group->isActiveAndEnabled())
    return group->preferredSize(axis);
  if (auto* graphic = child->sceneObject()->GetComponent<Graphic>(); graphic && graphic->isActiveAndEnabled())
    return graphic->preferredSize()[axis];
  return 0;
}

float LayoutGroup::AlignmentFraction(int axis) const {
  int a = static_cast<int>(childAlignment);
  // MiddleRight is 5: 5 % 3 = 2 gives 1.0 horizontally, and 5 / 3 = 1 gives 0.5 vertically.
  int index = axis == 0 ? a % 3 : a / 3;
  return static_cast<float>(std::clamp(index, 0, 2)) * 0.5f;
}

void LayoutGroup::Place(RectTransform* child, int axis, float inset, float size) {
  child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top,
                                       inset, size);
  child->SyncLayout();
}

void LayoutGroup::LayoutAll() {
  struct Item {
    int depth;
    int kind;  // fitters size their object before its own group places the children
    Component* component;
  };
  std::vector<Item> items;
  for (LayoutGroup* g : Groups())
    if (g->rectTransform()) items.push_back({Depth(g->transform()), 1, g});
  for (ContentSizeFitter* f : ContentSizeFitter::all()) items.push_back({Depth(f->transform()), 0, f});
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.kind < b.kind;
  });
  // Ids are taken before any layout runs because a SetLayout may destroy a later item. Its raw
  // pointer would then dangle, so it is used only after its id still resolves.
  std::vector<ObjectId> ids;
  for (const Item& item : items) ids.push_back(item.component->id());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!Object::Resolve(ids[i])) continue;
    if (items[i].kind == 0)
      static_cast<ContentSizeFitter*>(items[i].component)->SetLayout();
    else
      static_cast<LayoutGroup*>(items[i].component)->SetLayout();
  }
}

}  // namespace engine
