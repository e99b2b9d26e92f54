// The zip meta text next to a package on the server: "md5|size". Any other number of fields, or
// a size that is not a decimal integer, is not a zip meta text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sprout {

struct ZipMeta {
  std::string md5;
  std::uint64_t size = 0;

  static std::optional<ZipMeta> Parse(std::string_view text);
  std::string ToText() const { return md5 + "|" + std::to_string(size); }
};

}  // namespace sprout
