/*
 * Turns a request for an asset into a cached, decoded object and answers the caller through
 * handlers. LoadAsset looks at the failed, loaded and loading maps in that order, and only a key
 * found in none of them starts a LoadTask. That task waits for a slot, gets the bytes from the
 * built-in folder or from a resolved root, builds the texture, sprites, clip, text or bytes, and
 * files the asset as loaded or failed before it calls the handler. Atlases take a second step that
 * finds and decodes their image. DisposeAll cuts across this path: it stops the tasks, resets the
 * slot count and raises a generation number that a load compares before it gives its slot back.
 */
#include "resources/ResManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <pugixml.hpp>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/net/WebRequest.h"
#include "resources/PathUtil.h"

namespace PimoUtils {

namespace fs = std::filesystem;

engine::PersistentSingleton<ResManager> ResManager::instance_("[ResManager]");

namespace {

// The error_code overload keeps a missing path or a denied folder from throwing; both simply count
// as no file.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::string PersistentFolder() {
  engine::Engine* engine = engine::Engine::Current();
  return engine ? engine->application().paths().persistentDataPath() : std::string();
}

std::string PackageFolder() {
  engine::Engine* engine = engine::Engine::Current();
  return engine ? engine->application().paths().packageFolder() : std::string();
}

// "ui/icons/a.png" gives "a.png"; a text without a slash comes back whole.
std::string LastSegment(const std::string& url) {
  std::size_t slash = url.rfind('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

// The length test must come first, as the subtraction would wrap round for a text shorter than the
// suffix.
bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: an empty one matches at every position and the loop
// would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Atlas numbers use the invariant format.
std::optional<float> ParseFloat(const char* text) {
  // The number has to fill the whole text: "12" passes, while "", " 12", "+12" and "12px" give
  // none. from_chars also accepts "inf" and "nan", which the finite test turns away.
  std::string_view view(text);
  float value = 0;
  auto [ptr, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
  if (ec != std::errc() || ptr != view.data() + view.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A null sprite from Create is passed on, so a caller that needs one tests the result.
std::shared_ptr<engine::Sprite> MakeSprite(const std::shared_ptr<engine::Texture2D>& texture,
                                           const engine::Rect& rect, engine::Vector2 pivot,
                                           const std::string& name) {
  auto sprite = engine::Sprite::Create(texture, rect, pivot, engine::Sprite::kDefaultPixelsPerUnit);
  if (sprite) sprite->setName(name);
  return sprite;
}

engine::Rect WholeTexture(const engine::Texture2D& texture) {
  return {0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height())};
}

void Unload(const std::shared_ptr<engine::Asset>& object) {
  if (object) object->markUnloaded();
}

}  // namespace

ResManager* ResManager::Instance() { return instance_.Instance(); }
bool ResManager::IsInited() { return instance_.exists(); }

void ResManager::onCreate() {
  // When the claim is refused nothing is subscribed and the token stays -1, so onDestroy has no
  // subscription to undo.
  if (!instance_.Claim(this)) return;
  sceneLoadedToken_ = engine::Engine::Require().scenes().sceneLoaded.Subscribe(
      [this](engine::Scene* scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
  maxLoadingCount = std::clamp(maxLoadingCount, 1, 20);
  Info("ResManager>>>>> persistentDataPath :" + PersistentFolder());
}

void ResManager::onDestroy() {
  // The handler captured this, so the subscription must not outlive the component. The engine may
  // already be gone at this point, hence the test; setting the token back to -1 makes a repeated
  // call harmless.
  if (sceneLoadedToken_ >= 0) {
    if (auto* engine = engine::Engine::Current()) engine->scenes().sceneLoaded.Unsubscribe(sceneLoadedToken_);
    sceneLoadedToken_ = -1;
  }
  instance_.Release(this);
}

void ResManager::OnSceneLoaded(engine::Scene*, engine::LoadSceneMode mode) {
  // Additive scene loads leave the assets alone. On a single load, assets marked as cached
  // survive, but running loads are stopped and remembered failures are forgotten.
  if (mode == engine::LoadSceneMode::Single && disposeAssetsOnSceneLoad) DisposeAll(false);
}

void ResManager::Info(const std::string& line) const {
  if (debug) engine::Log::Info(line);
}
void ResManager::Warning(const std::string& line) const {
  if (debug) engine::Log::Warning(line);
}

void ResManager::ChangeCount(int delta) {
  m_CurrentCount += delta;
  Info("ResManager>>>>> Load CurrentCount :" + std::to_string(m_CurrentCount));
}

// ---- Places and reads ----------------------------------------------------------------------------

std::string ResManager::GetPath(const Asset& asset) const {
  std::string prefix = asset.useSearchPath ? searchPath : std::string();
  // Nothing is put between prefix and URL, so searchPath has to bring its own trailing slash:
  // "hd/" and "ui/a.png" test "hd/ui/a.png" and "hd/ui/a.png.txt" in the persistent folder. A hit
  // on either decides the root, whatever place the asset asks for.
  std::string persistent = PersistentFolder() + "/" + prefix + asset.url;
  if (IsFile(persistent) || IsFile(persistent + ".txt")) return PathUtil::persistentDataPath() + prefix;
  switch (asset.path) {
    case AssetPath::PersistentData:
      return PathUtil::persistentDataPath() + prefix;
    case AssetPath::TemporaryCache:
      // The cache folder is the one root that ignores the search path.
      return PathUtil::temporaryCachePath();
    default:
      return PathUtil::streamingAssetPath() + prefix;
  }
}

std::optional<std::vector<std::uint8_t>> ResManager::ReadFileBytes(std::string url) {
  ReplaceAll(url, "file://", "");
  ReplaceAll(url, "file:///", "");
  // A missing file or a folder fails the read itself; no separate existence test.
  engine::Result<std::string> bytes = engine::ReadFileBytes(url);
  if (!bytes) return std::nullopt;
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

ResManager::Forms ResManager::ImageForms(const std::string& location) const {
  Form plain{location, false};
  Form reversed{location + ".txt", true};
  // The setting changes only which form is tried first; the other remains the fallback. For
  // "a.png" the pair is "a.png" as stored and "a.png.txt" reversed.
  return priorityLoadEncrypted ? Forms{reversed, plain} : Forms{plain, reversed};
}

ResManager::Forms ResManager::FormsFor(const Asset& asset, const std::string& location) const {
  Forms forms = ImageForms(location);
  // The atlas document is read plain first and is never reversed.
  if (asset.type == AssetType::Sprites) {
    forms.first = {location, false};
    forms.second.reversed = false;
  }
  return forms;
}

std::optional<ResManager::FileRead> ResManager::ReadEitherForm(const Forms& forms) const {
  // The first form that can be read wins, and its flag travels with the bytes because they are
  // turned round only when the image is decoded.
  for (const Form& form : {forms.first, forms.second})
    if (auto bytes = ReadFileBytes(form.location)) return FileRead{std::move(*bytes), form.reversed};
  return std::nullopt;
}

std::string ResManager::RequestUrl(const std::string& location) {
  // A plain path (the package's folder) goes to the request as a file URL.
  if (!location.empty() && location[0] == '/') return engine::Paths::FileUrl(location);
  return location;
}

// The bytes come by value, so reversing them in place leaves the caller's copy alone. The texture
// is named after the last URL segment, and whole-image sprites take their name from it.
std::shared_ptr<engine::Texture2D> ResManager::DecodeTexture(std::vector<std::uint8_t> bytes, bool reversed,
                                                             bool readOnly, const std::string& url) const {
  if (reversed) ReverseBytes(bytes);
  auto texture = engine::Texture2D::Create(2, 2, engine::TextureFormat::RGBA8, LastSegment(url));
  // A failed decode leaves the 2 x 2 texture: the asset still loads, as the decoder's result is not
  // a load failure.
  (void)texture->LoadImage(bytes, readOnly);
  return texture;
}

std::vector<std::uint8_t>& ResManager::ReverseBytes(std::vector<std::uint8_t>& bytes) {
  // Applying this twice restores the input, so the same call serves for storing and for reading.
  std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

std::string ResManager::BuiltinFile(const std::string& url, AssetType type) const {
  // Built-in URLs normally come without an extension, and the type decides which ones are tried.
  // The first match in list order wins: with both "ui/a.png" and "ui/a.jpg" present, "ui/a" loads
  // the PNG.
  std::string base = PackageFolder() + "/Resources/" + url;
  std::vector<const char*> extensions;
  switch (type) {
    case AssetType::Sprite:
    case AssetType::Texture2D:
    case AssetType::Sprites:
      extensions = {".png", ".jpg", ".jpeg"};
      break;
    case AssetType::AudioClip:
      extensions = {".wav", ".ogg"};
      break;
    default:
      extensions = {".txt", ".bytes", ".json", ".xml"};
      break;
  }
  for (const char* extension : extensions)
    if (IsFile(base + extension)) return base + extension;
  // A URL that already carries its extension is found here, after the extended names. An empty
  // result tells LoadBuiltin that there is nothing to load.
  return IsFile(base) ? base : std::string();
}

// ---- Loading -------------------------------------------------------------------------------------

void ResManager::LoadAsset(AssetPtr asset, AssetHandler onLoaded, AssetHandler onLoadFailed) {
  // A null request gets no answer through either handler.
  if (!asset) return;
  std::string key = asset->key();
  // Known failures and cached assets are answered before this method returns, so a caller must be
  // ready for its handler to run inside the LoadAsset call.
  if (m_LoadFailedKV.count(key)) {
    if (onLoadFailed) onLoadFailed(asset);
    return;
  }
  if (m_LoadedKV.count(key)) {
    AnswerLoaded(asset, onLoaded, "");
    return;
  }
  // A key is listed here only once its load holds a slot and has begun. An equal request that is
  // still queued for a slot is not seen, so this one may start its own LoadTask, which looks at
  // the cache again after its wait.
  if (m_LoadingAssets.count(key)) {
    StartTask(WaitForLoad(std::move(asset), std::move(onLoaded), std::move(onLoadFailed)));
    return;
  }
  StartTask(LoadTask(std::move(asset), std::move(onLoaded), std::move(onLoadFailed)));
}

void ResManager::AnswerLoaded(const AssetPtr& request, const AssetHandler& onLoaded, const char* prefix) {
  // The index operator would insert a null entry for an unknown key, so callers must have found
  // the key in the loaded map first.
  AssetPtr loaded = m_LoadedKV[request->key()];
  // A different read-only wish is only logged: the caller still receives the cached asset with the
  // setting it was loaded with.
  if (loaded->textureReadonly != request->textureReadonly)
    engine::Log::Error(std::string(prefix) + "已加载:" + request->url + ",但textureReadonly不一致!");
  if (onLoaded) onLoaded(loaded);
}

// Polls the two result maps until the load that owns the key has filed its outcome. On success the
// handler gets the asset of that load, not its own request; on failure it gets its own request
// back.
engine::FrameTask<> ResManager::WaitForLoad(AssetPtr request, AssetHandler onLoaded,
                                            AssetHandler onLoadFailed) {
  std::string key = request->key();
  for (;;) {
    co_await engine::NextFixedStep();
    if (m_LoadFailedKV.count(key)) {
      if (onLoadFailed) onLoadFailed(request);
      co_return;
    }
    if (auto it = m_LoadedKV.find(key); it != m_LoadedKV.end()) {
      // The pointer is copied because the handler may dispose of the asset, which erases the map
      // entry and would leave the iterator dangling.
      AssetPtr loaded = it->second;
      if (onLoaded) onLoaded(loaded);
      co_return;
    }
  }
}

engine::FrameTask<> ResManager::LoadTask(AssetPtr asset, AssetHandler onLoaded, AssetHandler onLoadFailed) {
  const std::string key = asset->key();
  if (m_LoadFailedKV.count(key)) {
    if (onLoadFailed) onLoadFailed(asset);
    co_return;
  }
  while (m_CurrentCount >= maxLoadingCount) co_await engine::NextFrame();
  // The wait for a slot can last many frames, and an equal request may have finished in the
  // meantime. Without this second look the same file would be read again and replace the cached
  // asset.
  if (m_LoadedKV.count(key)) {
    AnswerLoaded(asset, onLoaded, "ResManager>>>>> ");
    co_return;
  }
  // Remembers which DisposeAll era the slot belongs to. If a handler called below runs DisposeAll,
  // the count is reset to 0 and the generation moves from, say, 3 to 4; giving the slot back
  // afterwards would make the count -1, so the last line of the task skips it.
  const unsigned generation = loadGeneration_;
  ChangeCount(+1);
  // 1 means built, 0 failed, and -1 that the atlas task has already filed the asset and called a
  // handler, so neither branch below may run again.
  int outcome = 0;
  if (asset->path == AssetPath::Resources)
    outcome = co_await LoadBuiltin(asset);
  else
    outcome = co_await LoadFromPlace(asset, onLoaded, onLoadFailed);
  // The handler runs while the slot is still held, so loads it starts still see this one in the
  // count.
  if (outcome == 1) OnSuccess(asset, onLoaded);
  if (outcome == 0) OnFailure(asset, onLoadFailed);
  if (generation == loadGeneration_) ChangeCount(-1);
}

engine::FrameTask<int> ResManager::LoadBuiltin(AssetPtr asset) {
  const std::string key = asset->key();
  // Listed before the first suspension, so equal requests made during the wait join this load
  // instead of starting another.
  m_LoadingAssets[key] = asset;
  std::string file = BuiltinFile(asset->url, asset->type);
  co_await engine::NextFrame();  // built-in resources answer in a later frame
  // The rest of this method runs without suspending, so the key leaves the loading map only when
  // the result is about to be known.
  m_LoadingAssets.erase(key);
  std::optional<std::vector<std::uint8_t>> bytes = file.empty() ? std::nullopt : ReadFileBytes(file);
  if (!bytes) co_return 0;
  switch (asset->type) {
    case AssetType::Sprite: {
      asset->texture = DecodeTexture(std::move(*bytes), false, asset->textureReadonly, asset->url);
      asset->texture->wrapMode = engine::TextureWrapMode::Clamp;
      asset->setSprite(
          MakeSprite(asset->texture, WholeTexture(*asset->texture), {0.5f, 0.5f}, asset->texture->name()));
      co_return 1;
    }
    case AssetType::Texture2D:
      asset->texture = DecodeTexture(std::move(*bytes), false, asset->textureReadonly, asset->url);
      // Plain textures take the wrap mode the request asks for, whereas images that back sprites
      // are clamped.
      asset->texture->wrapMode = asset->warpMode;
      co_return 1;
    case AssetType::Sprites: {
      asset->texture = DecodeTexture(std::move(*bytes), false, asset->textureReadonly, asset->url);
      asset->texture->wrapMode = engine::TextureWrapMode::Clamp;
      asset->sprites.clear();
      // The sprites of a built-in image: those of its atlas document when one lies beside it, else
      // the whole image.
      if (auto xml = ReadFileBytes(PackageFolder() + "/Resources/" + asset->url + ".xml")) {
        auto sprites = ReadSpritesByXML(std::string(xml->begin(), xml->end()), asset->texture, *asset);
        // The whole image stands in only when there is no document. One that exists but cannot be
        // used leaves the map empty, and the load then fails.
        if (sprites) asset->sprites = std::move(*sprites);
      } else if (auto whole = MakeSprite(asset->texture, WholeTexture(*asset->texture), {0.5f, 0.5f},
                                         asset->texture->name())) {
        asset->sprites[whole->name()] = whole;
      }
      // A document whose frames were all skipped also ends here with an empty map and counts as a
      // failure.
      co_return asset->sprites.empty() ? 0 : 1;
    }
    case AssetType::AudioClip:
      asset->audioClip = engine::AudioClip::Load(*bytes, asset->url);
      co_return asset->audioClip ? 1 : 0;
    case AssetType::Text:
      asset->text = std::string(bytes->begin(), bytes->end());
      co_return 1;
    case AssetType::Bytes:
      asset->bytes = std::move(*bytes);
      co_return 1;
  }
  co_return 0;
}

// Reads the file directly when it can and falls back to a web request with the same two forms.
// Returns 1 or 0 for LoadTask to answer, or -1 once the atlas task has answered.
engine::FrameTask<int> ResManager::LoadFromPlace(AssetPtr asset, AssetHandler onLoaded,
                                                 AssetHandler onLoadFailed) {
  const std::string key = asset->key();
  Info("ResManager>>>>> Load Start :" + asset->pathName() + "->" + asset->url);
  const std::string location = GetPath(*asset) + asset->url;
  const Forms forms = FormsFor(*asset, location);
  m_LoadingAssets[key] = asset;

  std::vector<std::uint8_t> bytes;
  bool reversed = false;
  // Audio skips the direct read and always goes through a request.
  std::optional<FileRead> read = asset->type == AssetType::AudioClip ? std::nullopt : ReadEitherForm(forms);
  if (read) {
    Info("ResManager>>>>> Load Success :" + asset->pathName() + "->" + asset->url);
    // The bytes are already in memory; the pause makes a direct read answer in a later frame, as a
    // request would.
    co_await engine::NextFrame();
    m_LoadingAssets.erase(key);
    bytes = std::move(read->bytes);
    reversed = read->reversed;
  } else {
    auto request = std::make_unique<engine::WebRequest>(RequestUrl(forms.first.location));
    // The flag must follow the form being requested, or the second try would be decoded in the
    // wrong byte order.
    reversed = forms.first.reversed;
    co_await request->Send();
    if (request->result() != engine::WebRequest::Result::Success) {
      request = std::make_unique<engine::WebRequest>(RequestUrl(forms.second.location));
      reversed = forms.second.reversed;
      co_await request->Send();
    }
    // Erased before the result is tested so that both outcomes clear the entry. A leftover one
    // would, after RemoveFailedAsset, send a new request to wait for a load that no longer runs.
    m_LoadingAssets.erase(key);
    if (request->result() != engine::WebRequest::Result::Success) co_return 0;
    Info("ResManager>>>>> Load Success :" + location);
    bytes = request->bytes();
  }

  if (asset->type == AssetType::Sprites) {
    // The atlas task answers the caller itself. Sprites from anything but an atlas document cannot
    // be cut, so the load fails rather than leaving its callers unanswered.
    if (!EndsWith(asset->url, ".xml")) {
      engine::Log::Error("ResManager>>>>> " + asset->url + " is loaded as Sprites but is no .xml atlas");
      co_return 0;
    }
    // The handlers go along because the atlas needs a second file, whose failure is found only
    // inside that task.
    co_await AtlasTask(std::string(bytes.begin(), bytes.end()), asset, onLoaded, onLoadFailed);
    co_return -1;
  }
  co_return BuildFromBytes(asset, std::move(bytes), reversed);
}

// Only the image cases look at `reversed`: text, bytes and audio are taken in stored order even
// when they came from the ".txt" name.
int ResManager::BuildFromBytes(const AssetPtr& asset, std::vector<std::uint8_t> bytes, bool reversed) {
  switch (asset->type) {
    case AssetType::Sprite:
      asset->texture = DecodeTexture(std::move(bytes), reversed, asset->textureReadonly, asset->url);
      asset->texture->wrapMode = engine::TextureWrapMode::Clamp;
      asset->setSprite(
          MakeSprite(asset->texture, WholeTexture(*asset->texture), {0.5f, 0.5f}, asset->texture->name()));
      return 1;
    case AssetType::Texture2D:
      asset->texture = DecodeTexture(std::move(bytes), reversed, asset->textureReadonly, asset->url);
      asset->texture->wrapMode = asset->warpMode;
      return 1;
    case AssetType::AudioClip:
      asset->audioClip = engine::AudioClip::Load(bytes, asset->url);
      return asset->audioClip ? 1 : 0;
    case AssetType::Text:
      asset->text = std::string(bytes.begin(), bytes.end());
      return 1;
    case AssetType::Bytes:
      asset->bytes = std::move(bytes);
      return 1;
    // LoadFromPlace hands atlases to AtlasTask before it reaches this call.
    case AssetType::Sprites:
      return 0;
  }
  return 0;
}

engine::FrameTask<> ResManager::AtlasTask(std::string xml, AssetPtr asset, AssetHandler onLoaded,
                                          AssetHandler onLoadFailed) {
  // "ui/hud.xml" looks for "ui/hud.png" beside it. LoadFromPlace has checked the ending, so rfind
  // finds it.
  std::string imageUrl = asset->url.substr(0, asset->url.rfind(".xml")) + ".png";
  // A throwaway request that serves only to resolve the image's root and never enters the maps.
  // The image is resolved on its own, so a "hud.png" in the persistent folder can be used with a
  // packaged "hud.xml".
  Asset image(imageUrl, AssetType::Texture2D, asset->path);
  image.useSearchPath = asset->useSearchPath;
  const std::string location = GetPath(image) + imageUrl;
  // Uses the image forms rather than FormsFor: the document is never reversed, but its texture may
  // be.
  const Forms forms = ImageForms(location);

  std::shared_ptr<engine::Texture2D> texture;
  if (std::optional<FileRead> read = ReadEitherForm(forms)) {
    texture = DecodeTexture(std::move(read->bytes), read->reversed, asset->textureReadonly, imageUrl);
  } else {
    auto request = std::make_unique<engine::WebRequest>(RequestUrl(forms.first.location));
    bool reversed = forms.first.reversed;
    co_await request->Send();
    if (request->result() != engine::WebRequest::Result::Success) {
      request = std::make_unique<engine::WebRequest>(RequestUrl(forms.second.location));
      reversed = forms.second.reversed;
      co_await request->Send();
    }
    if (request->result() != engine::WebRequest::Result::Success) {
      engine::Log::Error("ResManager>>>>> atlas " + asset->url + ": its texture " + imageUrl + " is missing");
      // LoadTask stays silent for atlases, so each way out of this task has to file the asset and
      // answer through OnFailure or OnSuccess.
      OnFailure(asset, onLoadFailed);
      co_return;
    }
    texture = DecodeTexture(request->bytes(), reversed, asset->textureReadonly, imageUrl);
  }
  texture->wrapMode = engine::TextureWrapMode::Clamp;
  asset->texture = texture;
  auto sprites = ReadSpritesByXML(xml, texture, *asset);
  if (!sprites) {
    engine::Log::Error("ResManager>>>>> atlas " + asset->url + ": " + sprites.error());
    OnFailure(asset, onLoadFailed);
    co_return;
  }
  // An atlas whose frames were all skipped still succeeds here, with an empty map; only an
  // unusable document or a missing image fails it.
  asset->sprites = std::move(*sprites);
  OnSuccess(asset, onLoaded);
}

engine::Result<std::map<std::string, std::shared_ptr<engine::Sprite>>> ResManager::ReadSpritesByXML(
    const std::string& xml, const std::shared_ptr<engine::Texture2D>& texture, const Asset& asset) {
  pugi::xml_document document;
  pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
  if (!parsed)
    return engine::Fail(
        fmt::format("the XML does not parse ({} at byte {})", parsed.description(), parsed.offset));
  pugi::xml_node atlas = document.child("TextureAtlas");
  if (!atlas) return engine::Fail("the document has no TextureAtlas element");
  if (!texture) return engine::Fail("no texture");

  std::map<std::string, std::shared_ptr<engine::Sprite>> sprites;
  const float textureHeight = static_cast<float>(texture->height());
  for (pugi::xml_node frame : atlas.children()) {
    // Text between the frames is passed over; an element counts as a frame whatever its tag is
    // called.
    if (frame.type() != pugi::node_element) continue;
    std::string name = frame.attribute("name").value();
    ReplaceAll(name, "/", "_");
    // A missing attribute reads as empty text, which ParseFloat refuses, so it is treated like a
    // malformed number.
    std::optional<float> x = ParseFloat(frame.attribute("x").value());
    std::optional<float> y = ParseFloat(frame.attribute("y").value());
    std::optional<float> width = ParseFloat(frame.attribute("width").value());
    std::optional<float> height = ParseFloat(frame.attribute("height").value());
    if (!x || !y || !width || !height) {
      engine::Log::Error("ResManager>>>>> atlas " + asset.url + ": frame " + engine::QuoteForLog(name) +
                         " lacks a number in x, y, width or height; skipped");
      continue;
    }
    // The document measures y down from the top, the sprite rectangle up from the bottom. In a
    // texture 256 high, a frame with y 10 and height 40 starts at 256 - 40 - 10 = 206.
    engine::Rect rect{*x, textureHeight - *height - *y, *width, *height};
    // Touching the border is allowed: in a texture 256 wide, x 200 with width 56 passes and width
    // 57 does not. Frames without area are refused too.
    bool inside = rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
                  rect.x + rect.width <= static_cast<float>(texture->width()) &&
                  rect.y + rect.height <= textureHeight;
    if (!inside) {
      engine::Log::Error(fmt::format(
          "ResManager>>>>> atlas {}: frame {} ({}, {}, {} x {}) lies outside the {} x {} texture; skipped",
          asset.url, engine::QuoteForLog(name), *x, *y, *width, *height, texture->width(),
          texture->height()));
      continue;
    }
    // Frames whose names become equal, such as "a/b" and "a_b", share one entry, and the later one
    // replaces the earlier.
    if (auto sprite = MakeSprite(texture, rect, {0.5f, 0.5f}, name)) sprites[name] = sprite;
  }
  return sprites;
}

void ResManager::OnSuccess(const AssetPtr& asset, const AssetHandler& onLoaded) {
  // Filed before the handler runs, so the handler can already find the asset through GetAsset.
  m_LoadedKV[asset->key()] = asset;
  m_LoadFailedKV.erase(asset->key());
  if (onLoaded) onLoaded(asset);
}

void ResManager::OnFailure(const AssetPtr& asset, const AssetHandler& onLoadFailed) {
  Warning("ResManager>>>>> Load error :" + asset->pathName() + "->" + asset->url);
  // Filed before the handler runs, so a handler that wants to retry must call RemoveFailedAsset
  // first; otherwise LoadAsset returns the same failure at once.
  m_LoadFailedKV[asset->key()] = asset;
  if (onLoadFailed) onLoadFailed(asset);
}

// ---- Groups --------------------------------------------------------------------------------------

void ResManager::LoadGroup(std::shared_ptr<AssetGroup> assetGroup, GroupHandler onLoaded,
                           GroupProgress onProgress) {
  // Neither handler is called for a null or empty group.
  if (!assetGroup || assetGroup->empty()) return;
  // One record shared by the handlers of the whole group; it keeps the group and the caller's
  // handlers alive until the last load has let go of them.
  struct State {
    std::shared_ptr<AssetGroup> group;
    std::size_t remaining;
    GroupHandler onLoaded;
    GroupProgress onProgress;
  };
  auto state = std::make_shared<State>(
      State{assetGroup, assetGroup->size(), std::move(onLoaded), std::move(onProgress)});
  auto answered = [state](const AssetPtr* loaded) {
    AssetGroup& group = *state->group;
    // The slot is the number of answers so far, not the position of the request. In a group of
    // three, a first answer goes to 3 - 3 = 0; if the second fails, slot 1 keeps what it held, and
    // a third success goes to 3 - 1 = 2.
    if (loaded) group[group.size() - state->remaining] = *loaded;
    --state->remaining;
    // Failures count as answers, so three assets report about 0.33, 0.67 and 1 whatever their
    // outcome, and the last progress call comes before onLoaded. The group must keep its size
    // meanwhile, as index and fraction are derived from it.
    if (state->onProgress)
      state->onProgress(group,
                        1.0f - static_cast<float>(state->remaining) / static_cast<float>(group.size()));
    if (state->remaining == 0 && state->onLoaded) state->onLoaded(group);
  };
  // The group's own copy of the requests: answers rewrite its slots while the loads go on.
  AssetGroup requests = *assetGroup;
  for (const AssetPtr& asset : requests)
    LoadAsset(
        asset, [answered](AssetPtr loaded) { answered(&loaded); },
        [answered](AssetPtr) { answered(nullptr); });
}

// ---- Uncached textures ---------------------------------------------------------------------------

void ResManager::LoadTexture2DFromStreamingAsset(const std::string& url, TextureHandler onLoaded, bool,
                                                 bool readOnly, UrlHandler onLoadFailed, bool useSearchPath) {
  StartTask(TextureTask(url, std::move(onLoaded), readOnly, std::move(onLoadFailed), useSearchPath));
}

engine::FrameTask<> ResManager::TextureTask(std::string url, TextureHandler onLoaded, bool readOnly,
                                            UrlHandler onLoadFailed, bool useSearchPath) {
  std::string prefix = useSearchPath ? searchPath : std::string();
  std::string persistent = PersistentFolder() + "/" + prefix + url;
  // Unlike GetPath, this root leaves the search prefix out; it is added below for both roots.
  std::string root = IsFile(persistent) || IsFile(persistent + ".txt") ? PathUtil::persistentDataPath()
                                                                       : PathUtil::streamingAssetPath();
  std::string location = root + prefix + url;
  Forms forms = ImageForms(location);
  auto request = std::make_unique<engine::WebRequest>(RequestUrl(forms.first.location));
  bool reversed = forms.first.reversed;
  co_await request->Send();
  if (request->result() != engine::WebRequest::Result::Success) {
    request = std::make_unique<engine::WebRequest>(RequestUrl(forms.second.location));
    reversed = forms.second.reversed;
    co_await request->Send();
  }
  if (request->result() != engine::WebRequest::Result::Success) {
    Warning("ResManager>>>>> LoadTexture2DFromStreamingAsset Fail:" + location);
    // Reports the plain location, even though the ".txt" form was tried as well.
    if (onLoadFailed) onLoadFailed(location);
    co_return;
  }
  // Nothing is cached on this path, so without a handler to receive the texture the decoding would
  // be wasted.
  if (!onLoaded) co_return;
  auto texture = DecodeTexture(request->bytes(), reversed, readOnly, url);
  texture->wrapMode = engine::TextureWrapMode::Clamp;
  onLoaded(texture);
}

void ResManager::LoadSpriteFromStreamingAsset(const std::string& url, SpriteHandler onLoaded,
                                              engine::Vector2 pivot, bool isAsyncInIOS,
                                              UrlHandler onLoadFailed, bool useSearchPath, SpriteMeshType) {
  auto made = [onLoaded, pivot](std::shared_ptr<engine::Texture2D> texture) {
    // The sprite covers the whole texture and takes its name. The handler receives null if no
    // sprite could be made.
    auto sprite = MakeSprite(texture, WholeTexture(*texture), pivot, texture->name());
    if (onLoaded) onLoaded(sprite);
  };
  LoadTexture2DFromStreamingAsset(url, std::move(made), isAsyncInIOS, false, std::move(onLoadFailed),
                                  useSearchPath);
}

// ---- Lookup and disposal -------------------------------------------------------------------------

ResManager::AssetPtr ResManager::GetAsset(const std::string& url, AssetPath path) const {
  // The key is built by hand and must match what Asset::key() yields, as the maps are filled with
  // that. A key that is still loading or has failed gives null.
  auto it = m_LoadedKV.find(AssetPathName(path) + url);
  return it == m_LoadedKV.end() ? nullptr : it->second;
}

void ResManager::DisposeAsset(const AssetPtr& asset) {
  if (!asset) return;
  // Shared objects cannot be freed under a holder: they are marked unloaded and let go.
  Unload(asset->loadedSprite());
  asset->setSprite(nullptr);
  for (auto& [name, sprite] : asset->sprites) Unload(sprite);
  asset->sprites.clear();
  Unload(asset->texture);
  asset->texture.reset();
  Unload(asset->audioClip);
  asset->audioClip.reset();
  asset->text.reset();
  asset->bytes.reset();
  // Erasing drops the map's pointer, and the next line still uses the asset. The argument must
  // therefore not be a reference to the map's own entry; callers in this class pass a pointer of
  // their own.
  m_LoadedKV.erase(asset->key());
  engine::Log::Info("ResManager>>>>> Dispose Asset:" + asset->url);
}

void ResManager::DisposeAsset(const std::string& url, AssetPath path) {
  if (AssetPtr asset = GetAsset(url, path)) DisposeAsset(asset);
}

void ResManager::DisposeAsset(const std::shared_ptr<engine::Texture2D>& texture) {
  if (!texture) return;
  for (auto& [key, asset] : m_LoadedKV)
    if (asset->texture == texture) {
      // The copy keeps the asset alive while its entry is erased. The erase also invalidates the
      // loop's position, so the method has to return right after it.
      AssetPtr found = asset;
      DisposeAsset(found);
      return;
    }
}

void ResManager::DisposeAsset(const std::shared_ptr<engine::Sprite>& sprite) {
  if (sprite) DisposeAsset(sprite->texture());
}

void ResManager::RemoveAssetDontDispose(const std::string& url, AssetPath path) {
  std::string key = AssetPathName(path) + url;
  // Only the bookkeeping goes: objects already handed out are not marked unloaded, and the next
  // LoadAsset for this key reads the file again.
  m_LoadedKV.erase(key);
  m_LoadFailedKV.erase(key);
}

void ResManager::RemoveFailedAsset(const std::string& url, AssetPath path) {
  m_LoadFailedKV.erase(AssetPathName(path) + url);
}

void ResManager::ClearFailedAssets() { m_LoadFailedKV.clear(); }

void ResManager::DisposeAll(bool containCache) {
  // The tasks are stopped before the maps are touched, so that no load files a result into them
  // halfway through.
  StopAllTasks();
  ++loadGeneration_;
  // Stopped loads do not give their slots back, so the count is reset here, and the new generation
  // keeps a load that is still unwinding from lowering it again.
  m_CurrentCount = 0;
  // Collected first because DisposeAsset erases from the map this loop walks. The list also holds
  // the pointers that DisposeAsset needs to outlive their entries.
  std::vector<AssetPtr> doomed;
  for (auto& [key, asset] : m_LoadedKV)
    if (containCache || !asset->cached) doomed.push_back(asset);
  for (const AssetPtr& asset : doomed) DisposeAsset(asset);
  // Stopped loads can no longer remove their own entries; left in place, these would make later
  // requests wait for loads that have ended.
  m_LoadingAssets.clear();
  m_LoadFailedKV.clear();
}

}  // namespace PimoUtils
