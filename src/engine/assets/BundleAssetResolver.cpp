/*
 * Turns a reference string plus the type of the field it fills into an engine value. Resolve
 * splits the string, fetches the bundle through a cache kept per resolver and hands over to
 * ResolveIn, which picks the loader by the field's C++ type. InstantiateTemplate passes ResolveIn
 * to the template loader as a callback, so both routes share the same type dispatch. A reference
 * that cannot be resolved ends as an empty Value.
 */
#include "engine/assets/BundleAssetResolver.h"

#include <fmt/format.h>

#include <filesystem>

#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextAsset.h"
#include "engine/templates/TemplateLoader.h"
#include "engine/render/Font.h"

namespace engine {

std::shared_ptr<AssetBundle> BundleAssetResolver::Bundle(const std::string& name) {
  auto it = bundles_.find(name);
  if (it != bundles_.end()) return it->second;
  auto bundle = AssetBundle::LoadFromFile(std::filesystem::path(folder_) / (name + ".abx"));
  // The result is stored even when it is null, so a bundle that failed to load is not tried again
  // by this resolver.
  bundles_[name] = bundle;
  return bundle;
}

Value BundleAssetResolver::Resolve(const std::string& reference, const TypeDesc& type) {
  // The first slash splits: "ui/icons/close" is asset "icons/close" of bundle "ui". Any ".." is
  // refused, even inside a name such as "a..b", because the bundle part becomes a file path.
  auto slash = reference.find('/');
  if (slash == std::string::npos || slash == 0 || reference.find("..") != std::string::npos) {
    Log::Error(fmt::format("asset reference '{}' is not <bundle>/<asset>", reference));
    return {};
  }
  auto bundle = Bundle(reference.substr(0, slash));
  if (!bundle) return {};
  return ResolveIn(*bundle, reference.substr(slash + 1), type, reference);
}

Value BundleAssetResolver::ResolveIn(AssetBundle& in, const std::string& asset, const TypeDesc& type,
                                     const std::string& reference) {
  AssetBundle* bundle = &in;
  // The types must match exactly. A branch whose load fails falls out of the chain to the empty
  // Value at the end.
  if (type.cppType == typeid(Material)) {
    if (auto m = bundle->LoadMaterial(asset)) return AssetRef::Of(m);
  } else if (type.cppType == typeid(Shader)) {
    if (auto s = bundle->LoadShader(asset)) return AssetRef::Of(s);
  } else if (type.cppType == typeid(Texture2D)) {
    if (auto t = bundle->LoadTexture(asset)) return AssetRef::Of(t);
  } else if (type.cppType == typeid(Sprite)) {
    // The clamp is written to the texture object itself, not to the sprite, so every other holder
    // of that object gets it too.
    if (auto t = bundle->LoadTexture(asset)) {
      t->wrapMode = TextureWrapMode::Clamp;  // a whole-texture sprite must not bleed its far edge in
      auto sprite =
          Sprite::Create(t, Rect{0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())});
      if (sprite) sprite->setName(asset);
      return sprite ? Value(AssetRef::Of(sprite)) : Value();
    }
  } else if (type.cppType == typeid(Mesh)) {
    if (auto text = bundle->LoadText(asset)) {
      auto mesh = Mesh::FromJson(asset, text->view());
      if (mesh) return AssetRef::Of(*mesh);
      Log::Error(mesh.error());
    }
  } else if (type.cppType == typeid(Font)) {
    if (auto font = bundle->LoadFont(asset)) return AssetRef::Of(font);
  } else if (type.cppType == typeid(TextAsset)) {
    if (auto text = bundle->LoadText(asset)) return AssetRef::Of(text);
  } else if (type.cppType == typeid(AudioClip)) {
    if (auto bytes = bundle->LoadBytes(asset)) {
      auto clip = AudioClip::Load(*bytes, reference);
      // Decoding got the full reference so that its errors name the bundle; the finished clip
      // carries just the asset name.
      if (clip) clip->setName(asset);
      return clip ? Value(AssetRef::Of(clip)) : Value();
    }
  } else if (type.cppType == typeid(AnimatorController)) {
    if (auto text = bundle->LoadText(asset)) {
      auto controller = AnimatorController::FromJson(asset, text->view());
      if (controller) return AssetRef::Of(*controller);
      Log::Error(controller.error());
    }
  } else {
    Log::Error(fmt::format("asset reference '{}': a {} field cannot take a bundle asset", reference,
                           type.className));
  }
  return {};
}

SceneObject* BundleAssetResolver::InstantiateTemplate(AssetBundle& bundle, const std::string& name,
                                                      Transform* parent) {
  std::optional<nlohmann::json> node = bundle.LoadJson(name);
  if (!node) return nullptr;
  // The name is not split here: "a/b" means asset "a/b" of this same bundle, and the bundle name
  // is added for error texts only. The bundle is captured by reference, so the callback must not
  // outlive it.
  AssetResolver assets = [&bundle](const std::string& asset, const TypeDesc& type) {
    return ResolveIn(bundle, asset, type, bundle.name() + "/" + asset);
  };
  Result<SceneObject*> tree = TemplateLoader::Instantiate(*node, parent, assets);
  return tree ? *tree : nullptr;
}

}  // namespace engine
