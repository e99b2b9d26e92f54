/*
 * Draws random index permutations by rejection, and tests rectangles for overlap after normalising
 * negative sizes.
 */
#include "play/MathUtil.h"

namespace sprout {

std::vector<std::size_t> MathUtil::DrawOrder(std::size_t count, std::mt19937& rng) {
  std::vector<std::size_t> order;
  if (count == 0) return order;
  order.reserve(count);
  std::vector<bool> drawn(count, false);
  std::uniform_int_distribution<std::size_t> pick(0, count - 1);
  while (order.size() < count) {
    std::size_t index = pick(rng);
    if (drawn[index]) continue;  // already taken: draw again
    drawn[index] = true;
    order.push_back(index);
  }
  return order;
}

// An x of 10 with width -4 becomes x 6 with width 4, covering the same span.
void MathUtil::FlipNegative(engine::Rect& r) {
  if (r.width < 0) {
    r.x += r.width;
    r.width = -r.width;
  }
  if (r.height < 0) {
    r.y += r.height;
    r.height = -r.height;
  }
}

// Normalises both callers' rectangles in place; ones that merely share an edge do not intersect.
bool MathUtil::Intersect(engine::Rect& a, engine::Rect& b) {
  FlipNegative(a);
  FlipNegative(b);
  return a.x + a.width > b.x && a.x < b.x + b.width && a.y < b.y + b.height && a.y + a.height > b.y;
}

}  // namespace sprout
