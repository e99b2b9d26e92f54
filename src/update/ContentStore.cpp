#include "update/ContentStore.h"

#include <filesystem>

#include "engine/Engine.h"

namespace sprout {
namespace fs = std::filesystem;

std::string ContentStore::PersistentRoot() {
  return engine::Engine::Require().application().paths().persistentDataPath();
}

std::string ContentStore::PackageFolder() {
  return engine::Engine::Require().application().paths().packageFolder();
}

std::string ContentStore::StreamingAssetPath() { return PackageFolder() + "/"; }

std::string ContentStore::DataPath() {
  bool device = engine::Engine::Require().application().isMobilePlatform();
  return (device ? PersistentRoot() : PackageFolder()) + "/";
}

std::string ContentStore::StorePath(const std::string& relative) { return PersistentRoot() + "/" + relative; }

bool ContentStore::IsSubAppInstalled(const std::string& app) {
  if (app.empty()) return false;
  std::error_code ec;
  return fs::is_regular_file(StorePath(ListingName(app)), ec) && fs::is_directory(StorePath(app), ec);
}

int ContentStore::InstalledMiniVersion() {
  return engine::Engine::Require().application().preferences().GetInt(kMiniVersionKey, 0);
}

void ContentStore::SetInstalledMiniVersion(int version) {
  auto& prefs = engine::Engine::Require().application().preferences();
  prefs.SetInt(kMiniVersionKey, version);
  prefs.Save();
}

}  // namespace sprout
