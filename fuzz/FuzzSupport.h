// Shared by the fuzz targets: quiet logging and the input as text or bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace fuzz {

// The log would otherwise dominate the run; a crash still prints the sanitizer's report.
inline void QuietLog() {
  static const bool once = [] {
    engine::Log::SetConsole(false);
    return true;
  }();
  (void)once;
}

inline std::string Text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

inline std::vector<std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) {
  return std::vector<std::uint8_t>(data, data + size);
}

}  // namespace fuzz
