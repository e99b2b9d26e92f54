// Names and places of the content store: the persistent root P, the package folder S, the data
// path scripts read bundles from, the packaged files and the "MiniVersion" preference.
#pragma once

#include <string>

namespace sprout {

class ContentStore {
 public:
  static constexpr const char* kMainAppListing = "mainapp.txt";
  static constexpr const char* kLuaPackage = "lua.zip";
  static constexpr const char* kMainAppPackage = "mainapp.zip";
  static constexpr const char* kMainAppRawPackage = "mainappraw.zip";
  static constexpr const char* kMiniVersionKey = "MiniVersion";
  static constexpr const char* kPendingSuffix = "_";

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
  static std::string PendingCopyPath(const std::string& relative) { return relative + kPendingSuffix; }

  static std::string ListingName(const std::string& app) { return app + ".txt"; }
  static std::string SubAppLuaPackage(const std::string& app) { return app + "lua.zip"; }
  static std::string SubAppPackage(const std::string& app) { return app + ".zip"; }
  static std::string SubAppRawPackage(const std::string& app) { return app + "raw.zip"; }
  static std::string SubAppRawFolder(const std::string& app) { return app + "raw"; }

  // Both P/N.txt and the folder P/N exist.
  static bool IsSubAppInstalled(const std::string& app);

  static int InstalledMiniVersion();
  static void SetInstalledMiniVersion(int version);
};

}  // namespace sprout
