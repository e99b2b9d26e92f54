/*
 * Installs the packaged content into the store, updates applications file by file from a server,
 * and downloads or removes whole sub-apps. An update runs from UpdateGame through updateTask,
 * which compares the server's listing with the store, to a file group whose callbacks end in
 * finishFileGroup or failFileGroup. DownloadSonApp installs one whole package through packageTask,
 * or follows the background queue if that is already fetching the sub-app. These jobs share
 * _currentSonApp, _currentVersion, _currUrls and _request, so UpdateGame and packageTask's
 * starters call CancelDownload before setting them. jobGeneration_ lets late file callbacks notice
 * that their job is over.
 */
#include "update/AppUpdateAndDownloader.h"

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

namespace {

constexpr const char* kLog = "AppUpdateAndDownload>> ";
// initGameTask installs these in this order, and the array's size is the total in its progress
// reports.
const std::array<const char*, 3> kMainPackages = {ContentStore::kLuaPackage, ContentStore::kMainAppPackage,
                                                  ContentStore::kMainAppRawPackage};

engine::PersistentSingleton<AppUpdateAndDownloader> g_instance{"[AppUpdateAndDownloader]"};

engine::Application& application() { return engine::Engine::Require().application(); }
std::string store() { return ContentStore::PersistentRoot(); }
std::string packageFolder() { return ContentStore::PackageFolder(); }
std::string packageUrl(const std::string& name) {
  return application().paths().packageFolderUrl() + "/" + name;
}

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one empty part. The
// result therefore has at least one element, which initSubAppTask relies on when it divides by the
// count.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
    parts.emplace_back(text.substr(start, at - start));
  parts.emplace_back(text.substr(start));
  return parts;
}

// A failed step after which the job goes on, as the installation does: said at error level.
void logFailure(const engine::Status& status) {
  if (!status) engine::Log::Error(std::string(kLog) + status.error());
}

}  // namespace

// One file-by-file update, shared by the update task and the file group's callbacks.
struct AppUpdateAndDownloader::UpdateJob {
  std::string app;
  FileListing serverListing;
  std::vector<ListedFile> queue;  // to download
  std::vector<ListedFile> ready;  // pending copies left by an earlier job that already match the listing
  // Counts the calls of the file group's progress handler and is reported as the number of files
  // done.
  int arrived = 0;
};

// ---- singleton ----

AppUpdateAndDownloader* AppUpdateAndDownloader::Instance() { return g_instance.Instance(); }

AppUpdateAndDownloader* AppUpdateAndDownloader::Instance(UpdaterServices services) {
  // An existing instance is given the new services through SetServices, which also rebuilds the
  // server list; otherwise the instance is created with them.
  if (auto* existing = g_instance.get()) {
    existing->SetServices(std::move(services));
    return existing;
  }
  return g_instance.Instance(std::move(services));
}

bool AppUpdateAndDownloader::IsInited() { return g_instance.exists(); }

void AppUpdateAndDownloader::onCreate() {
  // An instance that does not get the claim stops here and touches neither the store nor the
  // servers.
  if (!g_instance.Claim(this)) return;
  _currentVersion = 1;
  // Recovery runs before the servers are set up, so the store is settled before any job can start.
  recoverStore();
  useBuiltInServers();
}

void AppUpdateAndDownloader::onDestroy() {
  g_instance.Release(this);
  // File group callbacks that still hold the old generation get a null object from now on.
  ++jobGeneration_;
  fetcher_.Cancel();
  if (_request) _request->Dispose();
}

void AppUpdateAndDownloader::useBuiltInServers() {
  // Endpoints given through UseEndpoints win over those of the build settings.
  std::vector<ConfigUrls> builtIn =
      ServerList::BuiltIn(services_.isInCN(), endpoints_ ? *endpoints_ : ServerList::FromBuildSettings());
  _currRemote = RemoteConfig{builtIn, builtIn};
  // Needs at least one built-in server. Until a probe answers, the first one is current, so a
  // change of services or endpoints also drops the server picked by the last probe.
  _currUrls = builtIn.front();
  // The background downloader gets the same services and servers, so the two do not drift apart
  // when either changes.
  AppBackgroundDownload* background = AppBackgroundDownload::Instance();
  background->setServices(services_);
  background->SetConfigUrl(builtIn);
}

