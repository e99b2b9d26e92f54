#include "update/ZipMeta.h"

#include <charconv>

namespace sprout {
namespace {

std::string_view Trim(std::string_view s) {
  const char* space = " \t\r\n\f\v";
  std::size_t first = s.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

std::optional<ZipMeta> ZipMeta::Parse(std::string_view text) {
  std::size_t bar = text.find('|');
  if (bar == std::string_view::npos || text.find('|', bar + 1) != std::string_view::npos) return std::nullopt;
  std::string_view md5 = Trim(text.substr(0, bar));
  std::string_view size = Trim(text.substr(bar + 1));
  ZipMeta meta;
  auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), meta.size);
  if (md5.empty() || size.empty() || ec != std::errc() || end != size.data() + size.size())
    return std::nullopt;
  meta.md5 = std::string(md5);
  return meta;
}

}  // namespace sprout
