/*
 * Splits a zip meta text at its single "|" and accepts it when both trimmed parts are filled.
 */
#include "update/ZipMeta.h"

#include "engine/core/Text.h"

#include <charconv>

namespace sprout {

std::optional<ZipMeta> ZipMeta::Parse(std::string_view text) {
  std::size_t bar = text.find('|');
  if (bar == std::string_view::npos || text.find('|', bar + 1) != std::string_view::npos) return std::nullopt;
  std::string_view md5 = engine::TrimWhitespace(text.substr(0, bar));
  std::string_view size = engine::TrimWhitespace(text.substr(bar + 1));
  ZipMeta meta;
  // from_chars stops at the first non-digit, so "12kb" is caught by comparing `end`; a size above
  // 64 bits sets `ec`.
  auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), meta.size);
  if (md5.empty() || size.empty() || ec != std::errc() || end != size.data() + size.size())
    return std::nullopt;
  meta.md5 = std::string(md5);
  return meta;
}

}  // namespace sprout
