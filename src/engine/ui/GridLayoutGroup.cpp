/*
 * Places children in cells of equal size. GridShape settles the column and row counts, from the
 * constraint or from how many cells fit; preferredSize turns the counts into a length, and
 * SetLayout maps a child's index to a cell and writes it through Place. In Flexible mode GridShape
 * reads the current rectangle, so the preferred height depends on the present size.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"

namespace engine {
namespace {

// How many cells fit, at least one; a huge or broken quotient must not overflow the cast.
int FitCount(float cells) {
  // The negated comparison also catches NaN, which must not reach the integer cast.
  if (!(cells >= 1)) return 1;
  return static_cast<int>(std::floor(std::min(cells, 1e6f)));
}

}  // namespace

void GridLayoutGroup::GridShape(int count, int& columns, int& rows) const {
  columns = 1;
  rows = 1;
  if (count <= 0) return;
  int fixed = std::clamp(constraintCount, 1, 100000);
  if (constraint == Constraint::FixedColumnCount) {
    columns = fixed;
    // Integer division rounded up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
    rows = (count + columns - 1) / columns;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = fixed;
    columns = (count + rows - 1) / rows;
  } else {
    RectTransform* rt = rectTransform();
    float width = rt ? rt->rect().width - paddingTotal(0) : 0;
    float step = cellSize.x + spacing.x;
    // There is one gap fewer than cells, so adding a gap to the width makes the division come out
    // even: width 320, cell 100 and gap 10 give 330 / 110 = 3. The 0.001 keeps rounding from
    // losing a cell that just fits.
    columns = step > 0 ? FitCount((width + spacing.x + 0.001f) / step) : 1;
    if (startAxis == Axis::Vertical) {
      float height = rt ? rt->rect().height - paddingTotal(1) : 0;
      float vstep = cellSize.y + spacing.y;
      rows = vstep > 0 ? FitCount((height + spacing.y + 0.001f) / vstep) : 1;
      columns = (count + rows - 1) / rows;
      return;
    }
    rows = (count + columns - 1) / columns;
  }
}

float GridLayoutGroup::preferredSize(int axis) const {
  int count = static_cast<int>(rectChildren().size());
  int columns = 1, rows = 1;
  if (constraint == Constraint::Flexible && axis == 0) {
    // The preferred width assumes a nearly square grid and ignores the present width: 10 children
    // ask for 4 columns.
    columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))));
  } else {
    GridShape(count, columns, rows);
  }
  int n = axis == 0 ? columns : rows;
  if (count == 0) n = 0;
  float cell = cellSize[axis], gap = spacing[axis];
  return paddingTotal(axis) + n * cell + std::max(0, n - 1) * gap;
}

void GridLayoutGroup::SetLayout() {
  RectTransform* self = rectTransform();
  if (!self || !isActiveAndEnabled()) return;
  auto children = rectChildren();
  int count = static_cast<int>(children.size());
  if (count == 0) return;
  int columns = 1, rows = 1;
  GridShape(count, columns, rows);
  int corner = static_cast<int>(startCorner);
  // The low bit of the corner means right and the high bit means lower, so LowerLeft, 2, flips
  // only y.
  bool flipX = corner % 2 == 1, flipY = corner / 2 == 1;
  // Alignment and flipping work on the cells in use, not on the grid's capacity: 2 children in a
  // grid of 5 columns make a block 2 wide.
  int usedColumns = std::min(columns, count), usedRows = std::min(rows, (count + columns - 1) / columns);
  if (startAxis == Axis::Vertical) {
    usedRows = std::min(rows, count);
    usedColumns = std::min(columns, (count + rows - 1) / rows);
  }
  Vector2 required{usedColumns * cellSize.x + (usedColumns - 1) * spacing.x,
                   usedRows * cellSize.y + (usedRows - 1) * spacing.y};
  Rect r = self->rect();
  float startX = paddingStart(0) + (r.width - paddingTotal(0) - required.x) * AlignmentFraction(0);
  float startY = paddingStart(1) + (r.height - paddingTotal(1) - required.y) * AlignmentFraction(1);
  for (int i = 0; i < count; ++i) {
    int x = startAxis == Axis::Horizontal ? i % columns : i / rows;
    int y = startAxis == Axis::Horizontal ? i / columns : i % rows;
    if (flipX) x = usedColumns - 1 - x;
    if (flipY) y = usedRows - 1 - y;
    Place(children[static_cast<std::size_t>(i)], 0, startX + x * (cellSize.x + spacing.x), cellSize.x);
    Place(children[static_cast<std::size_t>(i)], 1, startY + y * (cellSize.y + spacing.y), cellSize.y);
  }
}

}  // namespace engine
