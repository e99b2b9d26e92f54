// The URL of every request the updater sends. A server may spell "/" differently in its request
// paths (ConfigUrls::slash) and may want a query suffix on every request; the base URL is used as
// given.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "update/ConfigUrls.h"

namespace sprout {

class UrlBuilder {
 public:
  // The version folder of a run: "android/" or "ios/", "test/" or "production/", "huawei-" for
  // ".hw" builds, the version, "/".
  static std::string ResRootPath(bool android, bool debugMode, bool huawei, int version);
  // True when the text from the identifier's last "." to its end is ".hw".
  static bool IsHuaweiIdentifier(const std::string& identifier);
  // "//" becomes "/" (one pass, left to right); then, unless `slash` is "/", every "/" becomes it.
  static std::string EncodeURL(const std::string& path, const std::string& slash);

  // Each "/"-separated segment percent-encoded; the "/" stay for EncodeURL's slash rule.
  static std::string EncodePathSegments(std::string_view path);

  // root = ResRootPath(...) of the job's version.
  // The foreground updater probes for the package's zip meta, the background one for the listing.
  static std::string ProbeUrl(const ConfigUrls& server, const std::string& root, const std::string& app);
  static std::string ListingProbeUrl(const ConfigUrls& server, const std::string& root, const std::string& app);
  static std::string ProbeUrlFor(const ConfigUrls& server, const std::string& root, const std::string& file);
  static std::string ListingUrl(const ConfigUrls& server, const std::string& root, const std::string& app,
                                const std::string& stamp);
  static std::string ListedFileUrl(const ConfigUrls& server, const std::string& root,
                                   const std::string& relativePath, const std::string& md5);
  static std::string ZipMetaUrl(const ConfigUrls& server, const std::string& root, const std::string& app);
  static std::string PackageUrl(const ConfigUrls& server, const std::string& root, const std::string& app);
  // base + E(root + relative path), no suffix: the download routine adds it after the meta check.
  static std::string ResourceUrl(const ConfigUrls& server, const std::string& root,
                                 const std::string& relativePath);

  // The listing request's cache breaker: year, minute, day, 12-hour clock hour, minute, second.
  static std::string Stamp(const std::tm& localTime);
  static std::string StampNow();
};

}  // namespace sprout
