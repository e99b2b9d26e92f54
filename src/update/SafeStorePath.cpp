/*
 * Checks a relative path by its text alone, without touching the disk, and returns the first
 * reason to refuse it.
 */
#include "update/SafeStorePath.h"

namespace sprout {

namespace {
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

engine::Status SafeStorePath::Check(std::string_view relative) {
  if (relative.empty()) return engine::Fail("empty path");
  if (relative.find('\0') != std::string_view::npos) return engine::Fail("NUL byte in path");
  // Windows-made archives and listings could smuggle a separator the Linux side does not see.
  if (relative.find('\\') != std::string_view::npos) return engine::Fail("backslash in path");
  if (relative.front() == '/') return engine::Fail("absolute path");
  if (relative.size() >= 2 && isLetter(relative[0]) && relative[1] == ':')
    return engine::Fail("drive letter");
  // Compares whole components, so "a/../b" is refused while "a..b" passes. The <= also lets a path
  // ending in a slash, such as "a/", have its empty last component looked at, which passes.
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    if (relative.substr(start, end - start) == "..") return engine::Fail("\"..\" in path");
    start = end + 1;
  }
  return engine::Ok();
}

}  // namespace sprout
