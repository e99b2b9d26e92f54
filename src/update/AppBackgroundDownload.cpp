/*
 * Works through a list of sub-apps with one task per sub-app. BGDDownloadSonApp drops any earlier
 * queue and starts the first entry that is not installed; BGDDownloadNextAppZip carries that entry
 * from the server probe to the written listing, and CheckStartNewDownload then looks for the next
 * one. The list, index, file type and extraction paths are shared by these steps and reset
 * together by BGDCancelDownload. A failed step goes through that same reset before OnBGDFail is
 * called.
 */
#include "update/AppBackgroundDownload.h"

#include <fmt/format.h>

#include <chrono>
#include <filesystem>

#include "BuildSettings.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/PersistentSingleton.h"
#include "engine/scene/SceneObject.h"
#include "resources/Util.h"
#include "config/AppConst.h"
#include "update/ContentStore.h"
#include "update/ServerProbe.h"
#include "update/StoreFiles.h"
#include "update/UrlBuilder.h"

namespace fs = std::filesystem;

namespace sprout {
namespace {

constexpr const char* kLog = "AppBackgroundDownload>> ";

engine::PersistentSingleton<AppBackgroundDownload> g_instance{"[AppBackgroundDownload]"};

bool IsFolder(const std::string& path) {
  // With the error_code overload a file system error counts as "not there" instead of throwing.
  std::error_code ec;
  return fs::is_directory(path, ec);
}
bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// For steps whose failure does not decide the outcome by itself: a good status is ignored, a
// failed one is logged.
void LogFailure(const engine::Status& status) {
  if (!status) engine::Log::Error(std::string(kLog) + status.error());
}

}  // namespace

AppBackgroundDownload* AppBackgroundDownload::Instance() { return g_instance.Instance(); }
bool AppBackgroundDownload::IsInited() { return g_instance.exists(); }

void AppBackgroundDownload::onCreate() { g_instance.Claim(this); }

void AppBackgroundDownload::onDestroy() {
  g_instance.Release(this);
  fetcher_.Cancel();
  if (auto r = std::exchange(_request, nullptr)) r->Dispose();
}

void AppBackgroundDownload::SetConfigUrl(const std::vector<ConfigUrls>& argconfig) {
  // One list fills both sets of servers, so BGDCheckURL finds the same candidates with DebugMode
  // on or off. The first entry is the current server until a probe picks another.
  _currRemote = RemoteConfig{argconfig, argconfig};
  _currUrls = argconfig.empty() ? ConfigUrls{} : argconfig.front();
}

std::string AppBackgroundDownload::GetResRootPath(int version) const {
  const engine::Application& app = engine::Engine::Require().application();
  return UrlBuilder::ResRootPath(app.platform == engine::RuntimePlatform::Android, AppConst::DebugMode,
                                 UrlBuilder::IsHuaweiIdentifier(app.identifier), version);
}

// The listing is required for any type; a folder is required only for the package bits that are
// set. With type 3 (Lua and bundle) the listing and the bundle folder must exist and the raw
// folder is not looked at. The Lua bit has no folder test of its own.
bool AppBackgroundDownload::BGDCheckSubAppInstalled(const std::string& app, int downloadFileType,
                                                    const std::string& fileExPathAB,
                                                    const std::string& fileExPathRaw) {
  const std::string P = ContentStore::PersistentRoot() + "/";
  if (!IsFile(P + ContentStore::ListingName(app))) return false;
  if ((downloadFileType & kBundlePackage) && !IsFolder(P + fileExPathAB + app)) return false;
  if ((downloadFileType & kRawPackage) && !IsFolder(P + fileExPathRaw + app)) return false;
  return true;
}

// Empty when no queue is set or the index is still -1, so callers can compare the result with a
// name without asking first whether a queue runs.
std::string AppBackgroundDownload::getNowDownloadingApp() const {
  if (!listed_ || _BGDNowDownloadIndex < 0 || _BGDNowDownloadIndex >= static_cast<int>(_BGDsubAppList.size()))
    return {};
  return _BGDsubAppList[_BGDNowDownloadIndex]._ProjectName;
}

void AppBackgroundDownload::BGDDownloadSonApp(std::vector<SubAppConfig> subAppList, int downloadFileType,
                                              std::string fileExPathAB, std::string fileExPathRaw) {
  // The reset must come before the new values are stored, since it clears the list, the index, the
  // file type and the paths.
  BGDCancelDownload();
  _BGDsubAppList = std::move(subAppList);
  listed_ = true;
  for (std::size_t i = 0; i < _BGDsubAppList.size(); ++i) {
    if (BGDCheckSubAppInstalled(_BGDsubAppList[i]._ProjectName, downloadFileType, fileExPathAB, fileExPathRaw))
      continue;
    _BGDNowDownloadIndex = static_cast<int>(i);
    _BGDdownloadFileType = downloadFileType;
    // Moving out of the parameters inside the loop works because the function returns in this same
    // pass; no later pass reads them.
    _BGDfileExPathAB = std::move(fileExPathAB);
    _BGDfileExPathRaw = std::move(fileExPathRaw);
    queueTask_ = StartTask(BGDDownloadNextAppZip());
    return;
  }
  // Everything is installed already: the reset makes getDownloadSubappList return null again, and
  // no callback is called.
  BGDCancelDownload();
  engine::Log::Info(std::string(kLog) + "nothing to download");
}

void AppBackgroundDownload::BGDCancelDownload() {
  // Stopping the queue task stops the tasks it is waiting on with it.
  queueTask_.Stop();
  // _currentSonApp is left alone here. BGDDownloadZip passes it by reference to failQueue, which
  // still needs the name after the reset.
  queueTask_ = {};
  _BGDsubAppList.clear();
  listed_ = false;
  _BGDNowDownloadIndex = -1;
  _BGDdownloadFileType = 0;
  _BGDfileExPathAB.clear();
  _BGDfileExPathRaw.clear();
  try {
    fetcher_.Cancel();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("_customReq error : ") + e.what());
  }
  try {
    // The member is emptied before the request is aborted, so nothing reached from Abort or
    // Dispose finds a request that is being torn down.
    if (auto r = std::exchange(_request, nullptr)) {
      r->Abort();
      r->Dispose();
    }
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("_request error : ") + e.what());
  }
}

