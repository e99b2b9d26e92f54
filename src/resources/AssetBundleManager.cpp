/*
 * Turns a bundle URL into an open bundle through a coroutine: wait for a free slot, read the
 * folder's manifest, open the dependencies, open the bundle, then answer the callers waiting under
 * that URL. Open bundles sit in one map and waiters in one list, both named by lower-case URL, so
 * a load and its callers meet only through that string. Stopping the loads ends the tasks, resets
 * the slot count and advances a generation number together, which keeps the count right for a load
 * that is disposed from its own callback.
 */
#include "resources/AssetBundleManager.h"

#include "engine/assets/BundleAssetResolver.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/templates/TemplateLoader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace sprout {

namespace fs = std::filesystem;

engine::PersistentSingleton<AssetBundleManager> AssetBundleManager::instance_("[AssetBundleManager]");

namespace {

const engine::Paths& CurrentPaths() { return engine::Engine::Require().application().paths(); }

// The error_code overload returns false instead of throwing, so a path that cannot be examined
// counts as missing.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// "a/b/c.abx" -> {"a/b", "c.abx"}; no "/" gives an empty directory.
std::pair<std::string, std::string> SplitUrl(const std::string& url) {
  std::size_t slash = url.rfind('/');
  if (slash == std::string::npos) return {"", url};
  return {url.substr(0, slash), url.substr(slash + 1)};
}

std::string JoinUrl(const std::string& directory, const std::string& name) {
  return directory.empty() ? name : directory + "/" + name;
}

}  // namespace

AssetBundleManager* AssetBundleManager::Instance() { return instance_.Instance(); }
bool AssetBundleManager::IsInited() { return instance_.exists(); }

void AssetBundleManager::onCreate() {
  // When the claim fails nothing is subscribed and the token stays -1, which is the value
  // onDestroy tests before unsubscribing.
  if (!instance_.Claim(this)) return;
  sceneLoadedToken_ = engine::Engine::Require().scenes().sceneLoaded.Subscribe(
      [this](engine::Scene* scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
  // The lower bound matters: with a limit of 0 the wait at the top of LoadAssetAsyn would never
  // end, because a count of 0 already reaches it.
  maxLoadingCount = std::clamp(maxLoadingCount, 1, 20);
}

void AssetBundleManager::onDestroy() {
  if (sceneLoadedToken_ >= 0) {
    // Uses Current with a null test, unlike onCreate, so that destroying the manager does not
    // demand a running engine.
    if (auto* engine = engine::Engine::Current()) engine->scenes().sceneLoaded.Unsubscribe(sceneLoadedToken_);
    sceneLoadedToken_ = -1;
  }
  instance_.Release(this);
}

void AssetBundleManager::OnSceneLoaded(engine::Scene*, engine::LoadSceneMode mode) {
  // An additive load leaves the bundles open, since the scenes it joins may still use them.
  if (mode == engine::LoadSceneMode::Single && disposeAssetsOnSceneLoad) DisposeAll();
}

void AssetBundleManager::Info(const std::string& line) const {
  if (debug) engine::Log::Info(line);
}
void AssetBundleManager::Warning(const std::string& line) const {
  if (debug) engine::Log::Warning(line);
}
void AssetBundleManager::Error(const std::string& line) const {
  if (debug) engine::Log::Error(line);
}

void AssetBundleManager::ChangeCount(int delta) {
  m_CurrentCount += delta;
  Info("AssetBundleManager>>>>> Load CurrentCount :" + std::to_string(m_CurrentCount));
}

// Names the manifest after the bundle's folder: "a/b/c.abx" gives "a/b/b", and "mainapp/x.abx"
// gives "mainapp/mainapp". A URL with no slash, or with one at the start, belongs to the root
// manifest "StreamingAssets".
std::string AssetBundleManager::GetManifestUrlByBundleUrl(std::string bundleUrl) {
  for (std::size_t at = bundleUrl.find("//"); at != std::string::npos; at = bundleUrl.find("//", at + 1))
    bundleUrl.replace(at, 2, "/");
  std::size_t first = bundleUrl.find('/');
  if (first == std::string::npos || first == 0) return "StreamingAssets";
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t slash; (slash = bundleUrl.find('/', start)) != std::string::npos; start = slash + 1)
    parts.push_back(bundleUrl.substr(start, slash - start));
  parts.push_back(bundleUrl.substr(start));
  std::string manifest;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) manifest += parts[i] + "/";
  // A slash was found above, so there are at least two parts and the index cannot wrap below zero.
  return manifest + parts[parts.size() - 2];
}

