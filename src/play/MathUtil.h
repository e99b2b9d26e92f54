// Small static helpers of the play components: a random permutation and a rectangle overlap test.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Value.h"
#include "engine/math/Rect.h"

namespace sprout {

class MathUtil {
 public:
  // A new list with the same elements in random order: indices are drawn uniformly until every
  // one has been drawn once, each new index appending its element. The generator is seeded from
  // the system's entropy on every call unless one is given.
  template <class T>
  static std::vector<T> RandomSort(const std::vector<T>& items) {
    std::mt19937 rng(std::random_device{}());
    return RandomSort(items, rng);
  }
  template <class T>
  static std::vector<T> RandomSort(const std::vector<T>& items, std::mt19937& rng) {
    std::vector<T> out;
    out.reserve(items.size());
    for (std::size_t index : DrawOrder(items.size(), rng)) out.push_back(items[index]);
    return out;
  }
  // The order in which RandomSort takes the indices 0..count-1.
  static std::vector<std::size_t> DrawOrder(std::size_t count, std::mt19937& rng);

  // Whether the rectangles overlap (shared edges do not); both are normalised in place first.
  static bool Intersect(engine::Rect& a, engine::Rect& b);
  // A negative width or height becomes the same area with a positive size.
  static void FlipNegative(engine::Rect& r);
};

}  // namespace sprout
