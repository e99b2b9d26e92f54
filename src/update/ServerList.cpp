/*
 * Builds the region's list of content servers from the configured addresses, giving each entry "/"
 * as its slash and no suffix.
 */
#include "update/ServerList.h"

#include "BuildSettings.h"

namespace sprout {

ServerList::Endpoints ServerList::FromBuildSettings() {
  return {build_settings::kCnCdnUrl, build_settings::kFileStorageUrl, build_settings::kGlobalCdnUrl};
}

std::vector<ConfigUrls> ServerList::BuiltIn(bool inMainlandChina, const Endpoints& endpoints) {
  if (inMainlandChina) return {{endpoints.cnCdn, "/", ""}};
  return {{endpoints.fileStorage, "/", ""}, {endpoints.globalCdn, "/", ""}};
}

}  // namespace sprout
