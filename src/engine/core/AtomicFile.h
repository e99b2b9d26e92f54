#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// Writes `data` to a sibling temporary file, flushes it and renames it over `path`, so readers see
// either the old or the new content, never a torn file. Creates missing parent folders.
Status WriteFileAtomically(const std::string& path, std::string_view data);

}  // namespace engine
