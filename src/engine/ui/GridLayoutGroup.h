// Children in cells of one size, filled row by row (or column by column) from a start corner.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  float preferredSize(int axis) const override;
  void SetLayout() override;
  // Columns and rows for `count` children in the current rectangle.
  void GridShape(int count, int& columns, int& rows) const;

  std::string typeName() const override { return "GridLayoutGroup"; }
};

}  // namespace engine
