#include "update/ServerList.h"

#include "BuildSettings.h"

namespace sprout {

std::vector<ConfigUrls> ServerList::BuiltIn(bool inMainlandChina) {
  if (inMainlandChina) return {{build_settings::kCnCdnUrl, "/", ""}};
  return {{build_settings::kFileStorageUrl, "/", ""}, {build_settings::kGlobalCdnUrl, "/", ""}};
}

}  // namespace sprout
