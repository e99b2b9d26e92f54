/*
 * Parses a request head strictly and works out which bytes of a file it asks for. Parse cuts the
 * request line at its outer spaces, then walks the remaining lines, storing each field under its
 * lower-case name; one failed check discards the whole request. RangeOf runs later, once the
 * file's size is known, and reads the stored Range field through header(). It is more lenient than
 * Parse: a range it cannot read falls back to the whole file.
 */
#include "tools/HttpRequestHead.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Text.h"

namespace tools {

namespace {

std::string trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes in a single pass, so "%2541" becomes "%41" and is not decoded again. A "+" stays a plus.
std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be present: a text ending in "%4" is refused before anything past its end
    // is read.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// Accepts digits only, so "+5", "-5" and "1 2" fail. `out` is written only on success.
bool decimal(const std::string& text, std::uint64_t* out) {
  // Nineteen digits always fit; more is no file this server has.
  if (text.empty() || text.size() > 19) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  *out = value;
  return true;
}

bool hasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

// A field value may hold tabs, but no other control byte: a bare CR or LF, or a NUL, is read one
// way here and another way by whatever stands in front of the server.
bool valueHasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7f;
  });
}

// A field name is a token: no white space (so none before the colon), no separators.
bool isToken(std::string_view text) {
  static constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || kSymbols.find(c) != std::string_view::npos;
  });
}

}  // namespace

// An absent field and one with an empty value both give "". The name must already be in lower
// case, since the keys are.
std::string HttpRequestHead::header(const std::string& lowerCaseName) const {
  auto it = headers.find(lowerCaseName);
  return it == headers.end() ? "" : it->second;
}

std::optional<HttpRequestHead> HttpRequestHead::Parse(std::string_view head) {
  HttpRequestHead request;
  std::size_t lineEnd = head.find("\r\n");
  // With no line break, lineEnd is npos: the whole head is the request line and the field loop
  // below never runs.
  const std::string_view line = head.substr(0, lineEnd);
  if (hasControl(line)) return std::nullopt;
  // The first and last spaces bound the target; if they are the same one, a part is missing. In
  // "GET /a b HTTP/1.1" the target comes out as "/a b", which the space check below refuses.
  const std::size_t a = line.find(' '), b = line.rfind(' ');
  if (a == std::string_view::npos || a == b) return std::nullopt;
  request.method = std::string(line.substr(0, a));
  const std::string_view target = line.substr(a + 1, b - a - 1);
  request.version = std::string(line.substr(b + 1));
  if (request.method.empty() || target.empty() || target[0] != '/' ||
      target.find(' ') != std::string_view::npos)
    return std::nullopt;
  if (request.version != "HTTP/1.1" && request.version != "HTTP/1.0") return std::nullopt;
  // The query is cut off before decoding, so an escaped question mark stays in the path:
  // "/a%3Fb?x=1" gives "/a?b".
  auto path = percentDecoded(target.substr(0, target.find_first_of("?#")));
  if (!path) return std::nullopt;
  request.path = std::move(*path);
  // Each round starts with lineEnd at the break before the next field. The head must not end in a
  // line break, since that would leave an empty last field, which has no colon and is refused.
  while (lineEnd != std::string_view::npos) {
    const std::size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string_view field =
        head.substr(start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
    // The first colon divides the field, so a value may hold more of them, as in "Host: a:80".
    const std::size_t colon = field.find(':');
    // A field folded onto a second line, or with no name, is not one this server reads.
    if (colon == std::string_view::npos || !isToken(field.substr(0, colon)) ||
        valueHasControl(field.substr(colon + 1)))
      return std::nullopt;
    const std::string name = engine::Lower(field.substr(0, colon));
    // Two lengths, or a length beside a transfer coding, frame the body two ways.
    if (name == "content-length" && request.headers.contains(name)) return std::nullopt;
    request.headers[name] = trim(field.substr(colon + 1));
  }
  // Checked after the loop so that the order of the two fields does not matter. The parsed length
  // is only a validity test and is then dropped.
  if (request.headers.contains("content-length")) {
    std::uint64_t length = 0;
    if (request.headers.contains("transfer-encoding") || !decimal(request.headers["content-length"], &length))
      return std::nullopt;
  }
  return request;
}

// `range` is filled in only for Partial; the other verdicts leave it untouched.
HttpRequestHead::RangeVerdict HttpRequestHead::RangeOf(std::uint64_t size, ByteRange* range) const {
  std::string ranges = trim(header("range"));
  if (ranges.empty() || !engine::Lower(ranges).starts_with("bytes=")) return RangeVerdict::Whole;
  ranges = trim(std::string_view(ranges).substr(6));
  if (ranges.find(',') != std::string::npos) return RangeVerdict::Whole;
  const std::size_t dash = ranges.find('-');
  if (dash == std::string::npos) return RangeVerdict::Whole;
  const std::string from = trim(std::string_view(ranges).substr(0, dash));
  const std::string to = trim(std::string_view(ranges).substr(dash + 1));
  std::uint64_t first = 0, last = 0;
  if (from.empty()) {  // the last `to` bytes
    if (!decimal(to, &last)) return RangeVerdict::Whole;
    if (last == 0 || size == 0) return RangeVerdict::Unsatisfiable;
    // For a file of 1000 bytes, "-200" gives first 800, length 200; "-5000" is clipped to 1000 and
    // gives the full file as a partial range.
    last = std::min(last, size);
    *range = {size - last, last};
    return RangeVerdict::Partial;
  }
  if (!decimal(from, &first)) return RangeVerdict::Whole;
  if (to.empty()) {
    // An open end such as "900-" runs to the last byte. The zero case keeps size - 1 from wrapping
    // around; an empty file is then turned down by the check on `first`.
    last = size == 0 ? 0 : size - 1;
  } else if (!decimal(to, &last) || last < first) {
    return RangeVerdict::Whole;
  }
  // Must come before the next line: past this point size is at least 1, so size - 1 cannot wrap.
  if (first >= size) return RangeVerdict::Unsatisfiable;
  // Both ends are inclusive, hence the + 1 in the length: with 1000 bytes, "900-5000" is clipped
  // to 999 and gives 100 bytes from 900.
  last = std::min(last, size - 1);
  *range = {first, last - first + 1};
  return RangeVerdict::Partial;
}

}  // namespace tools
