// The dependency lists of a folder of bundles. The folder's manifest bundle holds it as the data
// asset "AssetBundleManifest":
//   {"bundles": {"comm.abx": {"dependencies": ["shared.abx"]}, "shared.abx": {"dependencies": []}}}
// Bundle names are paths relative to the folder, as the manifest lists them.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class AssetBundle;

class AssetBundleManifest {
 public:
  static constexpr const char* kAssetName = "AssetBundleManifest";

  // Null (with an error logged) when the bundle lacks the asset or it is malformed.
  static std::shared_ptr<AssetBundleManifest> LoadFromBundle(AssetBundle& bundle);
  static Result<std::shared_ptr<AssetBundleManifest>> FromJson(const nlohmann::json& value);

  // Sorted.
  std::vector<std::string> GetAllAssetBundles() const;
  // As listed. Empty for a bundle the manifest does not know.
  std::vector<std::string> GetDirectDependencies(std::string_view bundleName) const;
  // Direct dependencies first, then theirs, breadth first; each once, never the bundle itself,
  // and cycles end.
  std::vector<std::string> GetAllDependencies(std::string_view bundleName) const;

  nlohmann::json ToJson() const;

 private:
  const std::vector<std::string>* Lookup(std::string_view bundleName) const;

  std::map<std::string, std::vector<std::string>, std::less<>> dependencies_;
};

}  // namespace engine
