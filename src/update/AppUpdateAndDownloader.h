// The content installer and updater: installs the packaged content into the content store, picks a
// content server, brings installed applications up to a server's file listing and downloads and
// unpacks whole packages. One persistent component; each job is a frame task on it and reports
// through the callback fields, which callers assign before starting a job.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/net/WebRequest.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/tasks/FrameTask.h"
#include "update/ConfigUrls.h"
#include "update/PackageFetcher.h"
#include "update/RemoteConfig.h"
#include "update/ServerList.h"
#include "update/SingleStreamingWebRequest.h"
#include "update/UpdaterServices.h"

namespace sprout {

class AppBackgroundDownload;

// What the last UpdateGame did, as a value, for callers that must tell more than the callbacks
// say (the launch's summary).
struct UpdateOutcome {
  enum class Kind {
    Running,       // not ended yet
    Skipped,       // update mode is off
    NoServer,      // no content server answered the check
    NoUpdate,      // the installed files are the listed ones
    Updated,       // files installed and the listing written
    Failed,        // listing, download or installation failed; the store is as it was
    WholePackage,  // handed over to the whole-package installation
  };
  Kind kind = Kind::Running;
  int downloaded = 0;   // files downloaded by this job and installed
  int fromPending = 0;  // pending copies of an earlier job installed
  std::string error;    // what failed
};

// What the last InitGame did.
struct InstallOutcome {
  enum class Kind { Running, AlreadyInstalled, Installed, Failed };
  Kind kind = Kind::Running;
  std::string error;
};

// Typed progress of the installer and the updater, beside the OnProgress fraction.
struct UpdaterProgress {
  enum class Stage { Installing, Updating };
  Stage stage = Stage::Installing;
  int done = 0;      // packages copied, or listed files arrived
  int total = 0;     // of how many
  std::string item;  // the package or file that just arrived
  float fraction = 0;
};

class AppUpdateAndDownloader : public engine::Component {
 public:
  static inline const std::string MAINAPP = "mainapp";
  // A sub-app needing more files than this is installed as one package instead.
  static constexpr std::size_t kMaxSingleFiles = 30;

  AppUpdateAndDownloader() = default;
  explicit AppUpdateAndDownloader(UpdaterServices services) : services_(std::move(services)) {}

  static AppUpdateAndDownloader* Instance();
  // The singleton, created on these services when there is none yet (hosts and tests that stand
  // in for the device); an existing one is handed them.
  static AppUpdateAndDownloader* Instance(UpdaterServices services);
  static bool IsInited();

  std::function<void(float)> OnProgress;
  std::function<void(std::string)> OnComplete;
  std::function<void(std::string)> OnFail;
  std::function<void()> OnNoUpdate;
  std::function<void(const UpdaterProgress&)> OnProgressEvent;
  // For those who watch the launch beside the callbacks' owner: raised as each packaged-content
  // installation and each UpdateGame job ends, before its callbacks.
  engine::Event<const InstallOutcome&> installEnded;
  engine::Event<const UpdateOutcome&> updateEnded;

  // The services this updater asks (SDK, analytics, digests). Replacing them rebuilds the
  // built-in server list, as creating the updater does.
  UpdaterServices& services() { return services_; }
  void SetServices(UpdaterServices services);
  // Points the built-in server list at other endpoints (none: the build settings').
  void UseEndpoints(std::optional<ServerList::Endpoints> endpoints);
  // The largest file a listing may bring in; the build's ceiling bounds it.
  void setListedFileLimit(std::int64_t bytes) { listedFileLimit_ = bytes; }
  std::int64_t listedFileLimit() const;
  // The longest listing a server may send; the build's ceiling bounds it.
  void setListingLimit(std::int64_t bytes) { listingLimit_ = bytes; }
  std::int64_t listingLimit() const;

  const UpdateOutcome& updateOutcome() const { return updateOutcome_; }
  const InstallOutcome& installOutcome() const { return installOutcome_; }

  // Packaged content.
  void InitGame();
  void InitSubApp();
  engine::FrameTask<> CopyFile(std::string srcFile, std::string desFile);

  // Servers and URLs.
  std::string GetResRootPath(int version) const;
  bool IsHuawei() const;
  std::string EncodeURL(const std::string& url) const;
  // True when a server answered; it is then the current one.
  engine::FrameTask<bool> CheckURL();
  void ToastServer();
  void setAllowMultiThreadDownload(bool allow) { _allowMultiThreadDownload = allow; }
  bool allowMultiThreadDownload() const { return _allowMultiThreadDownload; }

