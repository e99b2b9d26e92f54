/*
 * Measures completion by taking points out of a list as discs pass over them. Reset comes first:
 * until then sweeps and taps do nothing and Any finds nothing. Sweep discards the points it
 * covers, while Tap moves them to removed_, from which a reverse tap brings them back. Progress
 * compares what is left with the count taken at Reset.
 */
#include "play/CheckPointLists.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace sprout {
namespace {

using engine::Vector2;

struct Disc {
  Vector2 centre;
  float r2;
  bool covers(Vector2 p) const {
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    return dx * dx + dy * dy < r2;
  }
};

}  // namespace

void CheckPointLists::Reset(std::shared_ptr<std::vector<Vector2>> points, bool copy) {
  // Counted before the move below, which leaves `points` null.
  total_ = static_cast<int>(points->size());
  remaining_ = copy ? std::make_shared<std::vector<Vector2>>(*points) : std::move(points);
  removed_.clear();
}

void CheckPointLists::Sweep(Vector2 from, Vector2 to, float step, float radius) {
  if (!remaining_) return;
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  if (!(d > 0)) return;
  const bool advances = step > 0 && std::isfinite(step);
  auto& points = *remaining_;
  // With a distance of 10 and a step of 4 the discs sit at 0, 4 and 8, so the end gets no disc of
  // its own.
  for (float s = 0; s < d; s += step) {
    const Disc disc{{from.x + dx * s / d, from.y + dy * s / d}, radius * radius};
    // Stable, so the survivors keep their order as a front-to-back erase would leave them.
    points.erase(std::remove_if(points.begin(), points.end(), [&](Vector2 p) { return disc.covers(p); }),
                 points.end());
    if (!advances) break;
  }
}

void CheckPointLists::Tap(Vector2 centre, float radius, bool reverse) {
  if (!remaining_) return;
  const Disc disc{centre, radius * radius};
  std::vector<Vector2>& from = reverse ? removed_ : *remaining_;
  std::vector<Vector2>& to = reverse ? *remaining_ : removed_;
  // Copied before the erase, because remove_if leaves the values of the dropped points
  // unspecified.
  std::copy_if(from.begin(), from.end(), std::back_inserter(to), [&](Vector2 p) { return disc.covers(p); });
  from.erase(std::remove_if(from.begin(), from.end(), [&](Vector2 p) { return disc.covers(p); }), from.end());
}

bool CheckPointLists::Any(Vector2 centre, float radius, bool reverse) const {
  if (!remaining_) return false;
  const Disc disc{centre, radius * radius};
  const auto& list = reverse ? removed_ : *remaining_;
  return std::any_of(list.begin(), list.end(), [&](Vector2 p) { return disc.covers(p); });
}

float CheckPointLists::Progress() const {
  // NaN fails every ordered comparison, so a threshold test cannot pass before the first Reset.
  // Afterwards, 50 points left of 200 give 0.75.
  if (!remaining_) return std::numeric_limits<float>::quiet_NaN();
  return 1.0f - static_cast<float>(remaining_->size()) / static_cast<float>(total_);
}

int CheckPointLists::AlphaByteOffset(engine::TextureFormat format) {
  return format == engine::TextureFormat::ARGB32 ? 0 : 3;
}

std::vector<Vector2> CheckPointLists::LocalPointsFromAlpha(const engine::Texture2D& texture, int gx, int gy,
                                                           std::uint8_t minAlpha) {
  const int W = texture.width(), H = texture.height();
  std::vector<Vector2> points;
  WalkAlpha(texture, gx, gy, minAlpha, [&](int x, int y) {
    // The halves are whole numbers: for a width of 5, W / 2 is 2, and columns 0 to 4 become -0.02
    // to 0.02.
    points.push_back({static_cast<float>(x - W / 2) * 0.01f, static_cast<float>(y - H / 2) * 0.01f});
  });
  return points;
}

}  // namespace sprout