void AppUpdateAndDownloader::SetServices(UpdaterServices services) {
  // The services are replaced first because useBuiltInServers asks them isInCN.
  services_ = std::move(services);
  useBuiltInServers();
}

void AppUpdateAndDownloader::UseEndpoints(std::optional<ServerList::Endpoints> endpoints) {
  // An empty optional goes back to the endpoints of the build settings.
  endpoints_ = std::move(endpoints);
  useBuiltInServers();
}

// The member can lower the ceiling but not raise it: 0 or a negative value means the ceiling
// itself, and a larger value is cut down to it.
std::int64_t AppUpdateAndDownloader::listedFileLimit() const {
  const std::int64_t ceiling = build_settings::kMaxListedFileBytes;
  return listedFileLimit_ > 0 ? std::min(listedFileLimit_, ceiling) : ceiling;
}

// Follows the same rule as listedFileLimit, and bounds the listing in both updateTask and
// packageTask.
std::int64_t AppUpdateAndDownloader::listingLimit() const {
  const std::int64_t ceiling = build_settings::kMaxListingBytes;
  return listingLimit_ > 0 ? std::min(listingLimit_, ceiling) : ceiling;
}

// An update that a killed run left half-installed is finished or undone before anything reads
// the store.
void AppUpdateAndDownloader::recoverStore() {
  // Without paths there is no store folder in which to look for an interrupted update.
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

// ---- packaged content ----

void AppUpdateAndDownloader::InitGame() { StartTask(initGameTask()); }

void AppUpdateAndDownloader::InitSubApp() { StartTask(initSubAppTask()); }

engine::FrameTask<> AppUpdateAndDownloader::initGameTask() {
  installOutcome_ = {};
  const std::string P = store();
  // Both conditions are needed: the listing shows that an installation reached its end, and the
  // stored version shows it was this build's content. When resVersion changes, the packaged
  // content is installed again.
  if (FileExists(ContentStore::StorePath(ContentStore::kMainAppListing)) &&
      AppConst::resVersion() == ContentStore::InstalledMiniVersion()) {
    installOutcome_.kind = InstallOutcome::Kind::AlreadyInstalled;
    installEnded.Raise(installOutcome_);
    callComplete(MAINAPP);
    co_return;
  }
  auto reader = std::make_shared<engine::WebRequest>(packageUrl(ContentStore::kMainAppListing));
  co_await reader->Send();
  if (reader->isNetworkError() || reader->isHttpError()) {
    installOutcome_ = {InstallOutcome::Kind::Failed,
                       fmt::format("the packaged {} cannot be read: {}", ContentStore::kMainAppListing,
                                   engine::QuoteForLog(reader->error()))};
    engine::Log::Warning(std::string(kLog) + installOutcome_.error);
    co_return;
  }
  // The text is held back until the packages are unpacked, because its presence in the store is
  // half of the test at the top.
  const std::string listing = reader->text();
  // Errors are collected and the loop goes on, so the outcome names each package that did not
  // unpack, separated by "; ".
  std::string failed;
  for (std::size_t i = 0; i < kMainPackages.size(); ++i) {
    const char* name = kMainPackages[i];
    const std::string target = ContentStore::StorePath(name);
    // CopyFile writes nothing when the source is missing; without this removal a package left by
    // an earlier run could be unpacked in its place.
    logFailure(RemoveStoreFile(target));
    co_await copyPackage(name, target);
    // Reported after the copy and before unpacking: the first of three packages gives 1 of 3 and a
    // fraction of about 0.33.
    reportProgress(UpdaterProgress::Stage::Installing, static_cast<int>(i) + 1,
                   static_cast<int>(kMainPackages.size()), name,
                   static_cast<float>(i + 1) / static_cast<float>(kMainPackages.size()));
    co_await engine::EndOfFrame();
    if (engine::Status unpacked = co_await UnZip(target, P); !unpacked)
      failed += (failed.empty() ? "" : "; ") + unpacked.error();
    co_await engine::EndOfFrame();
    logFailure(RemoveStoreFile(target));
    co_await engine::EndOfFrame();
  }
  reader->Dispose();
  if (!failed.empty()) {
    // Not marked installed: the next start installs the packaged content again.
    installOutcome_ = {InstallOutcome::Kind::Failed, failed};
    engine::Log::Error(std::string(kLog) + "the packaged content is not installed: " + failed);
  } else if (auto written = WriteStoreFile(ContentStore::StorePath(ContentStore::kMainAppListing), listing);
             !written) {
    installOutcome_ = {InstallOutcome::Kind::Failed, written.error()};
    logFailure(written);
  } else if (auto marked = ContentStore::SetInstalledMiniVersion(AppConst::resVersion()); !marked) {
    // Marked installed only now: an interrupted installation runs again in full.
    installOutcome_ = {InstallOutcome::Kind::Failed, marked.error()};
    logFailure(marked);
  } else {
    installOutcome_.kind = InstallOutcome::Kind::Installed;
  }
  application().launchMark.Raise("install-wait");
  co_await engine::WaitSeconds(0.1);
  application().launchMark.Raise("install-waited");
  // OnComplete also follows a package that did not unpack or a listing that could not be written.
  // Success has to be read from installOutcome_, which is set before the event is raised.
  installEnded.Raise(installOutcome_);
  callComplete(MAINAPP);
}

engine::FrameTask<> AppUpdateAndDownloader::initSubAppTask() {
  const std::string P = store();
  const bool android = application().platform == engine::RuntimePlatform::Android;
  const std::vector<std::string> names =
      split(android ? AppConst::getAndroidLocalPro() : AppConst::getIosLocalPro(), ',');
  // At least 1 even for an empty setting, because split returns one empty part.
  const float n = static_cast<float>(names.size());
  co_await engine::EndOfFrame();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& N = names[i];
    // An empty entry (no built-in sub-apps leaves one) installs nothing: not even its listing is asked for.
    if (N.empty() || FileExists(ContentStore::StorePath(ContentStore::ListingName(N)))) continue;
    // The name becomes part of paths in the store, so it is checked before any path or address is
    // built from it.
    if (auto safe = SafeStorePath::Check(N); !safe) {
      engine::Log::Error(fmt::format("{}built-in sub-app name refused ({}): {}", kLog, safe.error(),
                                     engine::QuoteForLog(N)));
      continue;
    }
    auto reader = std::make_shared<engine::WebRequest>(packageUrl(ContentStore::ListingName(N)));
    co_await reader->Send();
    // No readable listing in the package means there is nothing to install for this name; the
    // others still get their turn.
    if (reader->isNetworkError() || reader->isHttpError()) continue;
    const std::array<std::string, 3> packages = {
        ContentStore::SubAppLuaPackage(N), ContentStore::SubAppPackage(N), ContentStore::SubAppRawPackage(N)};
    for (std::size_t j = 0; j < packages.size(); ++j) {
      const std::string target = ContentStore::StorePath(packages[j]);
      logFailure(RemoveStoreFile(target));
      co_await copyPackage(packages[j], target);
      co_await engine::EndOfFrame();
      // A package that was not copied is passed over without an error here, whereas initGameTask
      // tries to unpack each of its packages.
      if (FileExists(target)) {
        logFailure(co_await UnZip(target, P));
        co_await engine::EndOfFrame();
        logFailure(RemoveStoreFile(target));
        co_await engine::EndOfFrame();
      }
      // Each name owns 1/n of the bar and each package a third of that: with two names, the first
      // package of the second gives 1/2 + 1/6, about 0.67. Names that are skipped report nothing.
      callProgress(static_cast<float>(i) / n + static_cast<float>(j + 1) / 3.0f / n);
    }
    logFailure(WriteStoreFile(ContentStore::StorePath(ContentStore::ListingName(N)), reader->text()));
    reader->Dispose();
  }
  application().launchMark.Raise("subapps-wait");
  co_await engine::WaitSeconds(0.1);
  application().launchMark.Raise("subapps-waited");
  // One completion stands for the whole list, under this fixed name instead of a sub-app's.
  callComplete("AllSubApp");
}

