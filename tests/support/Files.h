#pragma once

#include <string>

#include "engine/core/Files.h"

namespace testing_support {

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  engine::Result<std::string> bytes = engine::ReadFileBytes(path);
  return bytes ? std::move(*bytes) : std::string();
}

}  // namespace testing_support
