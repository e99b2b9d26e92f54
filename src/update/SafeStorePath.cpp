#include "update/SafeStorePath.h"

namespace sprout {

namespace {
bool refuse(std::string* reason, const char* why) {
  if (reason) *reason = why;
  return false;
}
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

bool SafeStorePath::Check(std::string_view relative, std::string* reason) {
  if (relative.empty()) return refuse(reason, "empty path");
  if (relative.find('\0') != std::string_view::npos) return refuse(reason, "NUL byte in path");
  // Windows-made archives and listings could smuggle a separator the Linux side does not see.
  if (relative.find('\\') != std::string_view::npos) return refuse(reason, "backslash in path");
  if (relative.front() == '/') return refuse(reason, "absolute path");
  if (relative.size() >= 2 && isLetter(relative[0]) && relative[1] == ':')
    return refuse(reason, "drive letter");
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    if (relative.substr(start, end - start) == "..") return refuse(reason, "\"..\" in path");
    start = end + 1;
  }
  return true;
}

}  // namespace sprout
