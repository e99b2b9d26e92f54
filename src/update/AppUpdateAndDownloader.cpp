#include "update/AppUpdateAndDownloader.h"
#include "update/AppUpdateAndDownloaderParts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>

#include "BuildSettings.h"
#include "engine/Engine.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/PersistentSingleton.h"
#include "engine/scene/SceneObject.h"
#include "config/AppConst.h"
#include "resources/Util.h"
#include "update/AppBackgroundDownload.h"
#include "update/BoundedDownloadBuffer.h"
#include "update/ContentStore.h"
#include "update/DownloadSingleFiles.h"
#include "update/FileListing.h"
#include "update/ListingSignature.h"
#include "update/Obfuscator.h"
#include "update/SafeStorePath.h"
#include "update/StoreFiles.h"
#include "update/ServerList.h"
#include "update/ServerProbe.h"
#include "update/UpdateTransaction.h"
#include "update/UrlBuilder.h"

namespace fs = std::filesystem;

namespace sprout {

using namespace updater;

namespace {

engine::PersistentSingleton<AppUpdateAndDownloader> g_instance{"[AppUpdateAndDownloader]"};

}  // namespace

// ---- singleton ----

AppUpdateAndDownloader* AppUpdateAndDownloader::Instance() { return g_instance.Instance(); }

AppUpdateAndDownloader* AppUpdateAndDownloader::Instance(UpdaterServices services) {
  if (auto* existing = g_instance.get()) {
    existing->SetServices(std::move(services));
    return existing;
  }
  return g_instance.Instance(std::move(services));
}

bool AppUpdateAndDownloader::IsInited() { return g_instance.exists(); }

void AppUpdateAndDownloader::onCreate() {
  if (!g_instance.Claim(this)) return;
  _currentVersion = 1;
  recoverStore();
  useBuiltInServers();
}

void AppUpdateAndDownloader::onDestroy() {
  g_instance.Release(this);
  ++jobGeneration_;
  fetcher_.Cancel();
  if (_request) _request->Dispose();
}

void AppUpdateAndDownloader::useBuiltInServers() {
  std::vector<ConfigUrls> builtIn =
      ServerList::BuiltIn(services_.isInCN(), endpoints_ ? *endpoints_ : ServerList::FromBuildSettings());
  _currRemote = RemoteConfig{builtIn, builtIn};
  _currUrls = builtIn.front();
  AppBackgroundDownload* background = AppBackgroundDownload::Instance();
  background->setServices(services_);
  background->SetConfigUrl(builtIn);
}

void AppUpdateAndDownloader::SetServices(UpdaterServices services) {
  services_ = std::move(services);
  useBuiltInServers();
}

void AppUpdateAndDownloader::UseEndpoints(std::optional<ServerList::Endpoints> endpoints) {
  endpoints_ = std::move(endpoints);
  useBuiltInServers();
}

std::int64_t AppUpdateAndDownloader::listedFileLimit() const {
  const std::int64_t ceiling = build_settings::kMaxListedFileBytes;
  return listedFileLimit_ > 0 ? std::min(listedFileLimit_, ceiling) : ceiling;
}

std::int64_t AppUpdateAndDownloader::listingLimit() const {
  const std::int64_t ceiling = build_settings::kMaxListingBytes;
  return listingLimit_ > 0 ? std::min(listingLimit_, ceiling) : ceiling;
}

// An update that a killed run left half-installed is finished or undone before anything reads
// the store.
void AppUpdateAndDownloader::recoverStore() {
  if (!application().paths().isSet()) return;
  UpdateTransaction transaction(store());
  if (auto recovered = transaction.Recover(); !recovered)
    engine::Log::Error(std::string(kLog) + "the interrupted update cannot be resolved: " + recovered.error());
}

// ---- callbacks: copied before the call, since a handler may reassign or clear them ----

void AppUpdateAndDownloader::callProgress(float p) {
  if (auto f = OnProgress) f(p);
}
void AppUpdateAndDownloader::callComplete(const std::string& app) {
  if (auto f = OnComplete) f(app);
}
void AppUpdateAndDownloader::callFail(const std::string& app) {
  if (auto f = OnFail) f(app);
}
void AppUpdateAndDownloader::callNoUpdate() {
  if (auto f = OnNoUpdate) f();
}

void AppUpdateAndDownloader::reportProgress(UpdaterProgress::Stage stage, int done, int total,
                                            std::string item, float fraction) {
  if (auto f = OnProgressEvent) f(UpdaterProgress{stage, done, total, std::move(item), fraction});
}

// ---- servers ----

std::string AppUpdateAndDownloader::GetResRootPath(int version) const {
  return UrlBuilder::ResRootPath(application().platform == engine::RuntimePlatform::Android,
                                 AppConst::DebugMode, IsHuawei(), version);
}

bool AppUpdateAndDownloader::IsHuawei() const {
  return UrlBuilder::IsHuaweiIdentifier(application().identifier);
}

std::string AppUpdateAndDownloader::EncodeURL(const std::string& url) const {
  return UrlBuilder::EncodeURL(url, _currUrls.slash);
}

void AppUpdateAndDownloader::ToastServer() {
  const std::string text = "Download From:" + _currUrls.url;
  engine::Log::Info(text);
  if (AppConst::DebugMode) services().makeToast(text);
}

engine::FrameTask<bool> AppUpdateAndDownloader::CheckURL() {
  const std::string app = _currentSonApp;
  const int version = app == MAINAPP ? AppConst::wrapVersion() : _currentVersion;
  const std::string root = GetResRootPath(version);
  ServerProbe::ReadDeviceServers(services(), _currRemote);
  // Named, not temporaries in the co_await: this compiler mishandles those across the suspension.
  std::vector<ConfigUrls> servers = AppConst::DebugMode ? _currRemote.test_urls : _currRemote.urls;
  std::function<std::string(const ConfigUrls&)> probeUrl = [this, root, app](const ConfigUrls& server) {
    return WebURL = UrlBuilder::ProbeUrl(server, root, app);
  };
  std::optional<ConfigUrls> answered =
      co_await ServerProbe::FirstAnswering(std::move(servers), std::move(probeUrl), &_request);
  if (answered) {
    _currUrls = *answered;
    ToastServer();
    co_return true;
  }
  // Ends the job that ran the check too; this task runs on to its end.
  CancelDownload();
  endUpdate(UpdateOutcome::Kind::NoServer, "no content server answered the check");
  callFail(app);
  co_return false;
}

// ---- whole files and packages ----

engine::FrameTask<> AppUpdateAndDownloader::_DownLoad(std::string fileUrl, std::string localUrl,
                                                      std::function<void(float)> loadProgress,
                                                      std::function<void()> loadComplete,
                                                      std::function<void()> loadFail, bool isZip,
                                                      bool autoMoveFile) {
  return fetcher_.DownLoad(std::move(fileUrl), std::move(localUrl), std::move(loadProgress), std::move(loadComplete),
                           std::move(loadFail), isZip, autoMoveFile);
}

engine::FrameTask<engine::Status> AppUpdateAndDownloader::CheckZipFileMeta(std::string zipUrl,
                                                                           std::string fileUrl) {
  return fetcher_.CheckZipFileMeta(std::move(zipUrl), std::move(fileUrl));
}

engine::FrameTask<> AppUpdateAndDownloader::DownloadZip(std::string fileUrl, std::string localUrl, int step,
                                                        int total, bool must) {
  // Named members, not a structured binding: lambdas cannot capture those on every compiler here.
  const std::pair<float, float> share = PackageFetcher::ProgressShare(step, total);
  const float start = share.first, width = share.second;
  auto progress = [this, start, width](float p) { callProgress(start + width * p); };
  auto fail = [this, must] {
    if (must) callFail(_currentSonApp);
  };
  co_await _DownLoad(fileUrl, localUrl, progress, nullptr, fail, true, false);
  callProgress(start + width);
  co_await engine::EndOfFrame();
}

engine::FrameTask<engine::Status> AppUpdateAndDownloader::UnZip(std::string localfile, std::string dataPath) {
  return PackageFetcher::UnZip(std::move(localfile), std::move(dataPath));
}

}  // namespace sprout
