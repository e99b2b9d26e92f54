/*
 * Checks where row, column and grid layout groups put their children, and how a ContentSizeFitter
 * resizes a column to match. The tests set the group's fields, step a frame so that layout runs,
 * and read the result through Placed in the parent's space, whose origin is the parent's pivot.
 * Field changes made after a step show only once another step has run.
 */
#include "engine/ui/LayoutGroup.h"

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/UiFixture.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::OverlayCanvas;
using testing_support::RectOf;
using testing_support::UiObject;

class LayoutGroupTest : public testing_support::EngineTest {
 protected:
  // Left edge and bottom edge of a child, and its size, in its parent's space.
  static Rect Placed(SceneObject* child) {
    RectTransform* rt = RectOf(child);
    // Brings localPosition in line with the anchors before it is read.
    rt->SyncLayout();
    Rect r = rt->rect();
    // localPosition is where the pivot sits and rect() is relative to that pivot, so their sum is
    // the lower left corner.
    return {rt->localPosition.x + r.x, rt->localPosition.y + r.y, r.width, r.height};
  }
  // Children are laid out in the order they are created here, so an index is also a place in the
  // row, column or grid.
  std::vector<SceneObject*> Children(SceneObject* parent, int n, Vector2 size) {
    std::vector<SceneObject*> out;
    for (int i = 0; i < n; ++i) out.push_back(UiObject("Child" + std::to_string(i), parent, size));
    return out;
  }
};

TEST_F(LayoutGroupTest, ARowSharesItsWidthOrAlignsChildrenItDoesNotSize) {
  SceneObject* row = UiObject("Row", OverlayCanvas(), {300, 100});
  auto* group = row->AddComponent<HorizontalLayoutGroup>();
  group->padding = {10, 20, 5, 15};  // left, right, top, bottom
  group->spacing = 10;
  auto children = Children(row, 3, {40, 40});
  step();
  // Plain rectangles need no space of their own: 300 - 30 padding - 20 spacing = 250 is shared.
  float w = 250.0f / 3;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Rect r = Placed(children[static_cast<std::size_t>(i)]);
    // Child 1, for example, starts at -150 + 10 + 93.33 = -46.67.
    EXPECT_NEAR(r.x, -150 + 10 + i * (w + 10), 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    // The bottom padding of 15 lifts the edge; top and bottom together leave 100 - 20 = 80 of
    // height.
    EXPECT_NEAR(r.y, -50 + 15, 1e-3f);
    EXPECT_NEAR(r.height, 80, 1e-3f);
  }

  group->childControlWidth = group->childControlHeight = false;
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  group->childAlignment = TextAnchor::MiddleCenter;
  // The first pass stretched the children to about 83 x 80, and a group that no longer sizes them
  // would keep that.
  for (SceneObject* child : children) RectOf(child)->sizeDelta = {40, 40};
  step();
  // Three 40-wide children and two gaps, centred in the 270 that padding leaves.
  Rect first = Placed(children[0]);
  // The children and gaps take 3 * 40 + 2 * 10 = 140, which gives x = -75.
  EXPECT_NEAR(first.x, -150 + 10 + (270 - 140) / 2.0f, 1e-3f);
  EXPECT_NEAR(first.width, 40, 1e-3f);
  EXPECT_NEAR(first.y, -50 + 15 + (80 - 40) / 2.0f, 1e-3f);
  // An inactive child takes no place.
  children[1]->SetActive(false);
  step();
  // Two children take 90, so the row starts at -50 and the second one, 50 further on, at 0.
  EXPECT_NEAR(Placed(children[2]).x, -150 + 10 + (270 - 90) / 2.0f + 50, 1e-3f);
}

TEST_F(LayoutGroupTest, AFittedColumnGrowsWithItsChildren) {
  SceneObject* column = UiObject("Column", OverlayCanvas(), {100, 10});
  // With the pivot on the top edge the column grows downwards and child positions count down from
  // 0.
  RectOf(column)->pivot = {0.5f, 1};
  auto* group = column->AddComponent<VerticalLayoutGroup>();
  group->spacing = 5;
  group->childControlHeight = false;
  group->childForceExpandHeight = false;
  column->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  auto children = Children(column, 4, {50, 30});
  step();
  EXPECT_FLOAT_EQ(RectOf(column)->rect().height, 4 * 30 + 3 * 5);
  // Top to bottom from the column's top edge.
  EXPECT_NEAR(Placed(children[0]).y, -30, 1e-3f);
  // The last child ends at -135, exactly the fitted height.
  EXPECT_NEAR(Placed(children[3]).y, -(3 * 35 + 30), 1e-3f);
  // Adding a child must by itself bring a new layout and a new fit: 170 high after the step.
  UiObject("Extra", column, {50, 30});
  step();
  EXPECT_FLOAT_EQ(RectOf(column)->rect().height, 5 * 30 + 4 * 5);
}

TEST_F(LayoutGroupTest, AGridFillsRowsFromItsStartCorner) {
  SceneObject* grid = UiObject("Grid", OverlayCanvas(), {200, 200});
  auto* group = grid->AddComponent<GridLayoutGroup>();
  group->cellSize = {50, 40};
  group->spacing = {10, 10};
  group->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  group->constraintCount = 3;
  auto children = Children(grid, 5, {1, 1});
  step();
  // The top row's lower edge is 100 - 40 = 60. Columns are 60 apart and rows 50, so child 2 is at
  // x = 20 and child 3 at y = 10.
  EXPECT_EQ(Placed(children[0]), (Rect{-100, 60, 50, 40}));
  EXPECT_EQ(Placed(children[2]), (Rect{20, 60, 50, 40}));
  EXPECT_EQ(Placed(children[3]), (Rect{-100, 10, 50, 40}));
  // Axis 1 is the vertical: two rows of 40 and one gap of 10.
  EXPECT_FLOAT_EQ(group->preferredSize(1), 90);

  // Only the filling order turns round. The 170 x 90 block of cells stays at the grid's upper
  // left, so its lower right cell is at (20, 10).
  group->startCorner = GridLayoutGroup::Corner::LowerRight;
  step();
  // Two rows used: the first child is at the right end of the bottom row.
  EXPECT_EQ(Placed(children[0]), (Rect{20, 10, 50, 40}));
}

}  // namespace
