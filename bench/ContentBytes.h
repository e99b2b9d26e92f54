// Bytes that stand in for content files: half noise, half runs, so they compress a little, like
// real bundles.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace bench_support {

inline std::string ContentBytes(std::mt19937& rng, std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    s[i] = i % 64 < 32 ? static_cast<char>(rng()) : static_cast<char>(i / 64);
  return s;
}

}  // namespace bench_support
