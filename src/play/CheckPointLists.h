// The check points a completion checker crosses off: the points still unpainted (a copy of the
// record's, or the record's own list) and those taken by taps, with the sweeps, taps and look-ups
// the checkers share, and the walk over a picture's alpha that makes the points.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/render/Texture2D.h"

namespace sprout {

class CheckPointLists {
 public:
  // With `copy`, the remaining list is a new copy of `points`; without it, `points` itself (kept
  // alive by `owner`), so painting consumes the record.
  template <class Record>
  void Reset(const std::shared_ptr<Record>& owner, bool copy) {
    Reset(std::shared_ptr<std::vector<engine::Vector2>>(owner, &owner->checkPoints), copy);
  }
  void Reset(std::shared_ptr<std::vector<engine::Vector2>> points, bool copy);

  // Null before the first reset.
  std::vector<engine::Vector2>* remaining() const { return remaining_.get(); }
  const std::vector<engine::Vector2>& removed() const { return removed_; }
  int total() const { return total_; }

  // Discs of `radius` every `step` from `from` towards `to` (at least one, at `from`); a point
  // closer than the radius is dropped. A step that does not advance sweeps one disc.
  void Sweep(engine::Vector2 from, engine::Vector2 to, float step, float radius);
  // Moves the points closer than `radius` to the end of the removed list, or back with `reverse`.
  void Tap(engine::Vector2 centre, float radius, bool reverse);
  bool Any(engine::Vector2 centre, float radius, bool reverse) const;
  // 1 - left / total.
  float Progress() const;

  // Byte of a pixel's four that holds its alpha.
  static int AlphaByteOffset(engine::TextureFormat format);
  // Every pixel of a 4-byte picture, bottom row first, whose alpha is above `minAlpha` and whose
  // column and row are multiples of gx and gy; `emit(x, y)` gets each in walk order. Rows past
  // the picture's last are never read.
  template <class Emit>
  static void WalkAlpha(const engine::Texture2D& texture, int gx, int gy, std::uint8_t minAlpha,
                        Emit&& emit) {
    const int W = texture.width(), H = texture.height();
    const auto& bytes = texture.rawData();
    const int alpha = AlphaByteOffset(texture.format());
    const std::size_t pixels =
        std::min(bytes.size() / 4, static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
    int x = 0, y = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
      if (bytes[i * 4 + alpha] > minAlpha && x % gx == 0 && y % gy == 0) emit(x, y);
      if (++x == W) {
        x = 0;
        ++y;
      }
    }
  }
  // The walk's points in the flat painters' local units: 100 texels a unit, the picture centred.
  static std::vector<engine::Vector2> LocalPointsFromAlpha(const engine::Texture2D& texture, int gx, int gy,
                                                           std::uint8_t minAlpha);

 private:
  std::shared_ptr<std::vector<engine::Vector2>> remaining_;
  std::vector<engine::Vector2> removed_;
  int total_ = 0;
};

}  // namespace sprout
