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

#include "engine/net/WebRequest.h"
#include "engine/scene/Component.h"
#include "engine/tasks/FrameTask.h"
#include "update/ConfigUrls.h"
#include "update/RemoteConfig.h"
#include "update/SingleStreamingWebRequest.h"

namespace sprout {

class AppUpdateAndDownloader : public engine::Component {
 public:
  static inline const std::string MAINAPP = "mainapp";
  // A sub-app needing more files than this is installed as one package instead.
  static constexpr std::size_t kMaxSingleFiles = 30;

  static AppUpdateAndDownloader* Instance();
  static bool IsInited();

  std::function<void(float)> OnProgress;
  std::function<void(std::string)> OnComplete;
  std::function<void(std::string)> OnFail;
  std::function<void()> OnNoUpdate;

  // Packaged content.
  void InitGame();
  void InitSubApp();
  engine::FrameTask<> CopyFile(std::string srcFile, std::string desFile);

  // Servers and URLs.
  std::string GetResRootPath(int version) const;
  bool IsHuawei() const;
  std::string EncodeURL(const std::string& url) const;
  engine::FrameTask<> CheckURL();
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
  engine::FrameTask<> CheckZipFileMeta(std::string zipUrl);
  engine::FrameTask<> DownloadZip(std::string fileUrl, std::string localUrl, int step, int total, bool must);
  engine::FrameTask<> UnZip(std::string localfile, std::string dataPath);

  // State the jobs share.
  const RemoteConfig& currRemote() const { return _currRemote; }
  const ConfigUrls& currUrls() const { return _currUrls; }
  const std::string& currentSonApp() const { return _currentSonApp; }
  int currentVersion() const { return _currentVersion; }
  const std::optional<std::string>& zipMeta() const { return _zipMeta; }
  std::int64_t totalSize() const { return _totalSize; }

  std::string typeName() const override { return "AppUpdateAndDownloader"; }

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
  bool probeAnswered(const ConfigUrls& server, const std::string& root);
  void readRemoteConfig();
  void startFileGroup(std::shared_ptr<UpdateJob> job);
  void finishFileGroup(const std::shared_ptr<UpdateJob>& job);
  void failFileGroup(const std::shared_ptr<UpdateJob>& job);
  void installAsPackage(const std::string& app, int version);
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
  std::shared_ptr<SingleStreamingWebRequest> _customReq;
  std::int64_t _totalSize = 0;
  std::optional<std::string> _zipMeta;
  bool _allowMultiThreadDownload = false;
  bool checkPassed_ = false;
  // Bumped by every cancel, so that a file group's late answer from an earlier job is ignored.
  std::uint64_t jobGeneration_ = 0;
};

}  // namespace sprout
