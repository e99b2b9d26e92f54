/*
 * Installs, queues and removes sub-apps as whole packages. DownloadSonApp either takes over the
 * outcome of a background download already fetching that sub-app, or cancels the running work and
 * starts packageTask, which downloads, checks the listing, unpacks, and writes the listing after
 * the files. That order matters because a sub-app counts as installed when both its folder and its
 * listing exist. _currentSonApp and _currentVersion describe the foreground job, and DeleteApp
 * reads the first to know whether to cancel it.
 */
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

// ---- sub-apps ----

bool AppUpdateAndDownloader::IsAppIsInstalled(const std::string& app) {
  return ContentStore::IsSubAppInstalled(app);
}

// A version of zero or less stands for the wrap version, so callers may pass 0 when they have
// none.
void AppUpdateAndDownloader::DownloadSonApp(const std::string& sonAppName, int version) {
  if (version <= 0) version = AppConst::wrapVersion();
  AppBackgroundDownload* background = AppBackgroundDownload::IsInited() ? AppBackgroundDownload::Instance() : nullptr;
  // The empty name is ruled out first, so it cannot match a queue that reports an empty name
  // itself.
  if (background && !sonAppName.empty() && background->getNowDownloadingApp() == sonAppName) {
    attachToBackground(*background, sonAppName, version);
    return;
  }
  // Both cancellations come before the new job's fields and task: CancelDownload stops all tasks
  // of this object and would take the new one with it.
  if (background) background->BGDCancelDownload();
  CancelDownload();
  _currentSonApp = sonAppName;
  _currentVersion = version;
  StartTask(packageTask(sonAppName, version));
}

// The background queue is fetching this very sub-app: its outcome is the foreground job's. The
// handlers answer only for this sub-app, though they stay on the queue's later ones.
void AppUpdateAndDownloader::attachToBackground(AppBackgroundDownload& background, const std::string& app,
                                               int version) {
  // The callbacks can run long after this call, so they hold a handle they test instead of a bare
  // this. The flag is shared by all three: the first outcome for this sub-app lowers it, and later
  // calls do nothing.
  engine::Handle<AppUpdateAndDownloader> self(this);
  auto attached = std::make_shared<bool>(true);
  // Progress comes without a sub-app name, so the flag is the only filter here; the two outcome
  // handlers also compare the name.
  background.OnBGDProgress = [self, attached](float p) {
    if (*attached && self) self->callProgress(p);
  };
  background.OnBGDComplete = [self, attached, app](std::string done) {
    if (!*attached || !self || done != app) return;
    *attached = false;
    self->callProgress(1);
    self->callComplete(app);
  };
  background.OnBGDFail = [self, attached, app, version](std::string failed) {
    if (!*attached || !self || failed != app) return;
    *attached = false;
    // Finish in the foreground; the queue is over already.
    self->CancelDownload();
    // The fields are filled again after CancelDownload, as in DownloadSonApp, so that DeleteApp
    // can recognise the job that now runs in the foreground.
    self->_currentSonApp = app;
    self->_currentVersion = version;
    self->StartTask(self->packageTask(app, version));
  };
}

// The name is taken by value because the task outlives the call that started it. From the download
// on, a failed step sends download_fail, calls callFail once and ends the task; failed clean-up is
// only logged.
engine::FrameTask<> AppUpdateAndDownloader::packageTask(std::string app, int version) {
  if (!AppConst::UpdateMode) {
    co_await engine::EndOfFrame();
    callFail(app);
    co_return;
  }
  if (app.empty()) co_return;
  if (!co_await CheckURL()) co_return;
  const std::string dataPath = store() + "/";
  std::map<std::string, std::string> params = analyticsParams(app);
  const long long started = std::stoll(Util::GetTimeString());
  services().sendEvent("download_start", params);
  co_await engine::EndOfFrame();

  const std::string package = ContentStore::SubAppPackage(app);
  // The outcome of DownloadZip is read from the disk: if no package file is there afterwards, the
  // download failed.
  co_await DownloadZip(package, dataPath + package, 2, 2, true);
  if (!FileExists(dataPath + package)) {
    services().sendEvent("download_fail", params);
    callFail(app);
    co_return;
  }
  // A reinstall that fails half-way must not leave the old listing vouching for new files.
  logFailure(RemoveStoreFile(dataPath + ContentStore::ListingName(app)));
  // The listing is judged before anything of the package is unpacked: a refused one installs nothing.
  const std::string url = UrlBuilder::ListingUrl(_currUrls, GetResRootPath(version), app, UrlBuilder::StampNow());
  engine::Result<FileListing> listing = co_await fetcher_.FetchListing(app, url, listingLimit());
  if (!listing) {
    // A refused listing takes the downloaded package with it, so nothing of this attempt waits in
    // the store to be unpacked.
    logFailure(RemoveStoreFile(dataPath + package));
    services().sendEvent("download_fail", params);
    callFail(app);
    co_return;
  }
  // Unpacking writes straight into the store. If it stops half-way, the old listing has been
  // removed and the new one is not yet written, so the partial folder does not pass for an
  // installed sub-app.
  if (engine::Status unpacked = co_await UnZip(dataPath + package, dataPath); !unpacked) {
    logFailure(unpacked);
    services().sendEvent("download_fail", params);
    callFail(app);
    co_return;
  }
  // Written only once the files are in place, since this is the step that makes the sub-app count
  // as installed.
  engine::Status written = listing->WriteFile(dataPath + ContentStore::ListingName(app));
  if (!written) {
    logFailure(written);
    services().sendEvent("download_fail", params);
    callFail(app);
    co_return;
  }
  // From here on the sub-app is installed, so a package that cannot be removed is logged and the
  // job still completes. For "foo" the three removed are foolua.zip, foo.zip and fooraw.zip.
  logFailure(RemoveStoreFile(dataPath + ContentStore::SubAppLuaPackage(app)));
  co_await engine::EndOfFrame();
  logFailure(RemoveStoreFile(dataPath + package));
  co_await engine::EndOfFrame();
  co_await engine::EndOfFrame();
  logFailure(RemoveStoreFile(dataPath + ContentStore::SubAppRawPackage(app)));
  co_await engine::EndOfFrame();
  co_await engine::EndOfFrame();
  // Whole seconds, with the remainder dropped: a difference of 12500 is reported as 12.
  const long long seconds = (std::stoll(Util::GetTimeString()) - started) / 1000;
  services().sendEvent("download_completed", {{"food_id", app}, {"download_time", std::to_string(seconds)}});
  callProgress(1);
  callComplete(app);
}

