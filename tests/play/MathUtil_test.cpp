/*
 * Checks the shuffle by comparing contents and orders, and the rectangle helpers by a table of
 * cases. Intersect and FlipNegative change the rectangles they are given, so the results are read
 * back from the arguments too.
 */
#include "play/MathUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace sprout {
namespace {

using engine::Rect;

TEST(MathUtil, RandomSortKeepsEveryElementOnce) {
  const std::vector<std::vector<int>> inputs = {{}, {7}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {4, 4, 2}};
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.size());
    std::vector<int> out = MathUtil::RandomSort(input);
    ASSERT_EQ(out.size(), input.size());
    // Equal sorted copies mean equal contents, repeats included: any order of {4, 4, 2} sorts to
    // {2, 4, 4}.
    std::vector<int> sortedIn = input, sortedOut = out;
    std::sort(sortedIn.begin(), sortedIn.end());
    std::sort(sortedOut.begin(), sortedOut.end());
    EXPECT_EQ(sortedOut, sortedIn);
  }
}

TEST(MathUtil, RandomSortOrdersDifferFromCallToCall) {
  std::vector<int> items(12);
  for (int i = 0; i < 12; ++i) items[i] = i;
  std::set<std::vector<int>> seen;
  for (int i = 0; i < 8; ++i) seen.insert(MathUtil::RandomSort(items));
  EXPECT_GT(seen.size(), 1u);  // eight equal orders out of 12! would mean a fixed seed

  // Two generators with one seed are needed, since a single one would have moved on by the second
  // call.
  std::mt19937 a(1), b(1);
  EXPECT_EQ(MathUtil::RandomSort(items, a), MathUtil::RandomSort(items, b));
}

TEST(MathUtil, FlipNegativeAndIntersect) {
  struct Case {
    const char* name;
    Rect a, b;
    bool intersect;
    Rect aNormalised;
  };
  const Case cases[] = {
      {"overlap", {0, 0, 10, 10}, {5, 5, 10, 10}, true, {0, 0, 10, 10}},
      {"shared vertical edge", {0, 0, 10, 10}, {10, 0, 5, 5}, false, {0, 0, 10, 10}},
      {"shared horizontal edge", {0, 0, 10, 10}, {0, 10, 5, 5}, false, {0, 0, 10, 10}},
      {"apart", {0, 0, 1, 1}, {3, 3, 1, 1}, false, {0, 0, 1, 1}},
      {"inside", {0, 0, 10, 10}, {2, 2, 1, 1}, true, {0, 0, 10, 10}},
      {"negative width flipped", {10, 0, -5, 5}, {4, 1, 2, 2}, true, {5, 0, 5, 5}},
      {"negative width no longer reaches", {10, 0, -5, 5}, {0, 0, 5, 5}, false, {5, 0, 5, 5}},
      {"both negative", {10, 10, -10, -10}, {-1, -1, 2, 2}, true, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copies, because Intersect first flips negative sizes in place. {10, 0, -5, 5} becomes {5, 0,
    // 5, 5}, which only touches {0, 0, 5, 5} at x = 5, and touching is not intersecting.
    Rect a = c.a, b = c.b;
    EXPECT_EQ(MathUtil::Intersect(a, b), c.intersect);
    EXPECT_EQ(a, c.aNormalised);
    EXPECT_GE(b.width, 0);
    EXPECT_GE(b.height, 0);
  }
  Rect r{10, 0, -5, 5};
  MathUtil::FlipNegative(r);
  EXPECT_EQ(r, (Rect{5, 0, 5, 5}));
  // The same on the other axis: y = 4 with height -4 becomes y = 0 with height 4.
  Rect h{0, 4, 3, -4};
  MathUtil::FlipNegative(h);
  EXPECT_EQ(h, (Rect{0, 0, 3, 4}));
}

}  // namespace
}  // namespace sprout
