#pragma once

// The one whole-file reader of the project. Reads in bounded chunks, so a file that grows or lies
// about its size cannot make it allocate more than the limit.

#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/core/Result.h"

namespace engine {

inline constexpr std::size_t kNoFileSizeLimit = static_cast<std::size_t>(-1);

// The file's bytes; an error naming the path and the reason when it cannot be read or is larger
// than `limit` bytes.
Result<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t limit = kNoFileSizeLimit);

}  // namespace engine