void AppUpdateAndDownloader::DeleteApp(std::string app) {
  app = engine::Lower(app);
  // An empty name must be refused because the folder removed below would then be the store root
  // itself.
  if (app.empty() || app == MAINAPP) {
    engine::Log::Error(std::string(kLog) + "DeleteApp refused: " + engine::QuoteForLog(app));
    return;
  }
  // A download of the same sub-app would write its files back after the removal.
  if (AppBackgroundDownload::IsInited() && AppBackgroundDownload::Instance()->getNowDownloadingApp() == app)
    AppBackgroundDownload::Instance()->BGDCancelDownload();
  if (_currentSonApp == app) CancelDownload();
  const std::string P = store() + "/";
  // Each removal stands alone: a failure is logged and the next is still tried. For "foo" the
  // folders are foo and fooraw.
  logFailure(RemoveStoreFolder(P + app));
  logFailure(RemoveStoreFolder(P + ContentStore::SubAppRawFolder(app)));
  logFailure(RemoveStoreFile(P + ContentStore::SubAppLuaPackage(app)));
  logFailure(RemoveStoreFile(P + ContentStore::SubAppPackage(app)));
  logFailure(RemoveStoreFile(P + ContentStore::SubAppRawPackage(app)));
  // The listing goes too, so a built-in sub-app is installed again from the package at next start.
  logFailure(RemoveStoreFile(P + ContentStore::ListingName(app)));
}

void AppUpdateAndDownloader::DownloadAFile(const std::string& app, const std::string& fileUrl,
                                           const std::string& localUrl, std::function<void(float)> onProgress,
                                           std::function<void()> onComplete, std::function<void()> onFail,
                                           bool isZip) {
  // The path needs at least one "/": "a/b" splits into two parts and goes on, while "b" or an
  // empty path gives one part and returns without calling onComplete or onFail.
  if (split(fileUrl, '/').size() < 2) return;
  _currentSonApp = app;
  // fileUrl is a path under the resource root of the current version, as the listing names files.
  StartTask(_DownLoad(fileUrl, localUrl, std::move(onProgress), std::move(onComplete), std::move(onFail), isZip,
                      true));
}

void AppUpdateAndDownloader::BGDDownloadSonApp(const std::vector<std::string>& names,
                                               const std::vector<std::string>& versions, int downloadFileType,
                                               const std::string& fileExPathAB, const std::string& fileExPathRaw) {
  AppBackgroundDownload* background = AppBackgroundDownload::Instance();
  const std::vector<SubAppConfig>* running = background->getDownloadSubappList();
  const std::vector<SubAppConfig> none;
  const std::vector<SubAppConfig>& current = running ? *running : none;
  // Only names and their order are compared, not versions. A running list of a, b matches a, b but
  // not b, a, and a match leaves the queue undisturbed.
  bool same = current.size() == names.size();
  for (std::size_t i = 0; same && i < names.size(); ++i) same = current[i]._ProjectName == names[i];
  // Without a running list, an empty request also compares as the same; testing the pointer lets
  // it through to the queue.
  if (same && running) return;
  std::vector<SubAppConfig> list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Stays 0 when the version is missing, is not a number or does not fit an int. The text is
    // trimmed because from_chars does not skip leading blanks: " 12" gives 12, "abc" gives 0.
    int version = 0;
    if (i < versions.size()) {
      std::string_view text = engine::TrimWhitespace(versions[i]);
      std::from_chars(text.data(), text.data() + text.size(), version);
    }
    engine::Log::Warning(fmt::format("{}{} version {}", kLog, names[i], version));
    list.push_back({names[i], version});
  }
  background->BGDDownloadSonApp(std::move(list), downloadFileType, fileExPathAB, fileExPathRaw);
}

void AppUpdateAndDownloader::BGDCancelDownload() { AppBackgroundDownload::Instance()->BGDCancelDownload(); }

}  // namespace sprout
