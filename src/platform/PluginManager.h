// The one persistent component through which the host and the scripts reach the native SDK. It
// lives on "[PluginManager]", the object the SDK sends its callback messages to, creates the
// facades on first use (handing them its name), and turns the callbacks into the host's and the
// scripts' callbacks and events. It also keeps the localisation table of its own alerts.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Result.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/PersistentSingleton.h"
#include "engine/tasks/FrameTask.h"
#include "platform/AdsManagerScript.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/MoreGameManagerScript.h"
#include "platform/NewsBlastScript.h"
#include "platform/RateToolScript.h"
#include "platform/RuntimePermissionScript.h"
#include "platform/ShareControllerScript.h"

namespace sprout {

// Records parsed from callback arguments; missing fields keep these defaults.
struct MicrophoneStatus {
  int volume = -100;
  std::string error;
  std::string state;
};

struct PickImageFinished {
  std::string path;
};

// An ad report of the SDK.
struct AdClass {
  int ad_type = -1;
  std::string error_msg;
  std::string ad_id;
};

struct RewardClass {
  std::string item_name;
  int amount = 0;
  int isskipped = 0;  // > 0: skipped
};

class PluginManager : public engine::Component {
 public:
  static constexpr const char* kObjectName = "[PluginManager]";

  enum RequestRewardAdStatus {
    RequestRewardAdStatusNone = 0,
    RequestRewardAdStatusRewarding = 1,  // a rewarded video was requested
    RequestRewardAdStatusCrossing = 2,   // an interstitial stands in for the rewarded video
    RequestRewardAdStatusFailed = 3,
    RequestInterstitialReward = 4,  // an interstitial is the reward of ShowInterstitialRewardAd
  };
  static const char* StatusName(RequestRewardAdStatus status);

  PluginManager();
  ~PluginManager() override;

  // The registered manager, created on a new "[PluginManager]" object when there is none.
  static PluginManager* Instance();
  static bool IsInited();

  // Scene settings.
  bool supportLocalization = false;
  bool autoShowBanner = true;
  int showBannerSceneIdx = 1;
  std::string english;  // localisation file texts; empty: use the built-in resource
  std::string chinese;

  // Facades, created on first use.
  std::shared_ptr<InternalSDKManagerScript> internalSDk();
  std::shared_ptr<AdsManagerScript> adsPlugin();
  std::shared_ptr<AnalyticsSDKScript> analyticsPlugin();
  std::shared_ptr<RuntimePermissionScript> permissiom();
  std::shared_ptr<NewsBlastScript> newsBlast();
  std::shared_ptr<RateToolScript> rateTool();
  std::shared_ptr<ShareControllerScript> sharePlugin();
  // The more-games button passes its own name; this passes none.
  std::shared_ptr<MoreGameManagerScript> moreGame();

  static bool netAvailable();
  static bool isWifi();
  bool newsblastIsShow() const { return m_newsblastIsShow; }
  bool isShowRate() const { return m_isShowRate; }

  // Readiness, network and user data.
  void NotifyEngineIsReady();
  void AddNetworkCheckCallBack(std::function<void(std::string)> onNetworkIsReady);
  void AddUserDataCallBack(std::function<void(std::string)> onUserIsReady);

  // Localisation.
  std::string GetLocalization(const std::string& key);
  void SetLanguage(const std::string& lang);
  // `textAsset` null: the text resource `fileName`. Nothing found: the table is left as it is.
  void LoadLocalization(const std::string* textAsset, const std::string& fileName);
  const std::map<std::string, std::string>& localization() const { return _localization; }
  const std::string& currentLanguage() const { return _currentLang; }

  void RateUs();
  bool HasRated();
  void StartToCheckMicrophone();
  void StopCheckingMicrophone();
  void RequestPermission();
  // No platform check: off Android the Java lookup error reaches the caller.
  void QuitGame();

  // Callback handlers (the SDK's messages).
  void OnNetworkIsReady(const std::string& message);
  void OnUserDataIsReady(const std::string& message);
  void OnRestoreUserDataSuccessfully(const std::string& message);
  void OnRestoreUserDataFailed(const std::string& message);
  void MicrophoneStatusInfo(const std::string& message);
  void OnPickImageFinished(const std::string& message);
  void OnNeedUpgradeVersion(const std::string& message);

