#include "update/AppUpdateAndDownloader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/Engine.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/SceneObject.h"
#include "shell/AppConst.h"
#include "update/DownloadSingleFiles.h"
#include "update/ListingSignature.h"
#include "update/Loom.h"
#include "update/Obfuscator.h"
#include "update/SafeStorePath.h"
#include "update/ServerList.h"
#include "update/UpdaterServices.h"
#include "update/UrlBuilder.h"
#include "update/ZipUtility.h"

namespace fs = std::filesystem;

namespace sprout {

namespace {

constexpr const char* kLog = "AppUpdateAndDownload>> ";
const std::array<const char*, 3> kMainPackages = {"lua.zip", "mainapp.zip", "mainappraw.zip"};

engine::Handle<AppUpdateAndDownloader> g_instance;

engine::Application& application() { return engine::Engine::Require().application(); }
std::string store() { return application().paths().persistentDataPath(); }
std::string packageFolder() { return application().paths().packageFolder(); }
std::string packageUrl(const std::string& name) {
  return application().paths().packageFolderUrl() + "/" + name;
}
UpdaterServices& services() { return UpdaterServices::Current(); }

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

void removeFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

std::string trim(std::string_view s) { return std::string(engine::TrimWhitespace(s)); }

std::string trimEnd(std::string_view s) {
  std::size_t last = s.find_last_not_of(" \t\r\n\v\f");
  return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
    parts.emplace_back(text.substr(start, at - start));
  parts.emplace_back(text.substr(start));
  return parts;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool writeFile(const std::string& path, std::string_view data) {
  std::string error;
  if (engine::WriteFileAtomically(path, data, &error)) return true;
  engine::Log::Error(fmt::format("{}cannot write {}: {}", kLog, path, error));
  return false;
}

// Moves a pending copy over its installed file; rename replaces the target in one step.
bool moveIntoPlace(const std::string& pending, const std::string& target) {
  std::error_code ec;
  fs::rename(pending, target, ec);
  if (!ec) return true;
  engine::Log::Error(fmt::format("{}cannot move {} into place: {}", kLog, pending, ec.message()));
  return false;
}

}  // namespace

// One file-by-file update, shared by the update task and the file group's callbacks.
struct AppUpdateAndDownloader::UpdateJob {
  struct File {
    std::string url;
    std::string pendingPath;
    std::string md5;
  };
  std::string app;
  std::string listingPath;
  std::vector<std::string> serverLines;
  std::vector<File> queue;  // to download
  std::vector<File> ready;  // pending copies left by an earlier job that already match the listing
};

// ---- singleton ----

AppUpdateAndDownloader* AppUpdateAndDownloader::Instance() {
  if (auto* existing = g_instance.get()) return existing;
  engine::SceneObject::Create("[AppUpdateAndDownloader]")->AddComponent<AppUpdateAndDownloader>();
  return g_instance.get();
}

bool AppUpdateAndDownloader::IsInited() { return g_instance.get() != nullptr; }

void AppUpdateAndDownloader::onCreate() {
  if (auto* existing = g_instance.get(); existing && existing != this) {
    engine::Destroy(sceneObject());
    return;
  }
  g_instance = this;
  sceneObject()->setName("[AppUpdateAndDownloader]");
  engine::KeepAcrossScenes(sceneObject());
  _currentVersion = 1;
  std::vector<ConfigUrls> builtIn = ServerList::BuiltIn(services().isInCN());
  _currRemote = RemoteConfig{builtIn, builtIn};
  _currUrls = builtIn.front();
}

void AppUpdateAndDownloader::onDestroy() {
  if (g_instance.get() == this) g_instance = nullptr;
  ++jobGeneration_;
  if (_customReq) _customReq->Dispose();
  if (_request) _request->Dispose();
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

// ---- packaged content ----

void AppUpdateAndDownloader::InitGame() { StartTask(initGameTask()); }

void AppUpdateAndDownloader::InitSubApp() { StartTask(initSubAppTask()); }

engine::FrameTask<> AppUpdateAndDownloader::initGameTask() {
  const std::string P = store();
  engine::Preferences& prefs = application().preferences();
  if (exists(P + "/mainapp.txt") && AppConst::resVersion() == prefs.GetInt("MiniVersion", 0)) {
    callComplete(MAINAPP);
    co_return;
  }
  auto reader = std::make_shared<engine::WebRequest>(packageUrl("mainapp.txt"));
  co_await reader->Send();
  if (reader->isNetworkError() || reader->isHttpError()) {
    engine::Log::Warning(fmt::format("{}packaged mainapp.txt cannot be read: {}", kLog, reader->error()));
    co_return;
  }
  const std::string listing = reader->text();
  for (const char* name : kMainPackages) {
    const std::string target = P + "/" + name;
    removeFile(target);
    co_await copyPackage(name, target);
    co_await engine::EndOfFrame();
    co_await UnZip(target, P);
    co_await engine::EndOfFrame();
    removeFile(target);
    co_await engine::EndOfFrame();
  }
  // Marked installed only now: an interrupted installation runs again in full.
  prefs.SetInt("MiniVersion", AppConst::resVersion());
  prefs.Save();
  writeFile(P + "/mainapp.txt", listing);
  reader->Dispose();
  co_await engine::WaitSeconds(0.1);
  callComplete(MAINAPP);
}

engine::FrameTask<> AppUpdateAndDownloader::initSubAppTask() {
  const std::string P = store();
  const bool android = application().platform == engine::RuntimePlatform::Android;
  const std::vector<std::string> names =
      split(android ? AppConst::getAndroidLocalPro() : AppConst::getIosLocalPro(), ',');
  const float n = static_cast<float>(names.size());
  co_await engine::EndOfFrame();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& N = names[i];
    if (exists(P + "/" + N + ".txt")) continue;
    std::string reason;
    if (!N.empty() && !SafeStorePath::Check(N, &reason)) {
      engine::Log::Error(fmt::format("{}built-in sub-app name refused ({}): {}", kLog, reason, N));
      continue;
    }
    auto reader = std::make_shared<engine::WebRequest>(packageUrl(N + ".txt"));
    co_await reader->Send();
    if (N.empty() || reader->isNetworkError() || reader->isHttpError()) continue;
    const std::array<std::string, 3> packages = {N + "lua.zip", N + ".zip", N + "raw.zip"};
    for (std::size_t j = 0; j < packages.size(); ++j) {
      const std::string target = P + "/" + packages[j];
      removeFile(target);
      co_await copyPackage(packages[j], target);
      co_await engine::EndOfFrame();
      if (exists(target)) {
        co_await UnZip(target, P);
        co_await engine::EndOfFrame();
        removeFile(target);
        co_await engine::EndOfFrame();
      }
      callProgress(static_cast<float>(i) / n + static_cast<float>(j + 1) / 3.0f / n);
    }
    writeFile(P + "/" + N + ".txt", reader->text());
    reader->Dispose();
  }
  co_await engine::WaitSeconds(0.1);
  callComplete("AllSubApp");
}

engine::FrameTask<> AppUpdateAndDownloader::copyPackage(std::string name, std::string storePath) {
  const engine::RuntimePlatform platform = application().platform;
  if (platform == engine::RuntimePlatform::Android) {
    co_await CopyFile(packageUrl(name), storePath);
    co_return;
  }
  if (platform == engine::RuntimePlatform::IPhone) {
    const std::string encoded = packageFolder() + "/" + name + Obfuscator::encoded_file_suffix();
    if (exists(encoded)) {
      engine::Log::Info("####CopyEncodedFile: " + encoded);
      co_await CopyFile(encoded, storePath + Obfuscator::encoded_file_suffix());
      // Leaves the plain package at storePath.
      Obfuscator::DecodeFiles(name);
      co_return;
    }
  }
  co_await CopyFile(packageFolder() + "/" + name, storePath);
}

engine::FrameTask<> AppUpdateAndDownloader::CopyFile(std::string srcFile, std::string desFile) {
  engine::Log::Info("CopyFile: " + srcFile);
  std::error_code ec;
  fs::create_directories(fs::path(desFile).parent_path(), ec);
  if (application().platform == engine::RuntimePlatform::Android) {
    auto reader = std::make_shared<engine::WebRequest>(srcFile);
    co_await reader->Send();
    if (reader->isDone() && !reader->isNetworkError() && !reader->isHttpError() && !reader->bytes().empty()) {
      const auto& bytes = reader->bytes();
      writeFile(desFile, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    co_await engine::NextFrame();
    reader.reset();
    co_await engine::EndOfFrame();
    co_return;
  }
  if (exists(srcFile)) {
    fs::copy_file(srcFile, desFile, fs::copy_options::overwrite_existing, ec);
    if (ec) engine::Log::Error(fmt::format("{}cannot copy {}: {}", kLog, srcFile, ec.message()));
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
  return UrlBuilder::EncodeURL(url, _currUrls.slash);
}

void AppUpdateAndDownloader::ToastServer() {
  const std::string text = "Download From:" + _currUrls.url;
  engine::Log::Info(text);
  if (AppConst::DebugMode) services().makeToast(text);
}

void AppUpdateAndDownloader::readRemoteConfig() {
  if (AppConst::config().testLocalUrl || services().isInCN()) return;
  const std::string text = services().getMainAppUrls();
  engine::Log::Info("asdfremoteConfig:" + text);
  if (text.empty()) return;
  std::string error;
  RemoteConfig remote;
  if (RemoteConfig::FromJson(text, &remote, &error)) {
    _currRemote = std::move(remote);
    return;
  }
  engine::Log::Error("============RemoteConfig Error==============");
  engine::Log::Error(text);
  engine::Log::Error(error);
  engine::Log::Error("============RemoteConfig Error==============");
}

engine::FrameTask<> AppUpdateAndDownloader::CheckURL() {
  checkPassed_ = false;
  const std::string app = _currentSonApp;
  const int version = app == MAINAPP ? AppConst::wrapVersion() : _currentVersion;
  const std::string root = GetResRootPath(version);
  readRemoteConfig();
  const std::vector<ConfigUrls> servers = AppConst::DebugMode ? _currRemote.test_urls : _currRemote.urls;
  for (const ConfigUrls& server : servers) {
    if (server.url.empty()) continue;
    for (int attempt = 0; attempt < 3; ++attempt) {
      WebURL = UrlBuilder::ProbeUrl(server, root, app);
      engine::Log::Info("CheckURL:" + WebURL);
      auto probe = std::make_shared<engine::WebRequest>(WebURL);
      probe->setTimeout(5);
      _request = probe;
      co_await probe->Send();
      const long status = probe->responseCode();
      probe->Dispose();
      if (_request == probe) _request.reset();
      if (status == 200) {
        _currUrls = server;
        ToastServer();
        checkPassed_ = true;
        co_return;
      }
      co_await engine::WaitSeconds(1);
    }
  }
  // Ends the job that ran the check too; this task runs on to its end.
  CancelDownload();
  callFail(app);
}

// ---- file-by-file update ----

void AppUpdateAndDownloader::UpdateGame(const std::string& app, int version) {
  if (version <= 0) version = AppConst::wrapVersion();
  CancelDownload();
  _currentVersion = version;
  _currentSonApp = app;
  StartTask(updateTask(app));
}

void AppUpdateAndDownloader::CancelDownload() {
  ++jobGeneration_;
  StopAllTasks();
  if (auto request = std::exchange(_customReq, nullptr)) {
    try {
      request->Dispose();
    } catch (...) {
    }
  }
  if (auto request = std::exchange(_request, nullptr)) {
    try {
      request->Abort();
      request->Dispose();
    } catch (...) {
    }
  }
  if (DownloadSingleFiles::IsInited()) {
    DownloadSingleFiles* files = DownloadSingleFiles::Instance();
    files->DisposeAll();
    engine::Destroy(files->sceneObject());
  }
}

std::map<std::string, std::string> AppUpdateAndDownloader::analyticsParams(const std::string& app) const {
  return {{"food_id", app}, {"download_from", _currUrls.url}};
}

engine::FrameTask<> AppUpdateAndDownloader::updateTask(std::string app) {
  if (!AppConst::UpdateMode) {
    co_await engine::EndOfFrame();
    callComplete(app);
    co_return;
  }
  co_await CheckURL();
  if (!checkPassed_) co_return;

  const std::string P = store();
  auto job = std::make_shared<UpdateJob>();
  job->app = app;
  job->listingPath = P + "/" + app + ".txt";

  std::set<std::string> oldPaths;  // the local listing's paths; only membership matters
  if (auto local = readFile(job->listingPath)) {
    for (const std::string& line : split(*local, '\n')) {
      if (line.size() <= 2) continue;
      std::size_t bar = line.find('|');
      if (bar != std::string::npos) oldPaths.insert(line.substr(0, bar));
    }
  }

  const std::string root = GetResRootPath(_currentVersion);
  WebURL = UrlBuilder::ListingUrl(_currUrls, root, app, UrlBuilder::StampNow());
  const std::string listingUrl = WebURL;
  engine::Log::Info("Download..." + listingUrl);
  auto request = std::make_shared<engine::WebRequest>(listingUrl);
  _request = request;
  co_await request->Send();
  if (request->isNetworkError() || request->responseCode() != 200) {
    request->Dispose();
    if (_request == request) _request.reset();
    engine::Log::Error(std::string(kLog) + "更新失败:" + listingUrl);
    callFail(app);
    callComplete(app);
    co_return;
  }
  const std::string text = request->text();
  request->Dispose();
  if (_request == request) _request.reset();

  // Signed listings: a build with a listing key trusts only a listing signed with it.
  if (engine::Status signature = co_await ListingSignature::CheckFetched(_currUrls, root, app, text); !signature) {
    callFail(app);
    callComplete(app);
    co_return;
  }

  job->serverLines = split(text, '\n');
  // A final line feed ends the last line; it does not start another.
  if (job->serverLines.size() > 1 && job->serverLines.back().empty()) job->serverLines.pop_back();

  for (const std::string& line : job->serverLines) {
    if (line.size() <= 2) continue;
    std::size_t bar = line.find('|');
    if (bar == std::string::npos) continue;
    const std::string name = line.substr(0, bar);
    const std::string rest = line.substr(bar + 1);
    const std::string digest = trim(rest.substr(0, rest.find('|')));
    const std::string relative = trimEnd(name);
    std::string reason;
    if (!SafeStorePath::Check(relative, &reason)) {
      engine::Log::Error(fmt::format("{}更新失败: listing path outside the content store refused ({}): {}",
                                     kLog, reason, relative));
      callFail(app);
      callComplete(app);
      co_return;
    }
    const std::string local = P + "/" + relative;
    UpdateJob::File file{UrlBuilder::ListedFileUrl(_currUrls, root, name, digest), local + "_", digest};
    if (exists(file.pendingPath)) {
      // Left by an interrupted job: used when it is what the listing asks for, else fetched anew
      // (the file-group downloader never writes over an existing file).
      if (services().md5file(file.pendingPath) == digest) {
        job->ready.push_back(std::move(file));
        continue;
      }
      removeFile(file.pendingPath);
    }
    // A missing or unreadable file has no digest, so it is queued like a changed one.
    bool queued = !oldPaths.count(name);
    if (!queued) {
      const std::string actual = services().md5file(local);
      queued = actual.empty() || actual != digest;
    }
    if (queued) job->queue.push_back(std::move(file));
  }

  if (app != MAINAPP && job->queue.size() > kMaxSingleFiles) {
    installAsPackage(app, _currentVersion);
    co_return;
  }
  if (job->queue.empty()) {
    if (job->ready.empty())
      callNoUpdate();
    else
      finishFileGroup(job);
    co_return;
  }
  services().sendEvent("update_start", analyticsParams(app));
  std::reverse(job->queue.begin(), job->queue.end());
  startFileGroup(job);
}

void AppUpdateAndDownloader::startFileGroup(std::shared_ptr<UpdateJob> job) {
  DownloadSingleFiles::AssetGroup group;
  for (const UpdateJob::File& file : job->queue)
    group.push_back(std::make_shared<DownloadSingleFiles::Asset>(file.url, file.pendingPath));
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
      [current, job](const DownloadSingleFiles::AssetGroup&) {
        if (auto* me = current()) me->failFileGroup(job);
      },
      [current](const DownloadSingleFiles::AssetGroup&, float p) {
        if (auto* me = current()) me->callProgress(p);
      });
}

void AppUpdateAndDownloader::finishFileGroup(const std::shared_ptr<UpdateJob>& job) {
  const std::string& app = job->app;
  // Nothing moves until every download is known to be what the listing names.
  bool verified = true;
  std::set<std::string> checked;
  for (const UpdateJob::File& file : job->queue) {
    if (!checked.insert(file.pendingPath).second) continue;
    // An empty body arrives as no file at all.
    if (!exists(file.pendingPath)) writeFile(file.pendingPath, "");
    const std::string actual = services().md5file(file.pendingPath);
    if (actual != file.md5) {
      engine::Log::Error(fmt::format("{}更新失败: {} does not match the listing (MD5 {}, listed {})", kLog,
                                     file.pendingPath, actual, file.md5));
      removeFile(file.pendingPath);
      verified = false;
    }
  }
  if (!verified) {
    failFileGroup(job);
    return;
  }
  if (!job->queue.empty()) services().sendEvent("update_completed", analyticsParams(app));
  bool moved = true;
  for (const auto* list : {&job->queue, &job->ready})
    for (const UpdateJob::File& file : *list) {
      if (!exists(file.pendingPath)) continue;
      const std::string target = file.pendingPath.substr(0, file.pendingPath.size() - 1);
      moved = moveIntoPlace(file.pendingPath, target) && moved;
    }
  job->queue.clear();
  job->ready.clear();
  std::string listing;
  for (const std::string& line : job->serverLines) listing += line + "\n";
  // The listing changes only once every file it names is in place.
  if (!moved || !writeFile(job->listingPath, listing)) {
    callFail(app);
    callComplete(app);
    return;
  }
  if (OnComplete) engine::Log::Info("OnComplete " + app);
  callComplete(app);
}

void AppUpdateAndDownloader::failFileGroup(const std::shared_ptr<UpdateJob>& job) {
  job->queue.clear();
  job->ready.clear();
  if (DownloadSingleFiles::IsInited()) DownloadSingleFiles::Instance()->DisposeAll();
  services().sendEvent("update_fail", analyticsParams(job->app));
  callFail(job->app);
  callComplete(job->app);
}

void AppUpdateAndDownloader::installAsPackage(const std::string& app, int version) {
  // The whole-package installation of sub-apps is not part of this build yet; say so and fail.
  engine::Log::Error(
      fmt::format("{}{} (version {}) needs more than {} files; whole-package installation of "
                  "sub-apps is not available, the update fails",
                  kLog, app, version, kMaxSingleFiles));
  callFail(app);
  callComplete(app);
}

// ---- whole files and packages ----

engine::FrameTask<> AppUpdateAndDownloader::_DownLoad(std::string fileUrl, std::string localUrl,
                                                    std::function<void(float)> loadProgress,
                                                    std::function<void()> loadComplete,
                                                    std::function<void()> loadFail, bool isZip,
                                                    bool autoMoveFile) {
  engine::Log::Info("Download..." + fileUrl + "   " + localUrl);
  const std::string P = store();
  if (localUrl.find(P) == std::string::npos) localUrl = P + "/" + localUrl;
  std::string url = UrlBuilder::ResourceUrl(_currUrls, GetResRootPath(_currentVersion), fileUrl);
  _totalSize = 0;
  std::string expectedMd5;
  if (isZip) {
    co_await CheckZipFileMeta(url);
    std::vector<std::string> fields = _zipMeta ? split(*_zipMeta, '|') : std::vector<std::string>{};
    if (fields.size() == 2) {
      expectedMd5 = trim(fields[0]);
      if (exists(localUrl) && services().md5file(localUrl) == expectedMd5) {
        engine::Log::Info("Download...和本地相同:" + localUrl);
        if (loadComplete) loadComplete();
        co_return;
      }
      const std::string size = trim(fields[1]);
      std::int64_t parsed = 0;
      auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), parsed);
      if (ec == std::errc() && end == size.data() + size.size() && parsed > 0) _totalSize = parsed;
    }
  }
  if (!_currUrls.suffix.empty()) url += "?" + _currUrls.suffix;
  engine::Log::Info("Download..." + url);
  std::error_code ec;
  fs::create_directories(fs::path(localUrl).parent_path(), ec);
  const std::string target = autoMoveFile ? localUrl + "_" : localUrl;
  auto download = std::make_shared<SingleStreamingWebRequest>(url, target, _totalSize);
  download->OnProgress = loadProgress;
  _customReq = download;
  co_await *download;
  download->Dispose();
  if (_customReq == download) _customReq.reset();
  bool failed = download->IsError();
  if (!failed && !expectedMd5.empty()) {
    // A package whose meta names its digest is checked before anyone unpacks it.
    const std::string actual = services().md5file(target);
    if (actual != expectedMd5) {
      engine::Log::Error(fmt::format("{}{} does not match its zip meta (MD5 {}, expected {})", kLog, target,
                                     actual, expectedMd5));
      failed = true;
    }
  }
  if (failed) {
    removeFile(target);
    if (loadFail) loadFail();
    co_return;
  }
  if (autoMoveFile && !isZip && exists(target)) {
    removeFile(localUrl);
    moveIntoPlace(target, localUrl);
  }
  if (loadComplete) loadComplete();
}

engine::FrameTask<> AppUpdateAndDownloader::CheckZipFileMeta(std::string zipUrl) {
  _zipMeta.reset();
  std::string url = zipUrl + ".txt";
  if (!_currUrls.suffix.empty()) url += "?" + _currUrls.suffix;
  auto request = std::make_shared<engine::WebRequest>(url);
  _request = request;
  co_await request->Send();
  if (!request->isNetworkError() && request->responseCode() == 200) _zipMeta = request->text();
  request->Dispose();
  if (_request == request) _request.reset();
}

engine::FrameTask<> AppUpdateAndDownloader::DownloadZip(std::string fileUrl, std::string localUrl, int step,
                                                      int total, bool must) {
  float start = 0, width = 0;
  if (total == 3) {
    if (step == 1)
      start = 0, width = 0.1f;
    else if (step == 2)
      start = 0.1f, width = 0.4f;
    else if (step == 3)
      start = 0.5f, width = 0.4f;
  } else {
    if (step == 1)
      start = 0, width = 0.4f;
    else if (step == 2 || step == 3)
      start = 0.5f, width = 0.4f;
  }
  auto progress = [this, start, width](float p) { callProgress(start + width * p); };
  auto fail = [this, must] {
    if (must) callFail(_currentSonApp);
  };
  co_await _DownLoad(fileUrl, localUrl, progress, nullptr, fail, true, false);
  callProgress(start + width);
  co_await engine::EndOfFrame();
}

engine::FrameTask<> AppUpdateAndDownloader::UnZip(std::string localfile, std::string dataPath) {
  // The only state shared with the worker; it outlives this task if the task is stopped.
  auto busy = std::make_shared<std::atomic<bool>>(true);
  Loom::RunAsync([busy, localfile, dataPath] {
    if (!ZipUtility::UnzipFile(localfile, dataPath) && exists(localfile)) removeFile(localfile);
    busy->store(false, std::memory_order_release);
  });
  do {
    co_await engine::EndOfFrame();
  } while (busy->load(std::memory_order_acquire));
}

}  // namespace sprout
