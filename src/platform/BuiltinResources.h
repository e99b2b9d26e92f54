// Text resources that ship with the host (the localisation files of the plugin manager). A
// package may override one by carrying "Resources/<name>.txt"; otherwise the copy under
// content/resources/ of the build is read.
#pragma once

#include <optional>
#include <string>

namespace sprout {

// nullopt when no copy exists.
std::optional<std::string> LoadTextResource(const std::string& name);

}  // namespace sprout
