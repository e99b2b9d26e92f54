// Which of the 32 layers collide with which: symmetric, all pairs colliding at first.
#pragma once

#include <cstdint>

namespace engine {

class LayerMatrix {
 public:
  // False (and nothing changes) when a layer is out of range.
  bool setIgnored(int a, int b, bool ignore) {
    if (!Valid(a) || !Valid(b)) return false;
    if (ignore) {
      ignored_[a] |= 1u << b;
      ignored_[b] |= 1u << a;
    } else {
      ignored_[a] &= ~(1u << b);
      ignored_[b] &= ~(1u << a);
    }
    return true;
  }

  bool ignored(int a, int b) const { return Valid(a) && Valid(b) && ((ignored_[a] >> b) & 1u); }

 private:
  static bool Valid(int layer) { return layer >= 0 && layer < 32; }

  std::uint32_t ignored_[32] = {};
};

}  // namespace engine
