// Names and places of the content store: the persistent root P, the package folder S, the data
// path scripts read bundles from, the packages and listings, the pending copies, the update's
// journal and the "MiniVersion" preference. No other code spells these names.
#pragma once

#include <string>

#include "engine/core/Result.h"
#include "resources/SQLite.h"

namespace sprout {

class ContentStore {
 public:
  static constexpr const char* kMainApp = "mainapp";
  static constexpr const char* kMainAppListing = "mainapp.txt";
  static constexpr const char* kLuaPackage = "lua.zip";
  static constexpr const char* kMainAppPackage = "mainapp.zip";
  static constexpr const char* kMainAppRawPackage = "mainappraw.zip";
  static constexpr const char* kMiniVersionKey = "MiniVersion";
  static constexpr const char* kPendingSuffix = "_";
  static constexpr const char* kZipMetaSuffix = ".txt";
  // The host's own files in the store, which no listing may name.
  static constexpr const char* kPreferencesFile = "prefs.json";
  static constexpr const char* kKeyValueDatabase = SQLiteExtension::SQLite::kDatabaseFile;
  static constexpr const char* kUpdateJournal = ".update-journal";
  // Installed files an update replaces wait here until the update is committed.
  static constexpr const char* kReplacedFolder = ".update-replaced";

  // P: the persistent data directory, no trailing "/".
  static std::string PersistentRoot();
  // S: the package's streaming-assets folder, no trailing "/".
  static std::string PackageFolder();
  // S + "/" (what scripts know as the streaming-assets path).
  static std::string StreamingAssetPath();
  // P + "/" on a device platform, S + "/" elsewhere.
  static std::string DataPath();

  // P + "/" + relative.
  static std::string StorePath(const std::string& relative);
  static std::string PendingCopyPath(const std::string& path) { return path + kPendingSuffix; }
  // The installed file a pending copy is for.
  static std::string PendingCopyTarget(const std::string& pendingPath);

  static std::string ListingName(const std::string& app) { return app + ".txt"; }
  static std::string PackageName(const std::string& app) { return app + ".zip"; }
  static std::string ZipMetaName(const std::string& package) { return package + kZipMetaSuffix; }
  static std::string SubAppLuaPackage(const std::string& app) { return app + "lua.zip"; }
  static std::string SubAppPackage(const std::string& app) { return app + ".zip"; }
  static std::string SubAppRawPackage(const std::string& app) { return app + "raw.zip"; }
  static std::string SubAppRawFolder(const std::string& app) { return app + "raw"; }

  // Whether a listing may name `relative` in the store at `root`: it stays inside (see
  // SafeStorePath), holds no control character, is not a folder there and is none of the host's
  // own files (preferences, the key-value database, the listings, the journal and what it keeps
  // aside).
  static engine::Status CheckListedPath(const std::string& root, const std::string& relative);

  // Both P/N.txt and the folder P/N exist.
  static bool IsSubAppInstalled(const std::string& app);

  static int InstalledMiniVersion();
  [[nodiscard]] static engine::Status SetInstalledMiniVersion(int version);
};

}  // namespace sprout
