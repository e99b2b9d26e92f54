/*
 * Stores the root folders once, as absolute normalised paths without a trailing slash, and forms
 * file URLs by prefixing them.
 */
#include "engine/core/Paths.h"

#include <filesystem>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}
}  // namespace

bool Paths::Set(const PathSettings& settings) {
  if (set_) {
    Log::Error("Paths>> the root paths are set once at start-up; this change is ignored");
    return false;
  }
  auto absolute = [](const std::string& p) {
    // An empty setting stays empty. Normalising works on the text alone: "/srv/app/../data/"
    // becomes "/srv/data", and symbolic links are not followed.
    return p.empty() ? p : withoutTrailingSlash(std::filesystem::absolute(p).lexically_normal().string());
  };
  s_.packageFolder = absolute(settings.packageFolder);
  s_.persistentDataPath = absolute(settings.persistentDataPath);
  s_.temporaryCachePath = absolute(settings.temporaryCachePath);
  s_.dataFolder = absolute(settings.dataFolder);
  set_ = true;
  return true;
}

std::string Paths::packageFolderUrl() const { return FileUrl(s_.packageFolder); }

std::string Paths::FileUrl(const std::string& absolutePath) { return "file://" + absolutePath; }

}  // namespace engine
