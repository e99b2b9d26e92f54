// Base of the layout groups: a component that sizes and places its active rectangle children
// inside its own rectangle less the padding. Every frame, before canvases rebuild, each enabled
// group (and content-size fitter) lays out, deepest first, so inner groups have their size before
// the groups around them place them. Laying out is idempotent: a group that nothing changed
// places its children where they already are.
#pragma once

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/scene/Component.h"
#include "engine/scene/EnabledSet.h"

namespace engine {

class RectTransform;

// Where children sit in the space left over: rows upper, middle, lower; columns left, centre, right.
enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8
};

class LayoutGroup : public Component {
 public:
  // Left, right, top, bottom.
  Vector4 padding{0, 0, 0, 0};
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  RectTransform* rectTransform() const;
  // The active rectangle children it lays out, in sibling order.
  std::vector<RectTransform*> rectChildren() const;
  // What its children need along an axis (0 horizontal, 1 vertical), padding included.
  virtual float preferredSize(int axis) const = 0;
  virtual void SetLayout() = 0;

  // Lays out every enabled group and fitter (the frame does this before drawing).
  static void LayoutAll();
  static const std::vector<LayoutGroup*>& all();
  // A child's preferred size along an axis: its own group's when it has one, else its graphic's
  // (a sprite's pixels), else 0.
  static float PreferredSizeOf(RectTransform* child, int axis);

  std::string typeName() const override { return "LayoutGroup"; }

 protected:
  void onEnable() override;
  void onDisable() override;
  bool wantsFrameHooks() const override { return false; }

  // 0, 0.5 or 1 of the leftover space along an axis (vertical measured from the top).
  float AlignmentFraction(int axis) const;
  float paddingStart(int axis) const { return axis == 0 ? padding.x : padding.z; }
  float paddingTotal(int axis) const { return axis == 0 ? padding.x + padding.y : padding.z + padding.w; }
  // Places a child `inset` from the left (axis 0) or top (axis 1) edge with `size`.
  static void Place(RectTransform* child, int axis, float inset, float size);

 private:
  EnabledSet<LayoutGroup>::Entry listed_;
};

}  // namespace engine