// The queue is reset before the handler runs, so a handler that starts a new queue does not have
// it wiped on return.
void AppBackgroundDownload::failQueue(const std::string& app, bool sendEvent) {
  if (sendEvent) services_.sendEvent("download_fail", {{"food_id", app}});
  BGDCancelDownload();
  if (OnBGDFail) OnBGDFail(app);
}

// With three entries last is 2; after entry 0 the loop tests 1 and then 2. If an OnBGDComplete
// handler cancelled the queue, the list is empty and both last and the index are -1, so the first
// test ends it here.
void AppBackgroundDownload::CheckStartNewDownload() {
  const int last = static_cast<int>(_BGDsubAppList.size()) - 1;
  if (_BGDNowDownloadIndex >= last) {
    BGDCancelDownload();
    return;
  }
  for (int i = _BGDNowDownloadIndex + 1; i <= last; ++i) {
    if (BGDCheckSubAppInstalled(_BGDsubAppList[i]._ProjectName, _BGDdownloadFileType, _BGDfileExPathAB,
                                _BGDfileExPathRaw))
      continue;
    _BGDNowDownloadIndex = i;
    queueTask_ = StartTask(BGDDownloadNextAppZip());
    return;
  }
  BGDCancelDownload();
  engine::Log::Info(std::string(kLog) + "All Download, nothing to download");
}

