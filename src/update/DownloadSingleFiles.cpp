/*
 * Downloads queued files to local paths, a few at a time, and reports the outcome per file and per
 * group. LoadGroup ties each asset's callbacks to a shared countdown and queues the assets.
 * onUpdate clears finished items and groups, then moves one asset from the queue to a new Item,
 * whose coroutine fetches and checks it; the asset's callback then feeds the countdown. _currItems
 * holds the occupied slots, and _groups is the lasting owner of the countdowns, so clearing it
 * silences the group handlers.
 */
#include "update/DownloadSingleFiles.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/PersistentSingleton.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace sprout {

namespace {

engine::PersistentSingleton<DownloadSingleFiles> g_instance{"[DownloadManager]"};

bool fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

// Countdown for one LoadGroup call. A file lowers remaining whether it arrived or failed, so the
// group can finish after its last file even when an earlier one failed.
struct DownloadSingleFiles::Group {
  AssetGroup assets;
  GroupHandler onLoaded;
  GroupHandler onLoadFailed;
  GroupProgress onProgress;
  std::size_t remaining = 0;
  bool failed = false;

  bool finished() const { return remaining == 0; }

  void Succeeded() {
    if (remaining == 0) return;
    --remaining;
    // Failed files count as done here too. In a group of four, the first arrival leaves 3 and
    // reports 1 - 3/4 = 0.25; a failure and then another arrival leave 1 and report 0.75.
    if (onProgress)
      onProgress(assets, 1.0f - static_cast<float>(remaining) / static_cast<float>(assets.size()));
    // A group with a failed file has not loaded, even if the others arrive.
    if (remaining == 0 && !failed && onLoaded) onLoaded(assets);
  }

  void Failed() {
    if (remaining == 0) return;
    --remaining;
    if (failed) return;
    // Set before the handler runs, so onLoadFailed is called once, at the first failure and
    // without waiting for the rest; later failures only count down.
    failed = true;
    if (onLoadFailed) onLoadFailed(assets);
  }
};

// ---- Item ----

void DownloadSingleFiles::Item::Load(AssetPtr asset) {
  _asset = asset;
  StartTask(Download(std::move(asset)));
}

void DownloadSingleFiles::Item::Stop() {
  StopAllTasks();
  if (_downloader) _downloader->Dispose();
  // A download cut short leaves nothing at the local path.
  if (_downloader && _asset && !_isComplete) {
    std::error_code ec;
    std::filesystem::remove(_asset->LocalFile(), ec);
  }
  // With these cleared, the second Stop that onDestroy makes after StopLoadAsset deletes nothing,
  // though a new item may by then be writing to the same path.
  _downloader.reset();
  _asset.reset();
}

engine::FrameTask<> DownloadSingleFiles::Item::Download(AssetPtr asset) {
  const std::string local = asset->LocalFile();
  engine::Log::Info("DownloadSingleFiles>> start load:" + local);
  _isComplete = false;
  // An existing file is left as it is and counts as arrived.
  if (!fileExists(local)) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(local).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    _downloader = std::make_unique<SingleStreamingWebRequest>(
        asset->WebUrl(), local, 0,
        SingleStreamingWebRequest::Options{asset->maxBytes, !asset->expectedMd5.empty()});
    co_await *_downloader;
    _downloader->Dispose();
    // The failure is copied, and the digest compared, before the reset below frees the request
    // that holds both.
    std::string failure = _downloader->failure();
    if (failure.empty() && !asset->expectedMd5.empty() &&
        !engine::EqualsIgnoreAsciiCase(_downloader->md5(), asset->expectedMd5))
      failure = fmt::format("{}: MD5 {} is not the expected {}", engine::QuoteForLog(asset->WebUrl()),
                            _downloader->md5(), engine::QuoteForLog(asset->expectedMd5));
    _downloader.reset();
    if (!failure.empty()) {
      std::filesystem::remove(local, ec);
      // Filled in before onError so that the handler can read the reason. _isComplete stays false,
      // which is why onUpdate does not clear the item.
      asset->failure = failure;
      engine::Log::Error("DownloadSingleFiles>> error:" + local);
      engine::Log::Error("DownloadSingleFiles>> " + failure);
      if (asset->onError) asset->onError();
      co_return;
    }
  }
  _isComplete = true;
  if (asset->onComplete) asset->onComplete(asset);
  engine::Log::Info("DownloadSingleFiles>> success:" + local);
}

