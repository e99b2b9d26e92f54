/*
 * Turns the JSON dependency record of a bundle folder into a map from bundle name to listed
 * dependencies, and answers queries on it. LoadFromBundle fetches the JSON and hands it to
 * FromJson, which checks its shape before anything is returned. The queries go through Lookup, so
 * they share its rule for matching names, and the transitive query calls it again for each bundle
 * it reaches.
 */
#include "engine/assets/AssetBundleManifest.h"

#include <fmt/format.h>

#include <deque>
#include <set>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace engine {

namespace {

using engine::Lower;

}  // namespace

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::LoadFromBundle(AssetBundle& bundle) {
  if (!bundle.Contains(kAssetName)) {
    Log::Error(
        fmt::format("AssetBundleManifest: bundle '{}' has no asset \"{}\"", bundle.name(), kAssetName));
    return nullptr;
  }
  auto value = bundle.LoadJson(kAssetName);
  if (!value) return nullptr;
  auto manifest = FromJson(*value);
  if (!manifest) {
    Log::Error(fmt::format("AssetBundleManifest in bundle '{}': {}", bundle.name(), manifest.error()));
    return nullptr;
  }
  return std::move(*manifest);
}

// One malformed record fails the whole manifest, so a caller never gets a partly filled one. A
// record whose "dependencies" is absent or null counts as having none.
Result<std::shared_ptr<AssetBundleManifest>> AssetBundleManifest::FromJson(const nlohmann::json& value) {
  auto fail = [](std::string cause) {
    return Result<std::shared_ptr<AssetBundleManifest>>(Fail(std::move(cause)));
  };
  if (!value.is_object()) return fail("not an object");
  auto bundles = value.find("bundles");
  if (bundles == value.end() || !bundles->is_object()) return fail("\"bundles\" is missing or not an object");
  auto manifest = std::make_shared<AssetBundleManifest>();
  for (const auto& [name, record] : bundles->items()) {
    std::vector<std::string> deps;
    if (!record.is_object()) return fail(fmt::format("bundle '{}' is not an object", name));
    auto list = record.find("dependencies");
    if (list != record.end() && !list->is_null()) {
      if (!list->is_array()) return fail(fmt::format("bundle '{}': \"dependencies\" is not an array", name));
      for (const auto& dep : *list) {
        if (!dep.is_string())
          return fail(fmt::format("bundle '{}': \"dependencies\" holds a non-string", name));
        deps.push_back(dep.get<std::string>());
      }
    }
    manifest->dependencies_.emplace(name, std::move(deps));
  }
  return manifest;
}

// An exact match wins; otherwise the first name in map order that matches when lowercased is
// taken. The pointer refers into dependencies_, and null means an unknown bundle, which differs
// from a known one with an empty list.
const std::vector<std::string>* AssetBundleManifest::Lookup(std::string_view bundleName) const {
  if (auto it = dependencies_.find(bundleName); it != dependencies_.end()) return &it->second;
  std::string lower = Lower(bundleName);
  for (const auto& [name, deps] : dependencies_)
    if (Lower(name) == lower) return &deps;
  return nullptr;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> names;
  for (const auto& [name, deps] : dependencies_) names.push_back(name);
  return names;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundleName) const {
  const auto* deps = Lookup(bundleName);
  return deps ? *deps : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundleName) const {
  std::vector<std::string> result;
  const auto* direct = Lookup(bundleName);
  if (!direct) return result;
  // Seeding with the bundle's own lowercased name keeps it out of the result when a cycle leads
  // back to it.
  std::set<std::string> seen{Lower(bundleName)};
  std::deque<std::string> pending(direct->begin(), direct->end());
  while (!pending.empty()) {
    std::string next = std::move(pending.front());
    pending.pop_front();
    // Checking on removal lets a name be queued twice but listed once. With a -> [b, c], b -> [d]
    // and c -> [b], the result is b, c, d; the second b is skipped here.
    if (!seen.insert(Lower(next)).second) continue;
    result.push_back(next);
    // A dependency the manifest does not know stays in the result but adds nothing to the queue.
    if (const auto* deps = Lookup(next)) pending.insert(pending.end(), deps->begin(), deps->end());
  }
  return result;
}

nlohmann::json AssetBundleManifest::ToJson() const {
  // Starting from an object makes an empty manifest write {} instead of null, which FromJson would
  // refuse.
  nlohmann::json bundles = nlohmann::json::object();
  for (const auto& [name, deps] : dependencies_) bundles[name] = {{"dependencies", deps}};
  return {{"bundles", bundles}};
}

}  // namespace engine
