#include "update/ServerList.h"

#include "BuildSettings.h"

namespace sprout {

namespace {
std::optional<ServerList::Endpoints>& override() {
  static std::optional<ServerList::Endpoints> endpoints;
  return endpoints;
}
}  // namespace

ServerList::Endpoints ServerList::Current() {
  if (override()) return *override();
  return {build_settings::kCnCdnUrl, build_settings::kFileStorageUrl, build_settings::kGlobalCdnUrl};
}

void ServerList::OverrideEndpoints(std::optional<Endpoints> endpoints) { override() = std::move(endpoints); }

std::vector<ConfigUrls> ServerList::BuiltIn(bool inMainlandChina) {
  const Endpoints endpoints = Current();
  if (inMainlandChina) return {{endpoints.cnCdn, "/", ""}};
  return {{endpoints.fileStorage, "/", ""}, {endpoints.globalCdn, "/", ""}};
}

}  // namespace sprout
