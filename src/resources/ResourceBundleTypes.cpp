// What scripts see of the bundles: "Engine.AssetBundle" and "AssetBundleManager".
#include "engine/assets/BundleAssetResolver.h"
#include "engine/scene/Transform.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "resources/AssetBundleManager.h"
#include "resources/ResourceTypes.h"

namespace sprout {
namespace {

using M = AssetBundleManager;
using BundlePtr = M::BundlePtr;

// The failure callback may be left out and then arrives as an empty function. It carries no
// argument, so a script that starts several loads has to remember in its own closure which URL
// failed.
void loadAsset(M& m, std::string url, std::function<void(BundlePtr)> onLoaded,
               std::function<void()> onFailed) {
  m.LoadAsset(url, std::move(onLoaded), std::move(onFailed));
}
// Gives nil for a bundle that is still loading as well as for one never asked for; use LoadAsset
// when the bundle is needed for certain.
BundlePtr getAssetBundle(M& m, std::string url) { return m.GetAssetBundle(url); }
// An empty list has two meanings: the bundle has no dependencies, or its folder's manifest is not
// loaded yet. Load the manifest first when the difference matters.
std::vector<std::string> getDependBundles(M& m, std::string url) { return m.GetDependBundles(url); }
// The presence of a callback selects the overload. Without one the manifest is loaded by the time
// the call returns, so GetDependBundles can follow directly; with one, wait for onLoaded.
void loadManifest(M& m, std::string url, std::function<void()> onLoaded) {
  if (onLoaded)
    m.LoadAssetBundleManifest(url, std::move(onLoaded));
  else
    m.LoadAssetBundleManifest(url);
}
// Dependencies are left open because other bundles may use them too; a script that wants them
// closed reads GetDependBundles and disposes each one itself.
void disposeAsset(M& m, std::string url) { m.DisposeAsset(url); }
// Takes a raw value so that a missing argument can be told from a list. With {"ui/"} the bundle
// "ui/common" stays open and "maps/a" is closed, as the match is on any part of the URL.
void disposeAll(M& m, engine::Value excludes) {
  if (excludes.isNil())
    m.DisposeAll();
  else
    m.DisposeAll(engine::FromValue<std::vector<std::string>>(excludes));
}

// For scripts that keep a bundle in a variable: it may have been closed meanwhile by Unload,
// DisposeAsset, DisposeAll or a scene load.
bool bundleIsValid(engine::AssetBundle& b) { return b.IsValid(); }
std::vector<std::string> bundleAssetNames(engine::AssetBundle& b) { return b.GetAllAssetNames(); }
// Names match loosely, so true does not mean that an entry is spelled exactly this way;
// GetAllAssetNames gives the spelling in the index.
bool bundleContains(engine::AssetBundle& b, std::string name) { return b.Contains(name); }
// The test is on the returned object, not on the length of its text: an empty entry gives "", and
// only a missing one gives nil. The entry's kind is not checked here, which bundleLoadAsset has to
// do itself.
engine::Value bundleLoadText(engine::AssetBundle& b, std::string name) {
  auto text = b.LoadText(name);
  return text ? engine::Value(text->text()) : engine::Value();
}
std::shared_ptr<engine::Texture2D> bundleLoadTexture(engine::AssetBundle& b, std::string name) {
  return b.LoadTexture(name);
}
std::shared_ptr<engine::Material> bundleLoadMaterial(engine::AssetBundle& b, std::string name) {
  return b.LoadMaterial(name);
}
// A template entry built as a tree under `parent` (nil: a root of the active scene).
engine::SceneObject* bundleInstantiate(engine::AssetBundle& b, std::string name, engine::Transform* parent) {
  // The bundle is passed along because the template's references to textures and materials are
  // resolved from it, so it has to be open at this point.
  return engine::BundleAssetResolver::InstantiateTemplate(b, name, parent);
}
// No default is registered for `all`, so a script states whether objects already loaded from the
// bundle are to be marked unloaded with it.
void bundleUnload(engine::AssetBundle& b, bool all) { b.Unload(all); }
// By the index's kind name: a texture, a material or a shader as its object; text, atlas and audio
// entries as their bytes' text; other kinds (templates, scenes, data) have their own calls.
engine::Value bundleLoadAsset(engine::AssetBundle& b, std::string name, std::string kindName) {
  // The kind is checked before the name, so a misspelt kind raises even when no such entry exists,
  // while a missing entry of a known kind gives nil.
  std::optional<engine::AssetKind> kind = engine::ParseAssetKind(kindName);
  if (!kind) throw engine::ArgumentError("LoadAsset: unknown asset kind " + engine::QuoteForLog(kindName));
  switch (*kind) {
    case engine::AssetKind::Texture:
      return engine::ToValue(b.LoadTexture(name));
    case engine::AssetKind::Material:
      return engine::ToValue(b.LoadMaterial(name));
    case engine::AssetKind::Shader:
      return engine::ToValue(b.LoadShader(name));
    case engine::AssetKind::Font:
      return engine::ToValue(b.LoadFont(name));
    case engine::AssetKind::Text:
    case engine::AssetKind::Atlas:
    case engine::AssetKind::Audio: {
      // LoadText would return the bytes of any entry, so the kind is compared first. Asking for
      // "icon" as "text" when it is a texture gives nil here, while LoadText("icon") would give
      // the image's bytes. The three kinds share this branch, hence the comparison with *kind and
      // not with a fixed one.
      const engine::AssetBundle::Entry* entry = b.Find(name);
      if (!entry || entry->kind != *kind) return {};
      return bundleLoadText(b, name);
    }
    // Raises for these kinds without looking the name up, so nil keeps its one meaning: no entry
    // of that name and kind.
    default:
      throw engine::ArgumentError("LoadAsset: " + kindName + " entries are read with Instantiate");
  }
}

}  // namespace

// Registers the bundle class before the manager that hands bundles out. Bundle methods go through
// the small functions above, which take the bundle as first argument and turn results into script
// values; `name` is bound directly and has no setter.
void RegisterAssetBundleManagerTypes(engine::Registry& r) {
  r.cls<engine::AssetBundle>("Engine.AssetBundle")
      .doc("An opened asset bundle: named assets of a packed archive.")
      .property("name", &engine::AssetBundle::name)
      .doc("The bundle's name from its index.")
      .method("IsValid", &bundleIsValid)
      .doc("False once the bundle is unloaded.")
      .method("GetAllAssetNames", &bundleAssetNames)
      .doc("Every asset name, in index order.")
      .method("Contains", &bundleContains)
      .doc("Whether an asset of that name exists (exact, then ignoring case, then by file name).")
      .method("LoadText", &bundleLoadText)
      .doc("Any entry as text; nil when missing.")
      .method("LoadTexture", &bundleLoadTexture)
      .doc("A texture entry; nil when missing or of another kind.")
      .method("LoadMaterial", &bundleLoadMaterial)
      .doc("A material entry with its shader and textures; nil when missing.")
      .method("Instantiate", &bundleInstantiate, engine::Defaults{engine::Value()})
      .doc("Builds a template entry as a tree under `parent` (nil: the active scene), its asset references read from this bundle; nil when missing.")
      .method("LoadAsset", &bundleLoadAsset)
      .doc(
          "An asset by name and kind (\"texture\", \"material\", \"shader\", \"font\"; \"text\", \"atlas\" and "
          "\"audio\" give the entry's text); nil when missing or of another kind.")
      .method("Unload", &bundleUnload)
      .doc("Closes the bundle; with true its loaded objects are marked unloaded too.");

  // Only the last parameter of LoadAsset, LoadAssetBundleManifest and DisposeAll is optional, and
  // its nil is what the functions above test for. The three fields are read and written directly,
  // so a script's change to them goes through no setter.
  r.cls<M>("AssetBundleManager")
      .doc(
          "Opens asset bundles by URL relative to the content root (the persistent copy first), with the "
          "dependencies their folder's manifest lists; callers of a bundle that is loading share one load.")
      .base<engine::Component>()
      .staticProperty("Instance", &M::Instance)
      .doc("The manager, created on first use.")
      .staticMethod("IsInited", &M::IsInited)
      .doc("Whether the manager exists (without creating it).")
      .field("disposeAssetsOnSceneLoad", &M::disposeAssetsOnSceneLoad)
      .doc("Close every bundle when a scene is loaded in single mode (default false).")
      .field("maxLoadingCount", &M::maxLoadingCount)
      .doc("Most bundle loads in progress at once (default 5).")
      .field("debug", &M::debug)
      .doc("Write the manager's log lines (default true).")
      .method("LoadAsset", &loadAsset, engine::Defaults{engine::Value()})
      .doc("Loads the bundle with its dependencies, then onLoaded(bundle); onLoadFailed() when it cannot.")
      .method("GetAssetBundle", &getAssetBundle)
      .doc("The open bundle under that URL, or nil; never loads.")
      .method("GetDependBundles", &getDependBundles)
      .doc("The bundle's dependency URLs from its folder's manifest, when that is loaded; else empty.")
      .method("LoadAssetBundleManifest", &loadManifest, engine::Defaults{engine::Value()})
      .doc("Loads a folder's manifest: at once, or as a load followed by onLoaded() when one is given.")
      .method("DisposeAsset", &disposeAsset)
      .doc("Closes the bundle with its loaded objects; its dependencies stay open.")
      .method("DisposeAll", &disposeAll, engine::Defaults{engine::Value()})
      .doc(
          "Stops every load (no callbacks) and closes every bundle, except those whose URL contains one "
          "of the excludes.");
}

}  // namespace sprout
