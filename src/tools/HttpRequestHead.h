// The head of one HTTP/1.x request as the content server reads it: the request line, the header
// fields, and the one byte range it honours. Outside input: anything it cannot read with
// certainty is refused (Parse) or declined (RangeOf), never guessed at.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

class HttpRequestHead {
 public:
  std::string method, version;
  std::string path;                            // percent-decoded, without query or fragment
  std::map<std::string, std::string> headers;  // names in lower case, values trimmed

  // `head` is everything before the blank line. None for a malformed line or field, a control
  // character in the request line, a target that is not a path, a bad escape, or a version
  // other than HTTP/1.0 and HTTP/1.1; and for what could frame a request two ways: a field name
  // that is not a token (white space before the colon), a control byte other than a tab in a
  // value (a bare LF or CR, a NUL), two Content-Length fields, one that is not a decimal, or one
  // beside a Transfer-Encoding.
  static std::optional<HttpRequestHead> Parse(std::string_view head);

  std::string header(const std::string& lowerCaseName) const;

  struct ByteRange {
    std::uint64_t first = 0, length = 0;
  };
  enum class RangeVerdict { Whole, Partial, Unsatisfiable };
  // The Range header against a file of `size` bytes. One range at most: several, or a header this
  // server cannot read, get the whole file, the standard way to decline ranges, which bounds the
  // response by the file's size. A range starting at or past the end cannot be satisfied.
  RangeVerdict RangeOf(std::uint64_t size, ByteRange* range) const;
};

}  // namespace tools
