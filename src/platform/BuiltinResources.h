// Resources that ship with the host (the localisation files of the plugin manager, pictures). A
// package may override one by carrying "Resources/<name>.<ext>"; otherwise the copy under
// content/resources/ of the build is read.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/render/Texture2D.h"

namespace sprout {

// nullopt when no copy exists.
std::optional<std::string> LoadTextResource(const std::string& name);

// A picture resource: "<name>.png" or "<name>.jpg" the same way; `name` may name a subfolder
// ("moregame/icon1") but not leave the resources. Null when none exists or it does not decode.
std::shared_ptr<engine::Texture2D> LoadTextureResource(const std::string& name);

}  // namespace sprout