  // Callback fields hold at most one function; assignment replaces it.
  std::function<void(std::string)> OnRestoreUserSuccess;
  std::function<void(std::string)> OnRestoreUserFail;
  std::function<void(int)> OnBlowing;
  std::function<void()> OnBlowSuccessfully;
  std::function<void(std::string)> OnBlowFailed;
  std::function<void(std::string)> OnPickImageFromAlbum;
  std::function<void(std::shared_ptr<engine::Texture2D>)> OnPickTextureFromAlbum;  // nil: no picture
  std::function<void(bool, std::string)> OnPermissionAction;
  std::function<void(bool)> OnUpgradeAction;

  engine::Event<> OnImageSaveSuccessed;
  engine::Event<> OnImageSaveFailed;
  engine::Event<> OnShareDidSuccessed;
  engine::Event<> OnShareDidFailed;

  // Advertising.
  bool CanShowAdOnResume() const { return true; }
  bool CheckAdIsShowed(int type) const;
  // Any ad but the banner on screen.
  bool CheckScreenAdIsShowed() const;
  // Asks the SDK to remove every kind of ad; the on-screen table changes only by its reports.
  void RemoveAllAds();
  // A rewarded video, or an interstitial in its place that still grants "RewardCross" x1.
  bool ShowRewardAdOrShowCrossIfRewardNotReady(std::function<void(std::string, int, bool)> callBack);
  void ShowInterstitialRewardAd(std::function<void(bool)> callBack);
  RequestRewardAdStatus requestingRewardAdStatus() const { return _requestingRewardAdStatus; }
  bool isCanRequestingReward() const { return _isCanRequestingReward; }
  bool interstitialRetryRunning() const { return m_TestShowInterstitial.running(); }

  std::function<void(std::string, int, bool)> OnAdsRewardAction;
  std::function<void(bool)> OnInterstitialRewardAction;
  engine::Event<int> OnAdsShowHandler;
  engine::Event<int, std::string> OnAdsShowWithAdIdHandler;
  engine::Event<int> OnAdsWillRemoveHandler;
  engine::Event<int> OnAdsRemoveHandler;
  engine::Event<std::string, int, bool> OnAdsRewardHandler;
  engine::Event<int> OnAdsShowTimeoutHandler;

  void OnAdsLoaded(const std::string& message);
  void OnAdsClicked(const std::string& message);
  void OnAdsExpanded(const std::string& message);
  void OnAdsWillCollapse(const std::string& message);
  void OnAdsCollapsed(const std::string& message);
  void OnRewarded(const std::string& message);
  void OnAdsFailed(const std::string& message);

  static engine::Result<AdClass> ParseAdClass(const std::string& json);
  static engine::Result<RewardClass> ParseRewardClass(const std::string& json);

  bool hasPendingNetworkCallback() const { return static_cast<bool>(_OnNetworkSuccess); }
  bool hasPendingUserDataCallback() const { return static_cast<bool>(_OnUserSuccess); }

  static engine::Result<MicrophoneStatus> ParseMicrophoneStatus(const std::string& json);
  static engine::Result<PickImageFinished> ParsePickImageFinished(const std::string& json);

 protected:
  void onCreate() override;
  void onDestroy() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  void registerMessages();
  engine::FrameTask<> bannerTask();
  engine::FrameTask<> reopenRequestGate();
  engine::FrameTask<> interstitialRetryTask();
  bool closeRequestGate();
  void setAudioPaused(bool paused);
  void alert(const std::string& key);
  // Runs `body`; an error thrown in it is logged as `text` + its message and ends only the body.
  template <class F>
  static void guarded(const char* text, F&& body);

  static engine::PersistentSingleton<PluginManager> m_instance;

  std::map<std::string, std::string> _localization;
  std::string _currentLang;
  std::shared_ptr<InternalSDKManagerScript> m_internalSDk;
  std::shared_ptr<AdsManagerScript> m_adsPlugin;
  std::shared_ptr<AnalyticsSDKScript> m_analyticsPlugin;
  std::shared_ptr<RuntimePermissionScript> m_permissiom;
  std::shared_ptr<NewsBlastScript> m_newsBlast;
  std::shared_ptr<RateToolScript> m_rateTool;
  std::shared_ptr<ShareControllerScript> m_sharePlugin;
  std::shared_ptr<MoreGameManagerScript> m_moreGamePage;
  bool m_newsblastIsShow = false;
  bool m_isShowRate = false;
  std::function<void(std::string)> _OnNetworkSuccess;
  std::function<void(std::string)> _OnUserSuccess;

  std::map<int, bool> m_adsShowedKV;
  RequestRewardAdStatus _requestingRewardAdStatus = RequestRewardAdStatusNone;
  bool _isCanRequestingReward = true;
  engine::TaskHandle m_TestShowInterstitial;
};

}  // namespace sprout
