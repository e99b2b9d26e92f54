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
}  // namespace

std::optional<std::string> LoadTextResource(const std::string& name) {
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