// ---- DownloadSingleFiles ----

DownloadSingleFiles* DownloadSingleFiles::Instance() { return g_instance.Instance(); }

bool DownloadSingleFiles::IsInited() { return g_instance.exists(); }

void DownloadSingleFiles::onCreate() {
  if (!g_instance.Claim(this)) return;
  // onUpdate starts nothing once the item count has reached this limit, so 0 would stall the
  // queue; it becomes 1 here, and 25 becomes 10.
  maxLoadingCount = std::clamp(maxLoadingCount, 1, 10);
}

void DownloadSingleFiles::onDestroy() {
  g_instance.Release(this);
}

void DownloadSingleFiles::onUpdate() {
  // Slots are freed before the limit is tested, so a finished file makes room for a new one in the
  // same frame.
  std::erase_if(_currItems, [](const engine::Handle<Item>& handle) {
    Item* item = handle.get();
    if (!item) return true;
    if (!item->isComplete()) return false;
    engine::DestroyImmediate(item->sceneObject());
    return true;
  });
  std::erase_if(_groups, [](const std::shared_ptr<Group>& g) { return g->finished(); });
  if (static_cast<int>(_currItems.size()) >= maxLoadingCount || _allAssets.empty()) return;
  AssetPtr next = std::move(_allAssets.front());
  _allAssets.pop_front();
  auto* object = engine::SceneObject::Create("Item");
  object->transform()->SetParent(transform(), false);
  auto* item = object->AddComponent<Item>();
  _currItems.emplace_back(item);
  item->Load(std::move(next));
}

void DownloadSingleFiles::LoadGroup(const AssetGroup& assetGroup, GroupHandler onLoaded,
                                    GroupHandler onLoadFailed, GroupProgress onProgress) {
  auto group = std::make_shared<Group>();
  group->assets = assetGroup;
  group->onLoaded = std::move(onLoaded);
  group->onLoadFailed = std::move(onLoadFailed);
  group->onProgress = std::move(onProgress);
  group->remaining = assetGroup.size();
  if (assetGroup.empty()) {
    // Nothing to wait for: without this the caller would wait forever.
    if (group->onLoaded) group->onLoaded(group->assets);
    return;
  }
  _groups.push_back(group);
  // The handlers below replace those already on the asset. A strong pointer in them would close a
  // cycle from group to asset to handler; the locked copy keeps the group alive while its handler
  // runs, even if that handler calls DisposeAll.
  std::weak_ptr<Group> weak = group;
  for (const auto& asset : assetGroup) {
    asset->onComplete = [weak](const AssetPtr&) {
      if (auto g = weak.lock()) g->Succeeded();
    };
    asset->onError = [weak] {
      if (auto g = weak.lock()) g->Failed();
    };
    LoadAsset(asset);
  }
}

void DownloadSingleFiles::LoadAsset(AssetPtr asset) {
  if (asset) _allAssets.push_back(std::move(asset));
}

void DownloadSingleFiles::StopLoadAsset(const AssetPtr& asset) {
  std::erase_if(_currItems, [&](const engine::Handle<Item>& handle) {
    Item* item = handle.get();
    if (!item || item->asset() != asset) return false;
    item->Stop();
    // Deferred: the item may be the one whose callback asked for this.
    engine::Destroy(item->sceneObject());
    return true;
  });
  std::erase(_allAssets, asset);
}

void DownloadSingleFiles::DisposeAll() {
  StopAllTasks();
  _allAssets.clear();
  // _currItems is left alone: onUpdate drops entries whose handle no longer yields an item.
  _groups.clear();
  for (engine::Transform* child : transform()->children()) {
    engine::SceneObject* object = child->sceneObject();
    // Stopped now so that no callback of theirs runs later in this frame.
    if (auto* item = object->GetComponent<Item>()) item->Stop();
    engine::Destroy(object);
  }
}

}  // namespace sprout
