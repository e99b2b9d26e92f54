#pragma once

#include <string_view>

namespace engine {

// The text without surrounding white space (space, tab, CR, LF, form feed, vertical tab).
inline std::string_view TrimWhitespace(std::string_view s) {
  constexpr const char* kSpace = " \t\r\n\f\v";
  std::size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

}  // namespace engine