engine::FrameTask<> AppBackgroundDownload::BGDDownloadNextAppZip() {
  if (!AppConst::UpdateMode) {
    // The wait puts the failure in a later frame, after BGDDownloadSonApp has stored the task
    // handle and returned.
    co_await engine::NextFrame();
    // Read before the reset, which clears the list the name comes from.
    const std::string due = getNowDownloadingApp();
    BGDCancelDownload();
    if (OnBGDFail) OnBGDFail(due);
    co_return;
  }
  _currentSonApp = _BGDsubAppList[_BGDNowDownloadIndex]._ProjectName;
  _currentVersion = _BGDsubAppList[_BGDNowDownloadIndex]._Version;
  // A local copy, because the list and the member can change while this task is suspended.
  const std::string app = _currentSonApp;
  if (app.empty()) co_return;
  // On false BGDCheckURL has already ended the queue and reported the failure.
  if (!co_await BGDCheckURL(app, _currentVersion)) co_return;

  const std::string dataPath = ContentStore::PersistentRoot() + "/";
  services_.sendEvent("download_start", {{"food_id", app}});
  const long long started = std::stoll(Util::GetTimeString());

  // The listing is judged first: a refused one downloads and installs nothing of the sub-app.
  const std::string url =
      UrlBuilder::ListingUrl(_currUrls, GetResRootPath(_currentVersion), app, UrlBuilder::StampNow());
  engine::Result<FileListing> listing = co_await fetcher_.FetchListing(app, url, build_settings::kMaxListingBytes);
  if (!listing) {
    failQueue(app, true);
    co_return;
  }

  struct Package {
    int bit;
    std::string file;
    std::string target;
  };
  const Package packages[] = {
      {kLuaPackage, ContentStore::SubAppLuaPackage(app), dataPath},
      {kBundlePackage, ContentStore::SubAppPackage(app), dataPath + _BGDfileExPathAB},
      {kRawPackage, ContentStore::SubAppRawPackage(app), dataPath + _BGDfileExPathRaw},
  };
  const int type = _BGDdownloadFileType;
  int total = 0;
  // Counts the requested packages so that the progress shares add up over those alone: type 5 (Lua
  // and raw) gives total 2, with Lua as step 1 and raw as step 2.
  for (const Package& p : packages) total += (type & p.bit) ? 1 : 0;
  int step = 0;
  for (const Package& p : packages) {
    if (!(type & p.bit)) continue;
    if (p.bit != kLuaPackage) co_await engine::NextFrame();
    ++step;
    if (!co_await BGDDownloadZip(p.file, dataPath + p.file, step, total)) co_return;
    // A download that reports no failure is not taken as proof; unpacking starts only if the file
    // is on disk.
    if (!FileExists(dataPath + p.file)) {
      engine::Log::Error(fmt::format("{}{} is missing after its download", kLog, p.file));
      failQueue(app, true);
      co_return;
    }
    // A package that does not unpack must not end with a listing that says the sub-app is there.
    if (engine::Status unpacked = co_await PackageFetcher::UnZip(dataPath + p.file, p.target); !unpacked) {
      LogFailure(unpacked);
      failQueue(app, true);
      co_return;
    }
  }

  // The listing marks the sub-app installed, so it is written only now that its files are in place.
  if (auto written = listing->WriteFile(dataPath + ContentStore::ListingName(app)); !written) {
    engine::Log::Error(std::string(kLog) + written.error());
    failQueue(app, true);
    co_return;
  }
  // From here on the sub-app counts as installed, so a package that cannot be deleted is logged
  // and does not fail the queue.
  LogFailure(RemoveStoreFile(dataPath + ContentStore::SubAppLuaPackage(app)));
  co_await engine::NextFrame();
  LogFailure(RemoveStoreFile(dataPath + ContentStore::SubAppPackage(app)));
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  LogFailure(RemoveStoreFile(dataPath + ContentStore::SubAppRawPackage(app)));
  co_await engine::NextFrame();

  // The difference is divided by 1000 and the remainder dropped: 12500 is reported as 12.
  const long long seconds = (std::stoll(Util::GetTimeString()) - started) / 1000;
  services_.sendEvent("download_completed", {{"food_id", app}, {"download_time", std::to_string(seconds)}});
  if (OnBGDProgress) OnBGDProgress(1);
  if (OnBGDComplete) OnBGDComplete(app);
  // Comes after the callbacks, which therefore run while the index still points at the finished
  // sub-app.
  CheckStartNewDownload();
}

engine::FrameTask<bool> AppBackgroundDownload::BGDCheckURL(std::string app, int version) {
  const int used = app == ContentStore::kMainApp ? AppConst::wrapVersion() : version;
  const std::string root = GetResRootPath(used);
  ServerProbe::ReadDeviceServers(services_, _currRemote);
  std::vector<ConfigUrls> servers = AppConst::DebugMode ? _currRemote.test_urls : _currRemote.urls;
  // root and app are captured by value, since the probe outlives this statement across
  // suspensions.
  std::function<std::string(const ConfigUrls&)> probeUrl = [root, app](const ConfigUrls& server) {
    return UrlBuilder::ListingProbeUrl(server, root, app);
  };
  // Handing over &_request lets BGDCancelDownload abort a probe that is still waiting for a
  // server.
  std::optional<ConfigUrls> answered =
      co_await ServerProbe::FirstAnswering(std::move(servers), std::move(probeUrl), &_request);
  if (!answered) {
    failQueue(app, false);
    co_return false;
  }
  // Must be set before the listing address is built, as ListingUrl starts from the current server.
  _currUrls = *answered;
  const std::string text = "Download From:" + _currUrls.url;
  engine::Log::Info(text);
  if (AppConst::DebugMode) services_.makeToast(text);
  co_return true;
}

engine::FrameTask<bool> AppBackgroundDownload::BGDDownloadZip(std::string fileUrl, std::string localUrl, int step,
                                                              int total) {
  // Named members, not a structured binding: lambdas cannot capture those on every compiler here.
  const std::pair<float, float> share = PackageFetcher::ProgressShare(step, total);
  const float start = share.first, width = share.second;
  // Maps the progress of one package into its share of the sub-app: with start 0.5 and width 0.5,
  // a package at 0.5 is reported as 0.75.
  std::function<void(float)> progress = [this, start, width](float f) {
    if (OnBGDProgress) OnBGDProgress(start + width * f);
  };
  bool failed = false;
  // DownLoad returns no result, so failure comes back through this flag. The reference holds
  // because failed lives in this coroutine's frame until the awaited download ends.
  std::function<void()> fail = [&failed] { failed = true; };
  co_await fetcher_.DownLoad(std::move(fileUrl), std::move(localUrl), std::move(progress), nullptr, std::move(fail),
                             true, false);
  if (failed) {
    failQueue(_currentSonApp, false);
    co_return false;
  }
  // Reports the end of the share, so the bar reaches it even if the last progress call came
  // earlier.
  if (OnBGDProgress) OnBGDProgress(start + width);
  co_await engine::NextFrame();
  co_return true;
}

}  // namespace sprout
