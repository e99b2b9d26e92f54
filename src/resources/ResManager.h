// Loads loose resources (textures, sprites, atlases, audio clips, text, bytes) by URL from the
// package's streaming assets, the built-in resources, the persistent data folder or the cache
// folder. A file in the persistent data folder wins over the same relative path elsewhere, so an
// installed file overrides the packaged one. An image may be stored reversed: its name gets an
// extra ".txt" and its bytes are in reverse order.
//
// Loaded assets are cached by key (place name + URL); failed keys are remembered and fail at once
// until removed; at most maxLoadingCount loads hold a slot at once.
//
// Atlases ("TextureAtlas" XML: one child element per frame with name, x, y, width, height, origin
// top left) get one sprite per frame. A document that does not parse, has no "TextureAtlas"
// element, or whose texture is missing fails the load with an error line saying why; a frame with
// bad numbers or outside the texture is skipped with an error line and the rest of the atlas loads.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/scene/Component.h"
#include "engine/scene/PersistentSingleton.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/FrameTask.h"
#include "resources/Asset.h"

namespace engine {
class WebRequest;
}  // namespace engine

namespace PimoUtils {

class ResManager : public engine::Component {
 public:
  using AssetPtr = std::shared_ptr<Asset>;
  using AssetHandler = std::function<void(AssetPtr)>;
  using AssetGroup = std::vector<AssetPtr>;
  using GroupHandler = std::function<void(const AssetGroup&)>;
  using GroupProgress = std::function<void(const AssetGroup&, float)>;
  using TextureHandler = std::function<void(std::shared_ptr<engine::Texture2D>)>;
  using SpriteHandler = std::function<void(std::shared_ptr<engine::Sprite>)>;
  using UrlHandler = std::function<void(std::string)>;

  static ResManager* Instance();
  static bool IsInited();

  std::string searchPath;
  bool disposeAssetsOnSceneLoad = true;
  bool priorityLoadEncrypted = false;
  int maxLoadingCount = 5;  // clamped to 1..20 when the manager is created
  bool debug = true;

  void LoadAsset(AssetPtr asset, AssetHandler onLoaded, AssetHandler onLoadFailed = nullptr);
  // onLoaded(group) once every asset has answered (never for an empty group); onProgress(group,
  // fraction) after each answer. The k-th success to arrive is written at index k.
  void LoadGroup(std::shared_ptr<AssetGroup> assetGroup, GroupHandler onLoaded,
                 GroupProgress onProgress = nullptr);
  AssetPtr GetAsset(const std::string& url, AssetPath path = AssetPath::StreamingAssets) const;
  void DisposeAsset(const AssetPtr& asset);
  void DisposeAsset(const std::string& url, AssetPath path = AssetPath::StreamingAssets);
  void DisposeAsset(const std::shared_ptr<engine::Texture2D>& texture);
  // Disposes the asset the sprite's texture belongs to: one atlas sprite disposes the whole atlas.
  void DisposeAsset(const std::shared_ptr<engine::Sprite>& sprite);
  void RemoveAssetDontDispose(const std::string& url, AssetPath path = AssetPath::StreamingAssets);
  void RemoveFailedAsset(const std::string& url, AssetPath path);
  void ClearFailedAssets();
  void DisposeAll(bool containCache = false);
  static std::vector<std::uint8_t>& ReverseBytes(std::vector<std::uint8_t>& bytes);

  // Uncached, slot-free texture load; onLoadFailed gets the location.
  void LoadTexture2DFromStreamingAsset(const std::string& url, TextureHandler onLoaded,
                                       bool isAsyncInIOS = true, bool readOnly = true,
                                       UrlHandler onLoadFailed = nullptr, bool useSearchPath = true);
  void LoadSpriteFromStreamingAsset(const std::string& url, SpriteHandler onLoaded, engine::Vector2 pivot,
                                    bool isAsyncInIOS = true, UrlHandler onLoadFailed = nullptr,
                                    bool useSearchPath = true,
                                    SpriteMeshType meshType = SpriteMeshType::FullRect);

