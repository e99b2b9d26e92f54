// Bounds a program's text before the driver sees it: a few hundred bytes of nested macros
// (`#define A1 A0 A0`, each level doubling the last) expand past any memory the compiler has.
// A small preprocessing pass of our own counts what the macros would expand to, without
// expanding them: object-like macros by their measured size, function-like ones by their body
// with each argument's size in place of its parameter.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ShaderSourceCheck {
 public:
  static constexpr std::size_t kMaxSourceBytes = 256 * 1024;
  // Tokens of the expanded program, and steps of the count itself.
  static constexpr double kMaxExpandedTokens = 1 << 19;
  static constexpr std::size_t kMaxSteps = 2 << 20;

  // Why the program must not be compiled, or nothing when it is within bounds.
  static std::optional<std::string> Problem(std::string_view source);
};

}  // namespace engine
