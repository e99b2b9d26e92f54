// The values last sent to the uniforms of one program, by location, so a pass setting a uniform to
// the value it already holds sends nothing (the driver re-uploads its constants on every call).
// Everything is forgotten when the device's state epoch moves on.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class UniformCache {
 public:
  // True, remembering `values`, when the uniform at `location` does not already hold them (bit for bit).
  bool Changed(int location, std::span<const float> values, uint64_t epoch);
  bool Changed(int location, int value, uint64_t epoch);
  void Clear();

 private:
  // Locations are small in practice; one past this is never remembered.
  static constexpr int kMaxLocation = 1024;
  struct Slot {
    bool known = false;
    uint8_t count = 0;
    std::array<float, 16> values{};
  };
  std::vector<Slot> slots_;
  uint64_t epoch_ = 0;
};

}  // namespace engine
