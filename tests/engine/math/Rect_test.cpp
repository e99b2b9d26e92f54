/*
 * Checks a rectangle stored as a corner and a size, whose lower edges belong to it and whose upper
 * edges do not.
 */
#include "engine/math/Rect.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Rect, EdgesContainsAndOverlaps) {
  Rect r{10, 20, 30, 40};
  EXPECT_FLOAT_EQ(r.xMax(), 40.0f);
  EXPECT_FLOAT_EQ(r.yMax(), 60.0f);
  EXPECT_TRUE((r.center() == Vector2{25, 40}));
  EXPECT_TRUE(r.Contains({10, 20}));
  EXPECT_FALSE(r.Contains({40, 30}));
  // Moving the left edge keeps the right one at 40, so the width grows from 30 to 40.
  r.SetXMin(0);
  EXPECT_EQ(r, (Rect{0, 20, 40, 40}));

  struct Case {
    const char* name;
    Rect a, b;
    bool overlap;
  };
  // A width of -5 from x = 10 covers 5 to 10, so it meets the square at 6 but not the one ending
  // at 5.
  const Case cases[] = {
      {"shared edge only", {0, 0, 5, 5}, {5, 0, 5, 5}, false},
      {"overlapping corner", {0, 0, 5, 5}, {4, 4, 5, 5}, true},
      {"negative width is the same area", {10, 0, -5, 5}, {6, 1, 1, 1}, true},
      {"negative width beside", {10, 0, -5, 5}, {0, 0, 5, 5}, false},
      {"inside", {0, 0, 10, 10}, {2, 2, 1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.Overlaps(c.b), c.overlap);
    // Overlap must not depend on which rectangle is asked.
    EXPECT_EQ(c.b.Overlaps(c.a), c.overlap);
  }
  EXPECT_EQ((Rect{10, 0, -5, 5}.normalized()), (Rect{5, 0, 5, 5}));
}
