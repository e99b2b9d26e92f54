/*
 * Works out where installed content lives, decides which listed paths may be written there, and
 * keeps the installed mini version in the preferences. Store paths are built from the
 * application's persistent folder, which is asked of the running engine on each call, so the
 * engine must exist first. Nothing is cached here: the path check and the installed test look at
 * the disk as it is at that moment, so their answers can change as files arrive or go.
 */
#include "update/ContentStore.h"

#include <fmt/format.h>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/core/Text.h"
#include "resources/PathUtil.h"
#include "update/SafeStorePath.h"

namespace sprout {
namespace fs = std::filesystem;

std::string ContentStore::PersistentRoot() {
  return engine::Engine::Require().application().paths().persistentDataPath();
}

std::string ContentStore::PackageFolder() {
  return engine::Engine::Require().application().paths().packageFolder();
}

std::string ContentStore::StreamingAssetPath() { return PimoUtils::PathUtil::streamingAssetPath(); }

// Ends with "/", unlike PersistentRoot, so a relative name can be appended directly. Off a mobile
// device it points into the package folder, while StorePath still uses the persistent one.
std::string ContentStore::DataPath() {
  bool device = engine::Engine::Require().application().isMobilePlatform();
  return (device ? PersistentRoot() : PackageFolder()) + "/";
}

std::string ContentStore::StorePath(const std::string& relative) { return PersistentRoot() + "/" + relative; }

// Works on the text alone and strips one suffix at most; a path without it comes back unchanged.
std::string ContentStore::PendingCopyTarget(const std::string& pendingPath) {
  const std::string_view suffix = kPendingSuffix;
  return pendingPath.ends_with(suffix) ? pendingPath.substr(0, pendingPath.size() - suffix.size())
                                       : pendingPath;
}

engine::Status ContentStore::CheckListedPath(const std::string& root, const std::string& relative) {
  if (auto safe = SafeStorePath::Check(relative); !safe)
    return engine::Fail(fmt::format("path outside the content store refused ({}): {}", safe.error(),
                                    engine::QuoteForLog(relative)));
  // Such a name could only be made to forge or garble the log lines that show it.
  for (unsigned char c : relative)
    if (c < 0x20 || c == 0x7f)
      return engine::Fail("path with a control character refused: " + engine::QuoteForLog(relative));
  // "./prefs.json" and "a/../b" name what their normal form names.
  const std::string normal = fs::path(relative).lexically_normal().generic_string();
  // For "web/img/a.png" this is "web"; for "12.txt" find returns npos, so it is the whole name and
  // topLevel holds.
  const std::string first = normal.substr(0, normal.find('/'));
  const bool topLevel = first == normal;
  std::error_code ec;
  // A listing: the main application's, or N.txt beside an installed application's folder N.
  const bool listing = topLevel && normal.ends_with(".txt") &&
                       (normal == kMainAppListing ||
                        fs::is_directory(fs::path(root) / normal.substr(0, normal.size() - 4), ec));
  // The key-value database comes with its write-ahead log and shared-memory index.
  const std::string database = kKeyValueDatabase;
  const bool keyValueFile = first == database || first == database + "-wal" || first == database + "-shm" ||
                            first == database + "-journal";
  // Comparing the first component also refuses anything beneath a reserved name. Listings count at
  // the top level alone, so "web/12.txt" passes this test.
  const bool hostOwned = first == kPreferencesFile || keyValueFile || first == kUpdateJournal ||
                         first == kReplacedFolder || listing;
  if (hostOwned)
    return engine::Fail(
        fmt::format("path of the host's own files refused: {}", engine::QuoteForLog(relative)));
  // "." is the store root itself, refused even before that folder exists.
  if (normal == "." || fs::is_directory(fs::path(root) / normal, ec))
    return engine::Fail(
        fmt::format("path of a folder in the content store refused: {}", engine::QuoteForLog(relative)));
  return engine::Ok();
}

// Needs both the listing and the folder, so a half-present sub-app counts as not installed. An
// empty name would make the folder test hit the store root.
bool ContentStore::IsSubAppInstalled(const std::string& app) {
  if (app.empty()) return false;
  std::error_code ec;
  return fs::is_regular_file(StorePath(ListingName(app)), ec) && fs::is_directory(StorePath(app), ec);
}

int ContentStore::InstalledMiniVersion() {
  return engine::Engine::Require().application().preferences().GetInt(kMiniVersionKey, 0);
}

// Ok means the preferences were saved, not merely set.
engine::Status ContentStore::SetInstalledMiniVersion(int version) {
  auto& prefs = engine::Engine::Require().application().preferences();
  prefs.SetInt(kMiniVersionKey, version);
  if (!prefs.Save()) return engine::Fail("the preferences cannot be saved");
  return engine::Ok();
}

}  // namespace sprout
