// What scripts see of the resource manager: "PimoUtils.ResManager", "PimoUtils.Asset" and the enums
// "PimoUtils.AssetType", "PimoUtils.AssetPath", "Engine.SpriteMeshType".
#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/reflect/Registry.h"
#include "resources/PathUtil.h"
#include "resources/ResManager.h"
#include "resources/ResourceTypes.h"

namespace sprout {
namespace {

using PimoUtils::Asset;
using PimoUtils::AssetPath;
using PimoUtils::AssetType;
using PimoUtils::ResManager;
using PimoUtils::SpriteMeshType;
using AssetPtr = std::shared_ptr<Asset>;
using AssetFn = std::function<void(AssetPtr)>;

// A script that leaves out onLoadFailed gets the registered nil default, which arrives here as an
// empty function and is passed on as such. A script should take its result from the asset given to
// onLoaded, since an answer from the cache hands over the loaded entry.
void loadAsset(ResManager& m, AssetPtr asset, AssetFn onLoaded, AssetFn onLoadFailed) {
  m.LoadAsset(std::move(asset), std::move(onLoaded), std::move(onLoadFailed));
}

// Adapts the script's list and callbacks to the manager's shared group. The manager works on the
// group made here, so results are read from the list each callback receives. That list is a copy
// taken at the moment of the call, while the assets in it are shared.
void loadGroup(ResManager& m, std::vector<AssetPtr> group,
               std::function<void(std::vector<AssetPtr>)> onLoaded,
               std::function<void(std::vector<AssetPtr>, float)> onProgress) {
  // Each wrapper is made only for a callback that was given. A lambda around an empty function
  // would itself count as set, and calling it would throw std::bad_function_call; left empty, the
  // handler still tells the manager that nobody listens.
  ResManager::GroupHandler loaded;
  if (onLoaded) loaded = [onLoaded](const ResManager::AssetGroup& g) { onLoaded(g); };
  ResManager::GroupProgress progress;
  if (onProgress) progress = [onProgress](const ResManager::AssetGroup& g, float f) { onProgress(g, f); };
  // The shared pointer lets the group outlive this call, which may return before the last asset
  // has arrived.
  m.LoadGroup(std::make_shared<ResManager::AssetGroup>(std::move(group)), std::move(loaded),
              std::move(progress));
}

// URL and path form the key together: "hud" under StreamingAssets and "hud" under Resources are
// two different entries, so an asset loaded from elsewhere than the default is found only when its
// path is passed too.
AssetPtr getAsset(ResManager& m, std::string url, AssetPath path) { return m.GetAsset(url, path); }

// One entry for the four forms: an asset, a URL (with its place), a texture or a sprite.
void disposeAsset(ResManager& m, engine::Value target, AssetPath path) {
  // Nil is accepted quietly, so a script can dispose a variable it never filled.
  if (target.isNil()) return;
  // Only this form uses `path`; the object forms below ignore it. Text is taken as a URL whatever
  // it contains.
  if (auto text = target.get<std::string>()) return m.DisposeAsset(*text, path);
  // The reference does not say what it holds, so each type is tried in turn, and the type that
  // fits selects the manager's DisposeAsset overload.
  if (auto ref = target.get<engine::AssetRef>()) {
    if (auto asset = ref->as<Asset>()) return m.DisposeAsset(asset);
    if (auto texture = ref->as<engine::Texture2D>()) return m.DisposeAsset(texture);
    if (auto sprite = ref->as<engine::Sprite>()) return m.DisposeAsset(sprite);
  }
  // Reached by numbers, booleans and lists, and also by references to other asset types, such as a
  // material.
  throw engine::ArgumentError(
      "DisposeAsset: expected a PimoUtils.Asset, a URL, an Engine.Texture2D or an Engine.Sprite");
}

// Unlike disposeAsset, this leaves the texture or sprites intact. Whoever still uses them has to
// dispose of them, because the manager can no longer find them by this key.
void removeAssetDontDispose(ResManager& m, std::string url, AssetPath path) {
  m.RemoveAssetDontDispose(url, path);
}
// No default path is registered for this one, unlike its neighbours that take a URL, so scripts
// name the place as well.
void removeFailedAsset(ResManager& m, std::string url, AssetPath path) { m.RemoveFailedAsset(url, path); }
void clearFailedAssets(ResManager& m) { m.ClearFailedAssets(); }
// With false, an asset whose `cached` field is set stays loaded; with true it goes as well. Loads
// in progress are stopped either way, and their callbacks do not run.
void disposeAll(ResManager& m, bool containCache) { m.DisposeAll(containCache); }

// Works on its own copy, so the caller's string is unchanged. The order is turned byte by byte,
// not by character: "abc" becomes "cba", while a multi-byte UTF-8 character comes out as invalid
// text. A second call restores the input.
std::string reverseBytes(std::string bytes) {
  std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

// The parameter order is the scripts' calling order, and the four defaults registered below fill
// it from the right. A call with just a URL and onLoaded therefore runs with isAsyncInIOS and
// readOnly true, no failure handler and the search path in use.
void loadTexture(ResManager& m, std::string url,
                 std::function<void(std::shared_ptr<engine::Texture2D>)> onLoaded, bool isAsyncInIOS,
                 bool readOnly, std::function<void(std::string)> onLoadFailed, bool useSearchPath) {
  m.LoadTexture2DFromStreamingAsset(url, std::move(onLoaded), isAsyncInIOS, readOnly, std::move(onLoadFailed),
                                    useSearchPath);
}

// The pivot stands before the optional arguments and has no default, so scripts must give it even
// for a plain sprite. There is no readOnly argument as in loadTexture, since this form loads a
// readable texture.
void loadSprite(ResManager& m, std::string url, std::function<void(std::shared_ptr<engine::Sprite>)> onLoaded,
                engine::Vector2 pivot, bool isAsyncInIOS, std::function<void(std::string)> onLoadFailed,
                bool useSearchPath, SpriteMeshType meshType) {
  m.LoadSpriteFromStreamingAsset(url, std::move(onLoaded), pivot, isAsyncInIOS, std::move(onLoadFailed),
                                 useSearchPath, meshType);
}

// Lets a script choose the pivot, which reading the `sprite` property does not. Each call makes
// another sprite, so keep the result instead of calling again.
std::shared_ptr<engine::Sprite> createSprite(Asset& a, engine::Vector2 pivot) {
  return a.CreateSprite(pivot);
}
void dispose(Asset& a) { a.Dispose(); }

}  // namespace

// Fills the registry with the enums first, then the two classes whose arguments use them. A .doc()
// describes the entry just before it, and the first one after cls() describes the class, so an
// entry and its text must be moved together.
void RegisterResManagerTypes(engine::Registry& r) {
  // The numbers are written out by hand and are what scripts pass for the names. A change to the
  // order or values of the C++ enum needs the same change here, or a script's name would select
  // another type.
  r.enumeration<AssetType>(
      "PimoUtils.AssetType",
      {{"Sprite", 0}, {"Texture2D", 1}, {"Sprites", 2}, {"AudioClip", 3}, {"Text", 4}, {"Bytes", 5}});
  // As above, these must agree with the C++ enum; the path also decides the cache key, so a wrong
  // number would look up the wrong entry.
  r.enumeration<AssetPath>(
      "PimoUtils.AssetPath",
      {{"StreamingAssets", 0}, {"Resources", 1}, {"PersistentData", 2}, {"TemporaryCache", 3}});
  // Registered under the Engine prefix although the C++ type lives in PimoUtils.
  r.enumeration<SpriteMeshType>("Engine.SpriteMeshType", {{"FullRect", 0}, {"Tight", 1}});

  // An enum default is handed over as its integer. This one value serves the constructor,
  // GetAsset, DisposeAsset and RemoveAssetDontDispose, so they agree on the place meant when a
  // script names none.
  const engine::Value streaming(static_cast<std::int64_t>(AssetPath::StreamingAssets));
  // The key holds no type, so one URL requested as Texture2D and as Sprite from the same path
  // means the same entry. Since url and path make the key, set them before LoadAsset. The sprite,
  // text and bytes go through accessors because reading them takes work or a conversion; pathName
  // has no setter and follows `path`.
  r.cls<Asset>("PimoUtils.Asset")
      .doc("One resource request and, once loaded, one cache entry (key: path name + URL).")
      .constructor<>()
      .doc("An empty request.")
      .constructor<std::string, AssetType, AssetPath, bool>(engine::Defaults{streaming, engine::Value(false)})
      .doc(
          "A request for `url` of `type` from `path` (default StreamingAssets); cached assets survive "
          "DisposeAll(false).")
      .field("url", &Asset::url)
      .doc("Path relative to the root; for Resources the resource name.")
      .field("type", &Asset::type)
      .doc("What to load.")
      .field("path", &Asset::path)
      .doc("Where to load from.")
      .field("sprites", &Asset::sprites)
      .doc("An atlas's sprites by frame name (\"/\" made \"_\").")
      .property("sprite", &Asset::sprite, &Asset::setSprite)
      .doc("The loaded sprite; read with a texture but no sprite, one over the whole texture is made.")
      .field("texture", &Asset::texture)
      .doc("The loaded texture.")
      .field("audioClip", &Asset::audioClip)
      .doc("The loaded audio clip.")
      .property("text", &Asset::scriptText, &Asset::setScriptText)
      .doc("The loaded text, or nil.")
      .property("bytes", &Asset::scriptBytes, &Asset::setScriptBytes)
      .doc("The loaded bytes as a byte string, or nil.")
      .field("meshType", &Asset::meshType)
      .doc("Mesh type of the sprites the loader makes.")
      .field("textureReadonly", &Asset::textureReadonly)
      .doc("The texture keeps no script-readable pixels (default true).")
      .field("warpMode", &Asset::warpMode)
      .doc("Wrap mode given to Texture2D assets (default Clamp).")
      .field("useSearchPath", &Asset::useSearchPath)
      .doc("Insert the manager's searchPath after the root (default true).")
      .field("cached", &Asset::cached)
      .doc("Survives DisposeAll(false).")
      .property("pathName", &Asset::pathName)
      .doc("The name of `path`.")
      .method("CreateSprite", &createSprite)
      .doc("A new sprite over the whole texture with that pivot; nil without a texture.")
      .method("Dispose", &dispose)
      .doc("ResManager.Instance:DisposeAsset(self).");

  // Methods with several C++ overloads or callback types go through the functions above, which
  // give each script name a single signature. Defaults belong to the last parameters: the one nil
  // of LoadAsset is onLoadFailed, so onLoaded has none. ReverseBytes takes no manager and is
  // therefore static.
  r.cls<ResManager>("PimoUtils.ResManager")
      .doc(
          "Loads textures, sprites, atlases, audio, text and bytes by URL, the persistent data folder's copy "
          "first; caches them by key, remembers failures and limits loads in progress.")
      .base<engine::Component>()
      .staticProperty("Instance", &ResManager::Instance)
      .doc("The manager, created on first use.")
      .staticMethod("IsInited", &ResManager::IsInited)
      .doc("Whether the manager exists (without creating it).")
      .staticProperty("streamingAssetPath", &PimoUtils::PathUtil::streamingAssetPath)
      .doc("The package's streaming-assets folder + \"/\".")
      .staticProperty("persistentDataPath", &PimoUtils::PathUtil::persistentDataPath)
      .doc("\"file://\" + the persistent data folder + \"/\".")
      .staticProperty("temporaryCachePath", &PimoUtils::PathUtil::temporaryCachePath)
      .doc("\"file://\" + the cache folder + \"/\".")
      .field("searchPath", &ResManager::searchPath)
      .doc("Sub-folder put between root and URL for assets with useSearchPath.")
      .field("disposeAssetsOnSceneLoad", &ResManager::disposeAssetsOnSceneLoad)
      .doc("Run DisposeAll(false) when a scene loads in single mode (default true).")
      .field("priorityLoadEncrypted", &ResManager::priorityLoadEncrypted)
      .doc("Try an image's reversed \".txt\" form before the plain one.")
      .field("maxLoadingCount", &ResManager::maxLoadingCount)
      .doc("Most loads holding a slot at once (default 5).")
      .field("debug", &ResManager::debug)
      .doc("Write the informational and warning lines (default true).")
      .method("LoadAsset", &loadAsset, engine::Defaults{engine::Value()})
      .doc("Loads the asset (or answers from the cache): onLoaded(loadedAsset), onLoadFailed(request).")
      .method("LoadGroup", &loadGroup, engine::Defaults{engine::Value()})
      .doc(
          "Loads every asset of the list; onProgress(list, fraction) after each answer, onLoaded(list) after "
          "the last. The k-th success to arrive fills index k.")
      .method("GetAsset", &getAsset, engine::Defaults{streaming})
      .doc("The loaded asset under that key, or nil.")
      .method("DisposeAsset", &disposeAsset, engine::Defaults{streaming})
      .doc(
          "Destroys what an asset holds and forgets it; also by URL (and path), by its texture, or by one of "
          "its sprites (the whole atlas goes).")
      .method("RemoveAssetDontDispose", &removeAssetDontDispose, engine::Defaults{streaming})
      .doc("Forgets the key (loaded and failed) without destroying anything.")
      .method("RemoveFailedAsset", &removeFailedAsset)
      .doc("Lets a failed key load again.")
      .method("ClearFailedAssets", &clearFailedAssets)
      .doc("Lets every failed key load again.")
      .method("DisposeAll", &disposeAll, engine::Defaults{engine::Value(false)})
      .doc("Stops every load (no callbacks) and disposes every loaded asset, cached ones only with true.")
      .staticMethod("ReverseBytes", &reverseBytes)
      .doc("The byte string reversed.")
      .method(
          "LoadTexture2DFromStreamingAsset", &loadTexture,
          engine::Defaults{engine::Value(true), engine::Value(true), engine::Value(), engine::Value(true)})
      .doc("Uncached texture load: onLoaded(texture), or onLoadFailed(location).")
      .method("LoadSpriteFromStreamingAsset", &loadSprite,
              engine::Defaults{engine::Value(true), engine::Value(), engine::Value(true),
                               engine::Value(static_cast<std::int64_t>(SpriteMeshType::FullRect))})
      .doc(
          "As LoadTexture2DFromStreamingAsset (readable texture), then onLoaded(sprite over the whole "
          "texture).");
}

}  // namespace sprout
