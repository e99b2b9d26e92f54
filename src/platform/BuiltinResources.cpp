/*
 * Loads textures and texts by a name without extension, looking in the package's Resources folder
 * first and then in the source tree's content folder. Names are checked before any path is built,
 * and a refused name gives the same empty result as a missing resource.
 */
#include "platform/BuiltinResources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BuildSettings.h"
#include "engine/Engine.h"
#include "engine/core/Files.h"

namespace sprout {
namespace {
namespace fs = std::filesystem;

std::optional<std::string> readFile(const fs::path& path) {
  engine::Result<std::string> text = engine::ReadFileBytes(path);
  if (!text) return std::nullopt;
  return std::move(*text);
}

bool plainName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name != "." && name != "..";
}
// An absolute name must be refused because joining it to a folder with / would discard the folder.
// The ".." test compares whole path parts, so "a/../b" is refused and "a..b" passes.
bool relativeInside(const std::string& name) {
  if (name.empty() || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
    return false;
  fs::path path(name);
  if (path.is_absolute() || path.has_root_name()) return false;
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

std::optional<std::string> readResource(const std::string& file) {
  if (engine::Engine* engine = engine::Engine::Current()) {
    const std::string& package = engine->application().paths().packageFolder();
    if (!package.empty())
      if (auto bytes = readFile(fs::path(package) / "Resources" / file)) return bytes;
  }
  return readFile(fs::path(build_settings::kSourceDir) / "content" / "resources" / file);
}
}  // namespace

std::shared_ptr<engine::Texture2D> LoadTextureResource(const std::string& name) {
  if (!relativeInside(name)) return nullptr;
  // Both folders are tried for .png before .jpg, so a .png in the source tree wins over a .jpg in
  // the package. Bytes that fail to decode also move on to the next extension.
  for (const char* extension : {".png", ".jpg"}) {
    std::optional<std::string> bytes = readResource(name + extension);
    if (!bytes) continue;
    auto texture = engine::Texture2D::Create(2, 2);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    if (texture->LoadImage({data, bytes->size()})) return texture;
  }
  return nullptr;
}

std::optional<std::string> LoadTextResource(const std::string& name) {
  // Stricter than the texture rule: a text name may not contain a folder, so "ui/help" is refused
  // here.
  if (!plainName(name)) return std::nullopt;
  const std::string file = name + ".txt";
  if (engine::Engine* engine = engine::Engine::Current()) {
    const std::string& package = engine->application().paths().packageFolder();
    if (!package.empty())
      if (auto text = readFile(fs::path(package) / "Resources" / file)) return text;
  }
  return readFile(fs::path(build_settings::kSourceDir) / "content" / "resources" / file);
}

}  // namespace sprout
