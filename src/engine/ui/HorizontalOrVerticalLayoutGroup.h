// One row (horizontal) or column (vertical) of children.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  // Gap between neighbours only; the padding covers both ends.
  float spacing = 0;
  // Along the line, expanding shares out the spare room; across it, the flag counts only if the
  // matching control flag is set.
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  // When set, the group sizes the child, starting from its preferred size; when clear, the child's
  // present size is read and kept.
  bool childControlWidth = true;
  bool childControlHeight = true;

  float preferredSize(int axis) const override;
  void SetLayout() override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  void LayoutAlong(int axis, const std::vector<RectTransform*>& children);
  void LayoutAcross(int axis, const std::vector<RectTransform*>& children);
  bool control(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
  bool expand(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
  // Fixed by the subclass constructor: true makes axis 1 the line, false axis 0.
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
  std::string typeName() const override { return "HorizontalLayoutGroup"; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
  std::string typeName() const override { return "VerticalLayoutGroup"; }
};

}  // namespace engine
