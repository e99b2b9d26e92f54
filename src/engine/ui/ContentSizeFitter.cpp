/*
 * Fits a rectangle to its content, one axis at a time, with the size LayoutGroup reports; axes
 * left Unconstrained are untouched.
 */
#include "engine/ui/ContentSizeFitter.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {
namespace {

const std::vector<ContentSizeFitter*>& Fitters() { return EnabledSet<ContentSizeFitter>::All(); }

}  // namespace

const std::vector<ContentSizeFitter*>& ContentSizeFitter::all() { return Fitters(); }

void ContentSizeFitter::onEnable() {
  listed_.Join(this);
}

void ContentSizeFitter::onDisable() {
  listed_.Leave(this);
}

void ContentSizeFitter::SetLayout() {
  auto* rt = transform()->asRect();
  // Needs a RectTransform; on a plain transform, or while inactive, it does nothing.
  if (!rt || !isActiveAndEnabled()) return;
  auto* group = sceneObject()->GetComponent<LayoutGroup>();
  bool hasGroup = group && group->isActiveAndEnabled();
  for (int axis = 0; axis < 2; ++axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) continue;
    // Groups need what their children take; nothing is smaller than that. A graphic's minimum
    // is nothing.
    float size = LayoutGroup::PreferredSizeOf(rt, axis);
    // MinSize and PreferredSize differ only without an enabled layout group: a graphic with a
    // preferred width of 64 then gets 0 under MinSize and 64 under PreferredSize.
    if (mode == FitMode::MinSize && !hasGroup) size = 0;
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                  std::max(0.0f, size));
  }
}

}  // namespace engine