  // The root an asset loads from (see the persistent-first rule), and its location: root + URL.
  std::string GetPath(const Asset& asset) const;
  // The bytes of a path or file URL ("file://" removed); none when it is no readable file.
  static std::optional<std::vector<std::uint8_t>> ReadFileBytes(std::string url);
  // Sprites of an atlas document over `texture`, by frame name ("/" made "_"); an error when the
  // document is unusable. Bad frames are logged and skipped.
  static engine::Result<std::map<std::string, std::shared_ptr<engine::Sprite>>> ReadSpritesByXML(
      const std::string& xml, const std::shared_ptr<engine::Texture2D>& texture, const Asset& asset);

  // For tests and tools.
  int currentCount() const { return m_CurrentCount; }
  bool isLoading(const std::string& key) const { return m_LoadingAssets.count(key) != 0; }
  bool hasFailed(const std::string& key) const { return m_LoadFailedKV.count(key) != 0; }
  std::size_t loadedCount() const { return m_LoadedKV.size(); }

 protected:
  void onCreate() override;
  void onDestroy() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  // The two tries of a read: the location or its reversed ".txt" form.
  struct Form {
    std::string location;
    bool reversed = false;
  };
  struct Forms {
    Form first;
    Form second;
  };
  struct FileRead {
    std::vector<std::uint8_t> bytes;
    bool reversed = false;
  };

  engine::FrameTask<> WaitForLoad(AssetPtr request, AssetHandler onLoaded, AssetHandler onLoadFailed);
  engine::FrameTask<> LoadTask(AssetPtr asset, AssetHandler onLoaded, AssetHandler onLoadFailed);
  // True for success; the Sprites case answers through the atlas task itself and gives no value.
  engine::FrameTask<int> LoadBuiltin(AssetPtr asset);
  engine::FrameTask<int> LoadFromPlace(AssetPtr asset, AssetHandler onLoaded, AssetHandler onLoadFailed);
  engine::FrameTask<> AtlasTask(std::string xml, AssetPtr asset, AssetHandler onLoaded,
                                AssetHandler onLoadFailed);
  engine::FrameTask<> TextureTask(std::string url, TextureHandler onLoaded, bool readOnly,
                                  UrlHandler onLoadFailed, bool useSearchPath);

  Forms ImageForms(const std::string& location) const;
  Forms FormsFor(const Asset& asset, const std::string& location) const;
  std::optional<FileRead> ReadEitherForm(const Forms& forms) const;
  static std::string RequestUrl(const std::string& location);
  std::shared_ptr<engine::Texture2D> DecodeTexture(std::vector<std::uint8_t> bytes, bool reversed,
                                                   bool readOnly, const std::string& url) const;
  // 1 built, 0 failed, -1 handed to the atlas task (which answers itself).
  int BuildFromBytes(const AssetPtr& asset, std::vector<std::uint8_t> bytes, bool reversed);
  void OnSuccess(const AssetPtr& asset, const AssetHandler& onLoaded);
  void OnFailure(const AssetPtr& asset, const AssetHandler& onLoadFailed);
  void AnswerLoaded(const AssetPtr& request, const AssetHandler& onLoaded, const char* prefix);
  void Info(const std::string& line) const;
  void Warning(const std::string& line) const;
  void ChangeCount(int delta);
  void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
  std::string BuiltinFile(const std::string& url, AssetType type) const;

  std::map<std::string, AssetPtr> m_LoadedKV;
  std::map<std::string, AssetPtr> m_LoadFailedKV;
  std::map<std::string, AssetPtr> m_LoadingAssets;
  int m_CurrentCount = 0;
  unsigned loadGeneration_ = 0;  // grows with every DisposeAll, so a stopped load never touches the count
  int sceneLoadedToken_ = -1;

  static engine::PersistentSingleton<ResManager> instance_;
};

}  // namespace PimoUtils