  // File-by-file update.
  void UpdateGame(const std::string& app, int version);
  void CancelDownload();

  // Whole files and packages.
  engine::FrameTask<> _DownLoad(std::string fileUrl, std::string localUrl,
                                std::function<void(float)> loadProgress, std::function<void()> loadComplete,
                                std::function<void()> loadFail, bool isZip, bool autoMoveFile);
  // Fetches the package's zip meta into zipMeta(). A build with a listing key trusts only a signed
  // meta, and refuses a package it cannot verify (no meta, or a meta without a good signature).
  engine::FrameTask<engine::Status> CheckZipFileMeta(std::string zipUrl, std::string fileUrl);
  engine::FrameTask<> DownloadZip(std::string fileUrl, std::string localUrl, int step, int total, bool must);
  // What unpacking reported; a package that failed is deleted.
  engine::FrameTask<engine::Status> UnZip(std::string localfile, std::string dataPath);

  // Sub-apps: whole-package installation (joining a background download of the same sub-app),
  // removal, single files and the background queue.
  static bool IsAppIsInstalled(const std::string& app);
  void DownloadSonApp(const std::string& sonAppName, int version);
  void DeleteApp(std::string app);
  void DownloadAFile(const std::string& app, const std::string& fileUrl, const std::string& localUrl,
                     std::function<void(float)> onProgress = nullptr, std::function<void()> onComplete = nullptr,
                     std::function<void()> onFail = nullptr, bool isZip = false);
  void BGDDownloadSonApp(const std::vector<std::string>& names, const std::vector<std::string>& versions,
                         int downloadFileType, const std::string& fileExPathAB, const std::string& fileExPathRaw);
  void BGDCancelDownload();

  // State the jobs share.
  const RemoteConfig& currRemote() const { return _currRemote; }
  const ConfigUrls& currUrls() const { return _currUrls; }
  const std::string& currentSonApp() const { return _currentSonApp; }
  int currentVersion() const { return _currentVersion; }
  const std::optional<std::string>& zipMeta() const { return fetcher_.zipMeta(); }
  std::int64_t totalSize() const { return fetcher_.totalSize(); }

 protected:
  void onCreate() override;
  void onDestroy() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  struct UpdateJob;

  engine::FrameTask<> initGameTask();
  engine::FrameTask<> initSubAppTask();
  engine::FrameTask<> copyPackage(std::string name, std::string storePath);
  engine::FrameTask<> updateTask(std::string app);
  void useBuiltInServers();
  void recoverStore();
  void endUpdate(UpdateOutcome::Kind kind, std::string error = {});
  // The job failed: its outcome, an error line unless one was written, OnFail, then OnComplete.
  void failJob(const std::string& app, const std::string& error, bool logged);
  void reportProgress(UpdaterProgress::Stage stage, int done, int total, std::string item, float fraction);
  void startFileGroup(std::shared_ptr<UpdateJob> job);
  void finishFileGroup(const std::shared_ptr<UpdateJob>& job);
  void failFileGroup(const std::shared_ptr<UpdateJob>& job);
  void installAsPackage(const std::string& app, int version);
  engine::FrameTask<> packageTask(std::string app, int version);
  void attachToBackground(AppBackgroundDownload& background, const std::string& app, int version);
  std::map<std::string, std::string> analyticsParams(const std::string& app) const;

  void callProgress(float p);
  void callComplete(const std::string& app);
  void callFail(const std::string& app);
  void callNoUpdate();

  std::string WebURL;
  RemoteConfig _currRemote;
  ConfigUrls _currUrls;
  std::string _currentSonApp;
  int _currentVersion = 1;
  std::shared_ptr<engine::WebRequest> _request;
  bool _allowMultiThreadDownload = false;
  UpdaterServices services_ = UpdaterServices::Defaults();
  std::optional<ServerList::Endpoints> endpoints_;
  std::int64_t listedFileLimit_ = 0;
  std::int64_t listingLimit_ = 0;
  UpdateOutcome updateOutcome_;
  InstallOutcome installOutcome_;
  // Bumped by every cancel, so that a file group's late answer from an earlier job is ignored.
  std::uint64_t jobGeneration_ = 0;
  // Whole files and packages, from the chosen server at the current version.
  PackageFetcher fetcher_{_currUrls, [this] { return GetResRootPath(_currentVersion); }, services_, "AppUpdateAndDownload>> "};
};

}  // namespace sprout
