// The one place that opens asset bundles. A bundle is named by its URL relative to the content root
// ("mainapp/mainapp_launchpage_assets.abx", lower-cased on entry); its file is taken from the
// persistent data directory, else from the package. Before a bundle opens, the bundles its folder's
// manifest lists for it are opened (one per frame) and kept under their own URLs. Callers asking for
// a bundle that is loading share the one load; a bundle stays open until a dispose closes it.
//
// A dependency whose file is missing or does not open is skipped with a warning; the bundle and its
// other dependencies still load. A manifest whose lists form a cycle fails the load: one error line
// names the bundle and the cycle, and every waiter's failure callback runs. Every line the manager
// writes obeys `debug`.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/core/Result.h"
#include "engine/scene/Component.h"
#include "engine/scene/PersistentSingleton.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/FrameTask.h"

namespace sprout {

class AssetBundleManager : public engine::Component {
 public:
  using BundlePtr = std::shared_ptr<engine::AssetBundle>;
  using OnLoaded = std::function<void(BundlePtr)>;
  using OnFailed = std::function<void()>;

  // One caller waiting for a bundle.
  struct Bundles {
    std::string name;  // lower-case bundle URL
    OnLoaded onSuccess;
    OnFailed onFailed;
  };

  static AssetBundleManager* Instance();
  static bool IsInited();

  bool disposeAssetsOnSceneLoad = false;
  int maxLoadingCount = 5;  // clamped to 1..20 when the manager is created
  bool debug = true;

  void LoadAsset(const std::string& bundleUrl, OnLoaded onLoaded, OnFailed onLoadFailed = nullptr);
  BundlePtr GetAssetBundle(const std::string& bundleUrl) const;
  // Only from a manifest already loaded; never loads one.
  std::vector<std::string> GetDependBundles(const std::string& bundleUrl) const;
  void LoadAssetBundleManifest(const std::string& manifestUrl);
  void LoadAssetBundleManifest(const std::string& manifestUrl, std::function<void()> onLoaded);
  void DisposeAsset(const std::string& bundleUrl);
  void DisposeAll();
  // Every open bundle whose URL contains one of `excludes` (case-sensitive) stays open.
  void DisposeAll(const std::vector<std::string>& excludes);

  static std::string GetManifestUrlByBundleUrl(std::string bundleUrl);
  // The persistent copy, else the package's; empty (with a warning) when neither exists.
  std::string GetFileRealUrl(const std::string& url) const;

  // For tests and tools.
  int currentCount() const { return m_CurrentCount; }
  std::size_t loadingCount() const { return m_LoadingAssets.size(); }
  bool isManifestLoaded(const std::string& manifestUrl) const { return m_ManifestKV.count(manifestUrl) != 0; }
  std::vector<std::string> loadedUrls() const;

 protected:
  void onCreate() override;
  void onDestroy() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  engine::FrameTask<> LoadAssetAsyn(std::string bundleUrl, std::string manifestUrl, OnLoaded onLoaded,
                                    OnFailed onLoadFailed);
  engine::FrameTask<engine::Status> LoadDependencies(std::string bundleUrl, std::string manifestUrl);
  void InvokeCallBack(const std::string& name, bool isSuccess, const BundlePtr& bundle);
  BundlePtr OpenFile(const std::string& url) const;
  // The dependency URLs of a bundle, or why it cannot load: a cycle in the manifest (its bundles
  // could never all be opened before one another).
  engine::Result<std::vector<std::string>> CheckedDependencies(
      const std::string& bundleUrl, const engine::AssetBundleManifest& manifest) const;
  void Info(const std::string& line) const;
  void Warning(const std::string& line) const;
  void Error(const std::string& line) const;
  void ChangeCount(int delta);
  void StopLoads();
  void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);

  std::map<std::string, BundlePtr> m_LoadedKV;
  std::vector<Bundles> m_LoadingAssets;
  int m_CurrentCount = 0;
  std::map<std::string, std::shared_ptr<engine::AssetBundleManifest>> m_ManifestKV;
  // Grows with every dispose that stops the loads, so a stopped load never touches the count.
  unsigned loadGeneration_ = 0;
  int sceneLoadedToken_ = -1;

  static engine::PersistentSingleton<AssetBundleManager> instance_;
};

}  // namespace sprout
