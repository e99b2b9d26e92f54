// The one parser for JSON that comes from outside the program (files, downloads, the native SDK,
// scripts). Its nesting limit is what keeps every recursive reader of the tree (templates, value
// conversion, the Lua bridge) off the end of the stack.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

inline constexpr std::size_t kJsonDepthLimit = 256;

// The parsed document, or an error with the parser's reason (position, overflowing number) or the
// nesting limit. Never throws.
Result<nlohmann::json> ParseJsonInput(std::string_view text, std::size_t depthLimit = kJsonDepthLimit);
inline Result<nlohmann::json> ParseJsonInput(const std::vector<unsigned char>& bytes,
                                             std::size_t depthLimit = kJsonDepthLimit) {
  return ParseJsonInput(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                        depthLimit);
}

}  // namespace engine
