// A fixed-capacity queue between exactly one producer thread and one consumer thread. Neither side
// locks or allocates, so the audio callback may pop from it (and push into one going the other way).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace engine {

template <class T, std::size_t N>
class SpscRing {
  static_assert(N > 0 && (N & (N - 1)) == 0, "capacity must be a power of two");

 public:
  // Producer side. False when full; the item is not taken.
  bool TryPush(const T& item) {
    const std::size_t w = write_.load(std::memory_order_relaxed);
    if (w - read_.load(std::memory_order_acquire) == N) return false;
    items_[w & (N - 1)] = item;
    write_.store(w + 1, std::memory_order_release);
    return true;
  }
  // Consumer side. False when empty.
  bool TryPop(T& out) {
    const std::size_t r = read_.load(std::memory_order_relaxed);
    if (r == write_.load(std::memory_order_acquire)) return false;
    out = items_[r & (N - 1)];
    read_.store(r + 1, std::memory_order_release);
    return true;
  }
  static constexpr std::size_t capacity() { return N; }

 private:
  alignas(64) std::atomic<std::size_t> write_{0};
  alignas(64) std::atomic<std::size_t> read_{0};
  std::array<T, N> items_{};
};

}  // namespace engine
