// Built-in resources: files of the package's Resources folder, named without their extension. The
// first of a loader's extensions that names a file is loaded; a name loaded again is the same object
// while anyone still holds it (so a font keeps one glyph atlas, a clip one mix buffer).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>

namespace engine {

// `<package>/Resources` of the running engine; empty without an engine or a package folder.
std::filesystem::path PackageResourcesFolder();

// `load(path)` makes a T from the file; T has setName. Null for an empty name, one that climbs out
// of the folder, no file of that name (`*found` false) or a file `load` refuses.
template <class T, class Load>
std::shared_ptr<T> LoadPackageResource(const std::string& name, std::span<const char* const> extensions, Load load,
                                       bool* found = nullptr) {
  if (found) *found = false;
  if (name.empty() || name.find("..") != std::string::npos) return nullptr;
  const std::filesystem::path folder = PackageResourcesFolder();
  if (folder.empty()) return nullptr;
  std::error_code ec;
  for (const char* extension : extensions) {
    const std::filesystem::path candidate = folder / (name + extension);
    if (!std::filesystem::is_regular_file(candidate, ec)) continue;
    if (found) *found = true;
    static std::map<std::string, std::weak_ptr<T>> loaded;
    std::weak_ptr<T>& cached = loaded[candidate.string()];
    if (auto held = cached.lock()) return held;
    std::shared_ptr<T> made = load(candidate);
    if (made) made->setName(name);
    cached = made;
    return made;
  }
  return nullptr;
}

}  // namespace engine
