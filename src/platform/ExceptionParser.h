// Splits a stack trace of the host's own code into frames (class, method, file, line). The two
// frame patterns are kept as the regular expressions they are, but the two are matched by a
// dedicated matcher with the same leftmost, greedy backtracking result, linear in the text: stack
// traces come from outside, and a general backtracking engine recurses per character on `.*`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sprout {

// "class", "method", "file", "line", in that order.
using FrameMap = std::vector<std::pair<std::string, std::string>>;

class ExceptionParser {
 public:
  static constexpr const char* FrameArgsRegex = R"(\s?\(.*\))";
  static constexpr const char* FrameRegexWithoutFileInfo =
      R"((?<class>[^\s]+)\.(?<method>[^\s\.]+)\s?\(.*\))";
  static constexpr const char* FrameRegexWithFileInfo =
      R"((?<class>[^\s]+)\.(?<method>[^\s\.]+)\s?\(.*\) .*[/|\\](?<file>.+):(?<line>\d+))";
  static constexpr const char* MonoFilenameUnknownString = "<filename unknown>";
  static constexpr const char* StringDelimiters = "\n";

  // Frames of every line, the pattern chosen by the first line; none when it matches neither.
  std::vector<FrameMap> ParseStackTraceString(const std::string& stackTraceString) const;
  // `regex` is one of the two frame patterns (any other regular expression with the four named
  // groups is matched by the general engine).
  static std::optional<FrameMap> ParseFrameString(const std::string& regex, const std::string& frameString);

  // Non-overlapping matches of a frame pattern in `text`, counted up to `limit`.
  static int CountMatches(const std::string& regex, std::string_view text, int limit = 2);

  static std::string Get(const FrameMap& frame, std::string_view key);
};

}  // namespace sprout