engine::FrameTask<> AppUpdateAndDownloader::copyPackage(std::string name, std::string storePath) {
  const engine::RuntimePlatform platform = application().platform;
  // On Android the packaged content is reached through a URL and a web request; the other
  // platforms use plain file paths.
  if (platform == engine::RuntimePlatform::Android) {
    co_await CopyFile(packageUrl(name), storePath);
    co_return;
  }
  if (platform == engine::RuntimePlatform::IPhone) {
    // The encoded form is preferred when it is there; otherwise the plain package is copied by the
    // last line.
    const std::string encoded = packageFolder() + "/" + name + Obfuscator::encoded_file_suffix();
    if (FileExists(encoded)) {
      engine::Log::Info("####CopyEncodedFile: " + encoded);
      // The encoded copy keeps its suffix in the store, so it does not take the name of the plain
      // package that decoding produces.
      co_await CopyFile(encoded, storePath + Obfuscator::encoded_file_suffix());
      // Leaves the plain package at storePath.
      logFailure(Obfuscator::DecodeFiles(name));
      co_return;
    }
  }
  co_await CopyFile(packageFolder() + "/" + name, storePath);
}

// Returns no result: failures are logged or passed over, so a caller that needs the file has to
// check that the target exists.
engine::FrameTask<> AppUpdateAndDownloader::CopyFile(std::string srcFile, std::string desFile) {
  engine::Log::Info("CopyFile: " + srcFile);
  std::error_code ec;
  // An error here is not examined, since the write or copy that follows fails as well if the
  // folder is missing.
  fs::create_directories(fs::path(desFile).parent_path(), ec);
  if (application().platform == engine::RuntimePlatform::Android) {
    auto reader = std::make_shared<engine::WebRequest>(srcFile);
    co_await reader->Send();
    // An empty body is treated like a failed read, so no zero-length file appears in the store.
    if (reader->isDone() && !reader->isNetworkError() && !reader->isHttpError() && !reader->bytes().empty()) {
      const auto& bytes = reader->bytes();
      logFailure(
          WriteStoreFile(desFile, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
    co_await engine::NextFrame();
    // Gives up this task's hold on the file's bytes before the last wait instead of keeping them
    // until the coroutine ends.
    reader.reset();
    co_await engine::EndOfFrame();
    co_return;
  }
  if (FileExists(srcFile)) {
    fs::copy_file(srcFile, desFile, fs::copy_options::overwrite_existing, ec);
    if (ec)
      engine::Log::Error(
          fmt::format("{}cannot copy {}: {}", kLog, engine::QuoteForLog(srcFile), ec.message()));
  }
  co_await engine::EndOfFrame();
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
  // The slash setting belongs to the current server, so the same path can be encoded differently
  // after another server has answered.
  return UrlBuilder::EncodeURL(url, _currUrls.slash);
}

void AppUpdateAndDownloader::ToastServer() {
  const std::string text = "Download From:" + _currUrls.url;
  engine::Log::Info(text);
  if (AppConst::DebugMode) services().makeToast(text);
}

engine::FrameTask<bool> AppUpdateAndDownloader::CheckURL() {
  // Copied before the first suspension, as another call may change the member while the probe
  // waits.
  const std::string app = _currentSonApp;
  const int version = app == MAINAPP ? AppConst::wrapVersion() : _currentVersion;
  const std::string root = GetResRootPath(version);
  ServerProbe::ReadDeviceServers(services(), _currRemote);
  // Named, not temporaries in the co_await: this compiler mishandles those across the suspension.
  std::vector<ConfigUrls> servers = AppConst::DebugMode ? _currRemote.test_urls : _currRemote.urls;
  // Also records each address in WebURL as it is built, so after the probe WebURL holds the last
  // one asked for.
  std::function<std::string(const ConfigUrls&)> probeUrl = [this, root, app](const ConfigUrls& server) {
    return WebURL = UrlBuilder::ProbeUrl(server, root, app);
  };
  // The probe works through _request, so CancelDownload can abort it while it waits.
  std::optional<ConfigUrls> answered =
      co_await ServerProbe::FirstAnswering(std::move(servers), std::move(probeUrl), &_request);
  if (answered) {
    // From here the listing, file and package addresses and the analytics parameters use the
    // server that answered.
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

// ---- file-by-file update ----

void AppUpdateAndDownloader::UpdateGame(const std::string& app, int version) {
  // Zero or a negative version stands for the version of the installed wrapper.
  if (version <= 0) version = AppConst::wrapVersion();
  // Cancelling first means that the members set below belong to the new job alone and no earlier
  // task can still act on them.
  CancelDownload();
  _currentVersion = version;
  _currentSonApp = app;
  updateOutcome_ = {};
  StartTask(updateTask(app));
}

void AppUpdateAndDownloader::CancelDownload() {
  // Raised before anything is torn down, so a file group callback set off by the teardown already
  // finds its job out of date.
  ++jobGeneration_;
  StopAllTasks();
  fetcher_.Cancel();
  // The member is emptied first, so a call that comes back here during Abort or Dispose does not
  // handle the request twice.
  if (auto request = std::exchange(_request, nullptr)) {
    request->Abort();
    request->Dispose();
  }
  // Asking IsInited first avoids creating the file downloader only to destroy it.
  if (DownloadSingleFiles::IsInited()) {
    DownloadSingleFiles* files = DownloadSingleFiles::Instance();
    files->DisposeAll();
    engine::Destroy(files->sceneObject());
  }
}

// A failed update calls OnFail and then OnComplete, so a caller waiting for completion is released
// in either case. Pass logged as true when the step that failed has already written the error to
// the log.
void AppUpdateAndDownloader::failJob(const std::string& app, const std::string& error, bool logged) {
  if (!logged) engine::Log::Error(std::string(kLog) + "更新失败: " + error);
  endUpdate(UpdateOutcome::Kind::Failed, error);
  callFail(app);
  callComplete(app);
}

void AppUpdateAndDownloader::endUpdate(UpdateOutcome::Kind kind, std::string error) {
  updateOutcome_.kind = kind;
  updateOutcome_.error = std::move(error);
  // The outcome is stored before the event goes out, so a listener that reads the member sees the
  // same values as the argument.
  updateEnded.Raise(updateOutcome_);
}

std::map<std::string, std::string> AppUpdateAndDownloader::analyticsParams(const std::string& app) const {
  // Takes the server current at the time of the call, so it belongs after CheckURL.
  return {{"food_id", app}, {"download_from", _currUrls.url}};
}

engine::FrameTask<> AppUpdateAndDownloader::updateTask(std::string app) {
  // With updates switched off the job counts as complete, not failed; the wait keeps the callbacks
  // out of the caller's own call to UpdateGame.
  if (!AppConst::UpdateMode) {
    co_await engine::EndOfFrame();
    endUpdate(UpdateOutcome::Kind::Skipped);
    callComplete(app);
    co_return;
  }
  // CheckURL has already set the outcome and called OnFail when no server answers.
  if (!co_await CheckURL()) co_return;

  const std::string P = store();
  const std::string listingName = ContentStore::ListingName(app);
  auto job = std::make_shared<UpdateJob>();
  job->app = app;

  // Only membership matters: a file listed locally is compared by its digest.
  auto installed = FileListing::ReadFile(ContentStore::StorePath(listingName));
  // A local listing that is missing or cannot be read stands as an empty one and does not stop the
  // update.
  const FileListing oldListing = installed ? std::move(*installed) : FileListing{};

  const std::string root = GetResRootPath(_currentVersion);
  WebURL = UrlBuilder::ListingUrl(_currUrls, root, app, UrlBuilder::StampNow());
  // Keeps this job's address for the messages below, whatever WebURL is set to during the waits.
  const std::string listingUrl = WebURL;
  engine::Log::Info("Download..." + listingUrl);
  auto request = std::make_shared<engine::WebRequest>(listingUrl);
  // Bounds the size of the answer while it arrives, instead of measuring it after it has been
  // taken into memory.
  auto buffer = BoundedDownloadBuffer::On(*request, static_cast<std::uint64_t>(listingLimit()));
  _request = request;
  co_await request->Send();
  // Anything but 200 is refused, other success codes included, because the listing must be the
  // complete answer to this request.
  if (request->isNetworkError() || request->responseCode() != 200) {
    const std::string failure = buffer->tooLarge() ? buffer->TooLargeError(listingUrl) : RequestFailure(*request);
    request->Dispose();
    // Cleared only if it is still this request; a newer one stored during the wait must stay
    // reachable for CancelDownload.
    if (_request == request) _request.reset();
    engine::Log::Error(std::string(kLog) + "更新失败:" + listingUrl);
    failJob(app, "the listing request failed: " + failure, false);
    co_return;
  }
  // Copied out before Dispose, after which the request is no longer read.
  std::string text = request->text();
  request->Dispose();
  if (_request == request) _request.reset();

  // Taken whole or not at all: signed, when the build has a listing key, and every line an entry.
  engine::Result<FileListing> accepted = co_await fetcher_.AcceptListing(app, std::move(text));
  if (!accepted) {
    // Passed as already logged, unlike the other failures in this task.
    failJob(app, accepted.error(), true);
    co_return;
  }
  job->serverListing = std::move(*accepted);

  // Sorts the files into the states handled below, using the installed listing, the store on disk
  // and the digest function of the services.
  auto files = job->serverListing.CompareWithStore(oldListing, P, services().md5file);
  if (!files) {
    failJob(app, files.error(), false);
    co_return;
  }
  for (ListedFile& file : *files) {
    // The listing of the application being updated moves with the files; it cannot be one.
    if (file.relative == listingName) {
      failJob(app, "path of the host's own files refused: " + engine::QuoteForLog(file.relative), false);
      co_return;
    }
    switch (file.state) {
      case ListedFile::State::Current:
        break;
      // An earlier job already downloaded this one and it matches, so it skips the download and
      // goes straight to the transaction.
      case ListedFile::State::PendingReady:
        job->ready.push_back(std::move(file));
        break;
      case ListedFile::State::PendingStale:
        // The file-group downloader never writes over an existing file.
        logFailure(RemoveStoreFile(file.pendingPath));
        job->queue.push_back(std::move(file));
        break;
      case ListedFile::State::Changed:
        job->queue.push_back(std::move(file));
        break;
    }
  }

  // A sub-app with more than kMaxSingleFiles to download is cheaper to name as one package;
  // exactly that number still goes file by file. Ready copies are not counted, and the main
  // application is updated file by file whatever the number.
  if (app != MAINAPP && job->queue.size() > kMaxSingleFiles) {
    endUpdate(UpdateOutcome::Kind::WholePackage);
    // Starts a new job, which cancels this one, so nothing may follow but the return.
    installAsPackage(app, _currentVersion);
    co_return;
  }
  // The listing can change while no file needs a download, for instance when an entry is dropped.
  // Without this test such a listing would not reach the store.
  const bool listingDiffers = oldListing.ToText() != job->serverListing.ToText();
  if (job->queue.empty() && job->ready.empty() && !listingDiffers) {
    endUpdate(UpdateOutcome::Kind::NoUpdate);
    // OnNoUpdate is called in place of OnComplete, so a caller has to handle both.
    callNoUpdate();
    co_return;
  }
  if (job->queue.empty()) {
    // Nothing to download, but pending copies or the listing itself to install.
    finishFileGroup(job);
    co_return;
  }
  services().sendEvent("update_start", analyticsParams(app));
  std::reverse(job->queue.begin(), job->queue.end());
  // This task ends here; the callbacks of the group keep the job alive through their shared
  // pointer.
  startFileGroup(job);
}

void AppUpdateAndDownloader::startFileGroup(std::shared_ptr<UpdateJob> job) {
  DownloadSingleFiles::AssetGroup group;
  const std::string root = GetResRootPath(_currentVersion);
  for (const ListedFile& file : job->queue) {
    // Files are downloaded to their pending path, not over the installed file, so the running
    // content stays whole until finishFileGroup installs the set.
    auto asset = std::make_shared<DownloadSingleFiles::Asset>(
        UrlBuilder::ListedFileUrl(_currUrls, root, file.entry.path, file.entry.md5), file.pendingPath);
    // Each download carries the digest and size limit it is held to, taken from the accepted
    // listing and the local limit.
    asset->expectedMd5 = file.entry.md5;
    asset->maxBytes = listedFileLimit();
    group.push_back(std::move(asset));
  }
  // If this job starts at generation 5 and CancelDownload raises it to 6, a late callback compares
  // 5 with 6 and gets null. The handle covers the other case, in which the object itself is gone.
  const std::uint64_t generation = jobGeneration_;
  engine::Handle<AppUpdateAndDownloader> self(this);
  auto current = [self, generation]() -> AppUpdateAndDownloader* {
    AppUpdateAndDownloader* me = self.get();
    return me && me->jobGeneration_ == generation ? me : nullptr;
  };
  DownloadSingleFiles::Instance()->LoadGroup(
      group,
      [current, job](const DownloadSingleFiles::AssetGroup&) {
        if (auto* me = current()) me->finishFileGroup(job);
      },
      [current, job](const DownloadSingleFiles::AssetGroup& assets) {
        auto* me = current();
        if (!me) return;
        // When several files failed, the last one with a message is reported; the fixed text
        // covers a failure without one.
        std::string failure;
        for (const auto& asset : assets)
          if (!asset->failure.empty()) failure = asset->failure;
        // The outcome must be set here, because failFileGroup calls the handlers but does not
        // touch updateOutcome_.
        me->endUpdate(UpdateOutcome::Kind::Failed, failure.empty() ? "a listed file failed" : failure);
        me->failFileGroup(job);
      },
      [current, job](const DownloadSingleFiles::AssetGroup& assets, float p) {
        auto* me = current();
        if (!me) return;
        ++job->arrived;
        me->callProgress(p);
        me->reportProgress(UpdaterProgress::Stage::Updating, job->arrived, static_cast<int>(assets.size()),
                           {}, p);
      });
}

// Reached from the file group when the downloads are done, or directly from updateTask when
// nothing had to be downloaded.
void AppUpdateAndDownloader::finishFileGroup(const std::shared_ptr<UpdateJob>& job) {
  const std::string& app = job->app;
  if (!job->queue.empty()) services().sendEvent("update_completed", analyticsParams(app));
  // Downloaded files and ready copies go into one transaction, since the new listing names both.
  std::vector<std::string> relative;
  for (const auto* list : {&job->queue, &job->ready})
    for (const ListedFile& file : *list) relative.push_back(file.relative);
  UpdateTransaction transaction(store());
  // The listing changes together with the files it names, or not at all.
  engine::Status installed =
      transaction.Install(relative, ContentStore::ListingName(app), job->serverListing);
  // Counted before the lists are cleared and before endUpdate hands the outcome on: three
  // downloaded files and two ready copies give 3 and 2, and a failed installation gives 0 and 0.
  updateOutcome_.downloaded = installed ? static_cast<int>(job->queue.size()) : 0;
  updateOutcome_.fromPending = installed ? static_cast<int>(job->ready.size()) : 0;
  job->queue.clear();
  job->ready.clear();
  if (!installed) {
    failJob(app, installed.error(), false);
    return;
  }
  endUpdate(UpdateOutcome::Kind::Updated);
  if (OnComplete) engine::Log::Info("OnComplete " + app);
  callComplete(app);
}

void AppUpdateAndDownloader::failFileGroup(const std::shared_ptr<UpdateJob>& job) {
  // The caller has stored the outcome by now; this part drops the work, sends the event and calls
  // OnFail and then OnComplete, in the same order as failJob.
  job->queue.clear();
  job->ready.clear();
  if (DownloadSingleFiles::IsInited()) DownloadSingleFiles::Instance()->DisposeAll();
  services().sendEvent("update_fail", analyticsParams(job->app));
  callFail(job->app);
  callComplete(job->app);
}

void AppUpdateAndDownloader::installAsPackage(const std::string& app, int version) {
  engine::Log::Info(fmt::format("{}{} (version {}) needs more than {} files: installing its package", kLog, app,
                                version, kMaxSingleFiles));
  DownloadSonApp(app, version);
}

// ---- sub-apps ----

bool AppUpdateAndDownloader::IsAppIsInstalled(const std::string& app) {
  return ContentStore::IsSubAppInstalled(app);
}

// If the background queue is on this sub-app now, the call attaches to it. Otherwise the whole
// background queue is cancelled, later entries included, and the sub-app is fetched in the
// foreground.
void AppUpdateAndDownloader::DownloadSonApp(const std::string& sonAppName, int version) {
  if (version <= 0) version = AppConst::wrapVersion();
  AppBackgroundDownload* background = AppBackgroundDownload::IsInited() ? AppBackgroundDownload::Instance() : nullptr;
  // An idle queue reports an empty name, so an empty sonAppName has to be kept out or it would
  // match a queue that is doing nothing.
  if (background && !sonAppName.empty() && background->getNowDownloadingApp() == sonAppName) {
    attachToBackground(*background, sonAppName, version);
    return;
  }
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
  engine::Handle<AppUpdateAndDownloader> self(this);
  // Shared by the three handlers, so the first outcome for this sub-app silences them together.
  // Progress of the queue's next sub-app is then no longer passed on as if it were this one's.
  auto attached = std::make_shared<bool>(true);
  // These assignments replace whatever handlers the background downloader had.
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
    // Set after CancelDownload, as at the start of a foreground job, because the new task reads
    // them in CheckURL.
    self->_currentSonApp = app;
    self->_currentVersion = version;
    self->StartTask(self->packageTask(app, version));
  };
}

engine::FrameTask<> AppUpdateAndDownloader::packageTask(std::string app, int version) {
  if (!AppConst::UpdateMode) {
    co_await engine::EndOfFrame();
    callFail(app);
    co_return;
  }
  if (app.empty()) co_return;
  if (!co_await CheckURL()) co_return;
  const std::string dataPath = store() + "/";
  // Built once the server is known and reused for the failure events, so they name the server the
  // download started from.
  std::map<std::string, std::string> params = analyticsParams(app);
  const long long started = std::stoll(Util::GetTimeString());
  services().sendEvent("download_start", params);
  co_await engine::EndOfFrame();

  const std::string package = ContentStore::SubAppPackage(app);
  // DownloadZip returns no result; whether there is a package to go on with is read from the disk
  // below.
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
    // With its listing refused the package is of no use, so it does not stay in the store.
    logFailure(RemoveStoreFile(dataPath + package));
    services().sendEvent("download_fail", params);
    callFail(app);
    co_return;
  }
  if (engine::Status unpacked = co_await UnZip(dataPath + package, dataPath); !unpacked) {
    logFailure(unpacked);
    services().sendEvent("download_fail", params);
    callFail(app);
    co_return;
  }
  // The old listing was removed earlier and the new one is written after unpacking, so a run
  // killed in between leaves no listing for a half-unpacked sub-app.
  engine::Status written = listing->WriteFile(dataPath + ContentStore::ListingName(app));
  if (!written) {
    logFailure(written);
    services().sendEvent("download_fail", params);
    callFail(app);
    co_return;
  }
  // This job downloads just the one package; the removals of the Lua and raw packages clear copies
  // that came from elsewhere.
  logFailure(RemoveStoreFile(dataPath + ContentStore::SubAppLuaPackage(app)));
  co_await engine::EndOfFrame();
  logFailure(RemoveStoreFile(dataPath + package));
  co_await engine::EndOfFrame();
  co_await engine::EndOfFrame();
  logFailure(RemoveStoreFile(dataPath + ContentStore::SubAppRawPackage(app)));
  co_await engine::EndOfFrame();
  co_await engine::EndOfFrame();
  // Whole seconds, rounded down: a difference of 2999 is reported as 2.
  const long long seconds = (std::stoll(Util::GetTimeString()) - started) / 1000;
  services().sendEvent("download_completed", {{"food_id", app}, {"download_time", std::to_string(seconds)}});
  callProgress(1);
  callComplete(app);
}

void AppUpdateAndDownloader::DeleteApp(std::string app) {
  app = engine::Lower(app);
  // An empty name would make the folder path below the store folder itself, and the main
  // application must stay; both are refused before anything is cancelled or removed.
  if (app.empty() || app == MAINAPP) {
    engine::Log::Error(std::string(kLog) + "DeleteApp refused: " + engine::QuoteForLog(app));
    return;
  }
  // A download of the same sub-app would write its files back after the removal.
  if (AppBackgroundDownload::IsInited() && AppBackgroundDownload::Instance()->getNowDownloadingApp() == app)
    AppBackgroundDownload::Instance()->BGDCancelDownload();
  // A foreground job for another application is left running.
  if (_currentSonApp == app) CancelDownload();
  const std::string P = store() + "/";
  // The removals do not depend on one another: one that fails is logged and the rest are still
  // tried.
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
  // A path without a slash has a single part and is dropped without any callback: "x.zip" is
  // refused, "abc/x.zip" goes on.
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
  // Two queues are the same when their names match in order; versions, file type and paths are not
  // compared. A request for a, b while a, b is queued changes nothing, but b, a restarts the
  // queue.
  bool same = current.size() == names.size();
  for (std::size_t i = 0; same && i < names.size(); ++i) same = current[i]._ProjectName == names[i];
  // The second condition matters for an empty request with no queue: the sizes match, yet there is
  // nothing running to keep.
  if (same && running) return;
  std::vector<SubAppConfig> list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Stays 0 when the version is absent or does not start with a number, since from_chars leaves
    // the value alone on failure. "12abc" gives 12.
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
  // Fits the package's own progress into its share: with start 0.5 and width 0.5, 0.4 becomes 0.7.
  auto progress = [this, start, width](float p) { callProgress(start + width * p); };
  // With must false a failed download is not reported to OnFail, and the caller has to look for
  // the file itself.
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
