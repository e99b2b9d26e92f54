#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

// The text without surrounding white space (space, tab, CR, LF, form feed, vertical tab).
inline std::string_view TrimWhitespace(std::string_view s) {
  constexpr const char* kSpace = " \t\r\n\f\v";
  std::size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// The text without trailing white space; leading white space is kept.
inline std::string_view TrimTrailingWhitespace(std::string_view s) {
  std::size_t last = s.find_last_not_of(" \t\r\n\f\v");
  return last == std::string_view::npos ? std::string_view{} : s.substr(0, last + 1);
}

// The text with ASCII letters in lower case; other bytes are kept.
inline std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

inline bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

inline constexpr std::size_t kQuotedLogLimit = 200;

// Outside text (URLs, server answers, paths from a listing, request lines) made safe for one log
// line: backslashes and control bytes escaped (and double quotes, when `quoteMark`), anything
// beyond `limit` bytes cut off with the full length shown, so a hostile value can neither forge
// lines nor flood the log.
inline std::string EscapeForLog(std::string_view text, std::size_t limit = kQuotedLogLimit,
                                bool quoteMark = false) {
  std::string out;
  const std::string_view shown = text.substr(0, limit);
  for (unsigned char c : shown) {
    if (c == '\\' || (quoteMark && c == '"')) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (quoteMark) out = '"' + out + '"';
  if (text.size() > limit) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

// The same, in double quotes.
inline std::string QuoteForLog(std::string_view text, std::size_t limit = kQuotedLogLimit) {
  return EscapeForLog(text, limit, true);
}

}  // namespace engine