std::string AssetBundleManager::GetFileRealUrl(const std::string& url) const {
  const engine::Paths& paths = CurrentPaths();
  for (const std::string& root : {paths.persistentDataPath(), paths.packageFolder()}) {
    std::string candidate = root + "/" + url;
    // An empty root is skipped because the candidate would otherwise become "/" plus the URL, an
    // absolute path outside both folders.
    if (!root.empty() && IsFile(candidate)) return candidate;
  }
  Warning("AssetBundleManager>>> 文件不存在:" + url);
  return {};
}

AssetBundleManager::BundlePtr AssetBundleManager::OpenFile(const std::string& path) const {
  engine::Result<std::string> bytes = engine::ReadFileBytes(path);
  if (!bytes) return nullptr;
  return engine::AssetBundle::LoadFromMemory(std::vector<uint8_t>(bytes->begin(), bytes->end()));
}

std::vector<std::string> AssetBundleManager::loadedUrls() const {
  std::vector<std::string> urls;
  for (const auto& [url, bundle] : m_LoadedKV) urls.push_back(url);
  return urls;
}

// An open bundle is answered before this method returns, so callers must be ready for onLoaded to
// run inside the call. A URL already in the waiting list only adds a waiter and takes no slot;
// InvokeCallBack answers it together with the first caller.
void AssetBundleManager::LoadAsset(const std::string& bundleUrl, OnLoaded onLoaded, OnFailed onLoadFailed) {
  std::string url = engine::Lower(bundleUrl);
  if (auto it = m_LoadedKV.find(url); it != m_LoadedKV.end()) {
    if (onLoaded) onLoaded(it->second);
    return;
  }
  bool loading = std::any_of(m_LoadingAssets.begin(), m_LoadingAssets.end(),
                             [&](const Bundles& b) { return b.name == url; });
  if (loading) {
    m_LoadingAssets.push_back({url, std::move(onLoaded), std::move(onLoadFailed)});
    return;
  }
  StartTask(LoadAssetAsyn(url, GetManifestUrlByBundleUrl(url), std::move(onLoaded), std::move(onLoadFailed)));
}

AssetBundleManager::BundlePtr AssetBundleManager::GetAssetBundle(const std::string& bundleUrl) const {
  auto it = m_LoadedKV.find(engine::Lower(bundleUrl));
  return it == m_LoadedKV.end() ? nullptr : it->second;
}

std::vector<std::string> AssetBundleManager::GetDependBundles(const std::string& bundleUrl) const {
  std::string url = engine::Lower(bundleUrl);
  // Manifests list bare file names, so the folder is cut off for the lookup and put back on each
  // result: for "mainapp/x.abx" the manifest is asked about "x.abx", and a dependency "y.abx"
  // comes back as "mainapp/y.abx".
  auto it = m_ManifestKV.find(GetManifestUrlByBundleUrl(url));
  if (it == m_ManifestKV.end()) return {};
  auto [directory, file] = SplitUrl(url);
  std::vector<std::string> out;
  for (const std::string& dependency : it->second->GetAllDependencies(file))
    out.push_back(JoinUrl(directory, engine::Lower(dependency)));
  return out;
}

void AssetBundleManager::LoadAssetBundleManifest(const std::string& manifestUrl) {
  // Only a success is recorded, so after a missing or unreadable file the next call tries again.
  if (m_ManifestKV.count(manifestUrl)) return;
  std::string file = GetFileRealUrl(manifestUrl);
  if (file.empty()) return;
  BundlePtr bundle = OpenFile(file);
  if (!bundle) return;
  std::shared_ptr<engine::AssetBundleManifest> manifest =
      engine::AssetBundleManifest::LoadFromBundle(*bundle);
  // Closed with false, where the dispose methods pass true, because the manifest taken from the
  // bundle stays in use afterwards.
  bundle->Unload(false);
  if (!manifest) return;
  m_ManifestKV[manifestUrl] = std::move(manifest);
  Info("AssetBundleManager>>>>> 加载Manifest成功 :" + manifestUrl);
}

void AssetBundleManager::LoadAssetBundleManifest(const std::string& manifestUrl,
                                                 std::function<void()> onLoaded) {
  if (m_ManifestKV.count(manifestUrl)) {
    if (onLoaded) onLoaded();
    return;
  }
  auto taken = [this, manifestUrl, onLoaded](BundlePtr bundle) {
    auto manifest = engine::AssetBundleManifest::LoadFromBundle(*bundle);
    bundle->Unload(false);
    if (!manifest) return;
    m_ManifestKV[manifestUrl] = std::move(manifest);
    Info("AssetBundleManager>>>>> 加载Manifest成功 :" + manifestUrl);
    if (onLoaded) onLoaded();
  };
  // The empty manifest URL makes LoadAssetAsyn skip the dependency step and leave the bundle out
  // of m_LoadedKV, so the callback above is the one that closes it.
  StartTask(LoadAssetAsyn(manifestUrl, "", std::move(taken), nullptr));
}

