// Listing paths checked before they touch the content store: an accepted path stays inside it.
#include <filesystem>

#include "FuzzSupport.h"
#include "update/SafeStorePath.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  std::string text = fuzz::Text(data, size);
  if (!sprout::SafeStorePath::Check(text)) return 0;
  std::filesystem::path path(text);
  if (path.is_absolute() || text.find('\0') != std::string::npos) __builtin_trap();
  for (const auto& part : path)
    if (part == "..") __builtin_trap();
  for (const auto& part : path.lexically_normal())
    if (part == "..") __builtin_trap();
  return 0;
}
