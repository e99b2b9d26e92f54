// Installs a queue of sub-apps one after another while the game runs: skips those installed,
// probes the servers for each of the others, downloads and unpacks up to three packages, writes
// the listing (which marks it installed) and deletes the packages. A failure ends the queue.
// Reports through OnBGDProgress, OnBGDComplete and OnBGDFail, which stay assigned.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"
#include "engine/scene/Component.h"
#include "engine/tasks/FrameTask.h"
#include "update/ConfigUrls.h"
#include "update/PackageFetcher.h"
#include "update/RemoteConfig.h"
#include "update/SubAppConfig.h"
#include "update/UpdaterServices.h"

namespace sprout {

class AppBackgroundDownload : public engine::Component {
 public:
  // Which packages a sub-app has: its Lua, bundle and raw package.
  enum PackageBits { kLuaPackage = 1, kBundlePackage = 2, kRawPackage = 4 };

  static AppBackgroundDownload* Instance();
  static bool IsInited();

  std::function<void(float)> OnBGDProgress;
  std::function<void(std::string)> OnBGDComplete;
  std::function<void(std::string)> OnBGDFail;

  void setServices(UpdaterServices services) { services_ = std::move(services); }
  void SetConfigUrl(const std::vector<ConfigUrls>& argconfig);

  void BGDDownloadSonApp(std::vector<SubAppConfig> subAppList, int downloadFileType, std::string fileExPathAB,
                         std::string fileExPathRaw);
  void BGDCancelDownload();
  std::string getNowDownloadingApp() const;
  const std::vector<SubAppConfig>* getDownloadSubappList() const { return listed_ ? &_BGDsubAppList : nullptr; }
  static bool BGDCheckSubAppInstalled(const std::string& app, int downloadFileType, const std::string& fileExPathAB,
                                      const std::string& fileExPathRaw);

  const ConfigUrls& currUrls() const { return _currUrls; }

 protected:
  void onCreate() override;
  void onDestroy() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  engine::FrameTask<> BGDDownloadNextAppZip();
  engine::FrameTask<bool> BGDCheckURL(std::string app, int version);
  engine::FrameTask<bool> BGDDownloadZip(std::string fileUrl, std::string localUrl, int step, int total);
  void CheckStartNewDownload();
  void failQueue(const std::string& app, bool sendEvent);
  std::string GetResRootPath(int version) const;

  RemoteConfig _currRemote;
  ConfigUrls _currUrls;
  std::string _currentSonApp;
  int _currentVersion = 1;
  std::shared_ptr<engine::WebRequest> _request;
  std::vector<SubAppConfig> _BGDsubAppList;
  bool listed_ = false;
  int _BGDNowDownloadIndex = -1;
  int _BGDdownloadFileType = 0;
  std::string _BGDfileExPathAB;
  std::string _BGDfileExPathRaw;
  engine::TaskHandle queueTask_;
  UpdaterServices services_ = UpdaterServices::Defaults();
  PackageFetcher fetcher_{_currUrls, [this] { return GetResRootPath(_currentVersion); }, services_,
                          "AppBackgroundDownload>> "};
};

}  // namespace sprout
