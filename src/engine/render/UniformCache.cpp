/*
 * Decides whether a uniform upload can be skipped by comparing the new floats with the slot stored
 * for that location. The int overload goes through the same comparison by copying its bits into a
 * float.
 */
#include "engine/render/UniformCache.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace engine {

bool UniformCache::Changed(int location, std::span<const float> values, uint64_t epoch) {
  // Nothing is stored for these, so they report a change every time.
  if (location < 0 || location >= kMaxLocation || values.size() > 16) return true;
  if (epoch != epoch_) {
    Clear();
    epoch_ = epoch;
  }
  if (static_cast<size_t>(location) >= slots_.size()) slots_.resize(static_cast<size_t>(location) + 1);
  Slot& slot = slots_[static_cast<size_t>(location)];
  const size_t bytes = values.size() * sizeof(float);
  // Bits decide: 0.0 and -0.0 differ, while an identical NaN matches.
  if (slot.known && slot.count == values.size() && std::memcmp(slot.values.data(), values.data(), bytes) == 0)
    return false;
  slot.known = true;
  slot.count = static_cast<uint8_t>(values.size());
  std::copy(values.begin(), values.end(), slot.values.begin());
  return true;
}

bool UniformCache::Changed(int location, int value, uint64_t epoch) {
  const float bits = std::bit_cast<float>(value);
  return Changed(location, std::span<const float>(&bits, 1), epoch);
}

void UniformCache::Clear() { slots_.clear(); }

}  // namespace engine