engine::FrameTask<> AssetBundleManager::LoadAssetAsyn(std::string bundleUrl, std::string manifestUrl,
                                                      OnLoaded onLoaded, OnFailed onLoadFailed) {
  while (m_CurrentCount >= maxLoadingCount) co_await engine::NextFrame();
  // The parameters are taken by value because the coroutine outlives the call that started it; a
  // reference could dangle after the first suspension.
  std::string url = engine::Lower(bundleUrl);
  // Read after the wait, since the load holds a slot only from here on. If a dispose zeroes the
  // count while this load is answering, the numbers differ at the end and the count stays 0
  // instead of dropping to -1, which would let one load too many run.
  const unsigned generation = loadGeneration_;
  m_LoadingAssets.push_back({url, std::move(onLoaded), std::move(onLoadFailed)});
  ChangeCount(+1);

  std::string failure;
  if (!manifestUrl.empty()) {
    if (!m_ManifestKV.count(manifestUrl)) LoadAssetBundleManifest(manifestUrl);
    // Tested again because the load above reports nothing. Without a manifest the bundle is still
    // opened, just with no dependencies.
    if (m_ManifestKV.count(manifestUrl)) {
      engine::Status dependencies = co_await LoadDependencies(url, manifestUrl);
      if (!dependencies) failure = dependencies.error();
    }
  }

  if (!failure.empty()) {
    Error("AssetBundleManager>>> 加载失败:" + url + ": " + failure);
    InvokeCallBack(url, false, nullptr);
  } else if (auto it = m_LoadedKV.find(url); it != m_LoadedKV.end()) {
    // Another load may have opened this bundle while this one was suspended, so it is reused
    // rather than opened twice. The local copy is needed because InvokeCallBack takes a reference,
    // and a callback that disposes the bundle would erase the map entry behind it.
    BundlePtr bundle = it->second;
    InvokeCallBack(url, true, bundle);
  } else {
    std::string file = GetFileRealUrl(url);
    BundlePtr bundle = file.empty() ? nullptr : OpenFile(file);
    if (bundle && !manifestUrl.empty()) {
      // Stored before the callbacks run, so GetAssetBundle already finds the bundle from inside
      // them.
      m_LoadedKV[url] = bundle;
      Info("AssetBundleManager>>> 加载成功:" + url);
    }
    InvokeCallBack(url, bundle != nullptr, bundle);
  }
  // A dispose during a callback stopped this load and reset the count already.
  if (generation == loadGeneration_) ChangeCount(-1);
}

engine::Result<std::vector<std::string>> AssetBundleManager::CheckedDependencies(
    const std::string& bundleUrl, const engine::AssetBundleManifest& manifest) const {
  auto [directory, file] = SplitUrl(bundleUrl);
  // A cycle anywhere below the bundle: walk the direct lists depth first, keeping the current path.
  std::vector<std::string> path;
  // Names whose whole subtree was walked without meeting a cycle. A dependency shared by several
  // bundles is then walked once, and meeting it again is not taken for a cycle.
  std::set<std::string> done;
  std::function<bool(const std::string&)> visit = [&](const std::string& name) {
    if (std::find(path.begin(), path.end(), name) != path.end()) {
      // The repeated name is added a second time so that the end of the path tells where the cycle
      // starts. With a -> b -> c -> b the path is a, b, c, b, and the message below starts at the
      // first b and reads "b -> c -> b".
      path.push_back(name);
      return false;
    }
    if (done.count(name)) return true;
    path.push_back(name);
    for (const std::string& next : manifest.GetDirectDependencies(name))
      if (!visit(engine::Lower(next))) return false;
    path.pop_back();
    done.insert(name);
    return true;
  };
  if (!visit(file)) {
    std::string cycle;
    auto start = std::find(path.begin(), path.end(), path.back());
    for (auto it = start; it != path.end(); ++it) cycle += (it == start ? "" : " -> ") + *it;
    return engine::Fail("the manifest's dependencies form a cycle: " + cycle);
  }

  std::vector<std::string> urls;
  for (const std::string& dependency : manifest.GetAllDependencies(file))
    urls.push_back(JoinUrl(directory, engine::Lower(dependency)));
  return urls;
}

