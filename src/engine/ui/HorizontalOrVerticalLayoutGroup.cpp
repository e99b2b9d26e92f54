/*
 * Lays children out in one line and aligns each of them separately across it. preferredSize adds
 * sizes along the line and takes the largest across it, while SetLayout runs LayoutAlong and
 * LayoutAcross on the same child list. For an axis, the control flag chooses between a child's
 * preferred size and its present one.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/scene/Transform.h"

namespace engine {

float HorizontalOrVerticalLayoutGroup::preferredSize(int axis) const {
  auto children = rectChildren();
  bool along = (axis == 1) == vertical_;
  float total = 0;
  for (RectTransform* c : children) {
    float s = control(axis) ? PreferredSizeOf(c, axis) : c->rect().size()[axis];
    total = along ? total + s : std::max(total, s);
  }
  if (along && children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
  return total + paddingTotal(axis);
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
  RectTransform* self = rectTransform();
  if (!self || !isActiveAndEnabled()) return;
  auto children = rectChildren();
  if (children.empty()) return;
  int main = vertical_ ? 1 : 0;
  LayoutAlong(main, children);
  LayoutAcross(1 - main, children);
}

void HorizontalOrVerticalLayoutGroup::LayoutAlong(int axis, const std::vector<RectTransform*>& children) {
  float available = rectTransform()->rect().size()[axis] - paddingTotal(axis);
  std::vector<float> sizes;
  // Needs at least one child, because size() - 1 would wrap around at zero; SetLayout returns
  // early on an empty list.
  float used = spacing * static_cast<float>(children.size() - 1);
  for (RectTransform* c : children) {
    float s = control(axis) ? PreferredSizeOf(c, axis) : c->rect().size()[axis];
    sizes.push_back(s);
    used += s;
  }
  float surplus = available - used;
  float slotExtra = 0;
  float start = paddingStart(axis);
  // With no spacing, 300 available and children of 50 and 100, the surplus is 150, so expanding
  // widens the slots to 125 and 175. Without a surplus nothing shrinks, and the children run past
  // the end.
  if (surplus > 0 && expand(axis)) {
    slotExtra = surplus / static_cast<float>(children.size());
  } else if (surplus > 0) {
    start += surplus * AlignmentFraction(axis);
  }
  float position = start;
  for (std::size_t i = 0; i < children.size(); ++i) {
    float slot = sizes[i] + slotExtra;
    float size = control(axis) ? slot : sizes[i];
    // An uncontrolled child sits in its widened slot by the alignment.
    float inset = position + (slot - size) * AlignmentFraction(axis);
    Place(children[i], axis, inset, size);
    position += slot + spacing;
  }
}

void HorizontalOrVerticalLayoutGroup::LayoutAcross(int axis, const std::vector<RectTransform*>& children) {
  float available = rectTransform()->rect().size()[axis] - paddingTotal(axis);
  for (RectTransform* c : children) {
    float size = c->rect().size()[axis];
    // Expanding works across the line only for controlled children; an uncontrolled one keeps its
    // size and is just aligned.
    if (control(axis))
      size = expand(axis) ? available : std::min(PreferredSizeOf(c, axis), std::max(available, 0.0f));
    float inset = paddingStart(axis) + (available - size) * AlignmentFraction(axis);
    Place(c, axis, inset, size);
  }
}

}  // namespace engine
