// Resolves the asset references of scene and template files against bundles in a folder:
// "<bundle>/<asset>" loads <asset> from <folder>/<bundle>.abx, as the kind the field asks for
// (a sprite is the whole texture at 100 pixels per unit, a mesh is a .mesh.json entry).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/core/TypeDesc.h"
#include "engine/core/Value.h"

namespace engine {

class SceneObject;
class Transform;

class BundleAssetResolver {
 public:
  explicit BundleAssetResolver(std::string folder) : folder_(std::move(folder)) {}

  // Nil (with an error naming the reference) when the bundle or the asset is missing.
  Value Resolve(const std::string& reference, const TypeDesc& type);

  // `asset` of `bundle` as the kind the field asks for; `reference` names it in errors.
  static Value ResolveIn(AssetBundle& bundle, const std::string& asset, const TypeDesc& type,
                         const std::string& reference);
  // A template entry of `bundle` built under `parent` (null: a root of the active scene); its
  // {"asset": name} references name entries of the same bundle. Null when the entry is missing or
  // malformed (logged).
  static SceneObject* InstantiateTemplate(AssetBundle& bundle, const std::string& name,
                                          Transform* parent = nullptr);

 private:
  std::shared_ptr<AssetBundle> Bundle(const std::string& name);

  std::string folder_;
  std::map<std::string, std::shared_ptr<AssetBundle>> bundles_;
};

}  // namespace engine