engine::FrameTask<engine::Status> AssetBundleManager::LoadDependencies(std::string bundleUrl,
                                                                       std::string manifestUrl) {
  // The caller must have checked that the manifest is present: the index operator would insert a
  // null entry for an unknown URL, and the next line dereferences it.
  std::shared_ptr<engine::AssetBundleManifest> manifest = m_ManifestKV[manifestUrl];
  engine::Result<std::vector<std::string>> dependencies = CheckedDependencies(bundleUrl, *manifest);
  std::string failure = dependencies ? std::string() : dependencies.error();
  if (dependencies) {
    for (const std::string& url : *dependencies) {
      // Once "mainapp/comm.abx" is open it stands in for a "comm.abx" in any folder, so
      // "game/comm.abx" would not be opened beside it.
      if (SplitUrl(url).second == "comm.abx" && m_LoadedKV.count("mainapp/comm.abx")) continue;
      Info("AssetBundleManager>>> 加载依赖:" + url);
      // Checked in each round, not once up front, because other loads can open bundles during the
      // frame waits. Dependencies that are open or have no file cost no frame.
      if (m_LoadedKV.count(url)) continue;
      // A dependency that is missing or does not open is skipped: the bundle may still be usable
      // without it, and its other dependencies still load.
      std::string file = GetFileRealUrl(url);
      if (file.empty()) continue;
      if (BundlePtr bundle = OpenFile(file)) {
        m_LoadedKV[url] = bundle;
        Info("AssetBundleManager>>> 加载依赖成功:" + url);
      } else {
        Warning("AssetBundleManager>>> 加载失败:" + url);
      }
      // Files are read synchronously, so one frame passes after each attempt to spread the work.
      co_await engine::NextFrame();
    }
  }
  if (!failure.empty()) {
    // Answered in a later frame, like any load that waits for its dependencies, so that every caller
    // of this frame shares the one failure.
    co_await engine::NextFrame();
    co_return engine::Fail(failure);
  }
  co_return engine::Ok();
}

void AssetBundleManager::InvokeCallBack(const std::string& name, bool isSuccess, const BundlePtr& bundle) {
  // Take the waiters out first (the most recent first), so a callback that loads or disposes meets
  // a consistent list.
  std::vector<Bundles> answered;
  // Walking backwards by index means an erase shifts only entries already visited. Waiters added
  // as A, B, C are answered C, B, A.
  for (std::size_t i = m_LoadingAssets.size(); i-- > 0;) {
    if (m_LoadingAssets[i].name != name) continue;
    answered.push_back(std::move(m_LoadingAssets[i]));
    m_LoadingAssets.erase(m_LoadingAssets.begin() + static_cast<std::ptrdiff_t>(i));
  }
  for (Bundles& waiter : answered) {
    if (isSuccess && waiter.onSuccess) waiter.onSuccess(bundle);
    if (!isSuccess && waiter.onFailed) waiter.onFailed();
  }
}

void AssetBundleManager::DisposeAsset(const std::string& bundleUrl) {
  // Closes just this bundle; the dependencies opened for it stay in the map until they are
  // disposed themselves.
  std::string url = engine::Lower(bundleUrl);
  auto it = m_LoadedKV.find(url);
  if (it == m_LoadedKV.end()) return;
  // Callers share the pointer and may have unloaded the bundle already, hence the validity test.
  if (it->second && it->second->IsValid()) it->second->Unload(true);
  m_LoadedKV.erase(it);
  Info("AssetBundleManager>>> Dispose:" + url);
}

void AssetBundleManager::StopLoads() {
  // A stopped coroutine never reaches its closing ChangeCount(-1), so the slots it held are given
  // back here by zeroing the count.
  StopAllTasks();
  ++loadGeneration_;
  m_CurrentCount = 0;
}

void AssetBundleManager::DisposeAll() {
  StopLoads();
  for (auto& [url, bundle] : m_LoadedKV)
    if (bundle && bundle->IsValid()) bundle->Unload(true);
  // Waiters are dropped without either callback being run. Loaded manifests are kept, so later
  // loads need not read them again.
  m_LoadingAssets.clear();
  m_LoadedKV.clear();
}

void AssetBundleManager::DisposeAll(const std::vector<std::string>& excludes) {
  StopLoads();
  for (auto it = m_LoadedKV.begin(); it != m_LoadedKV.end();) {
    bool keep = std::any_of(excludes.begin(), excludes.end(), [&](const std::string& exclude) {
      // Matches anywhere in the URL: "mainapp/" keeps the whole folder. Stored URLs are lower
      // case, so an exclude with a capital letter keeps nothing, and a kept bundle's dependencies
      // are closed unless they match too.
      return it->first.find(exclude) != std::string::npos;
    });
    if (keep) {
      ++it;
      continue;
    }
    if (it->second && it->second->IsValid()) it->second->Unload(true);
    it = m_LoadedKV.erase(it);
  }
  m_LoadingAssets.clear();
}

}  // namespace sprout
