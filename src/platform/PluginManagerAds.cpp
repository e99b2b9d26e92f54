// The advertising half of the plugin manager: the banner, reward and interstitial requests and
// the SDK's ad reports.
#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/Convert.h"
#include "engine/scene/SceneManager.h"
#include "platform/AdType.h"
#include "platform/PluginManager.h"
#include "platform/SdkRecord.h"

namespace sprout {
using engine::Log;

namespace {
// Decides which types OnAdsExpanded treats as covering the game: they end the retry task and pause
// the audio. Banner and native ads do neither.
bool isFullScreen(int type) {
  return type == AdTypeInterstitialAds || type == AdTypeCrossPromoAds || type == AdTypeRewardedAds;
}
bool isInterstitialKind(int type) { return type == AdTypeInterstitialAds || type == AdTypeCrossPromoAds; }

// An ad report the handler cannot read fails the SDK's message, as any error in a handler does.
template <class T>
T reportOf(engine::Result<T> parsed) {
  // Thrown before the handler acts on the report, so no flag or event is ever based on an
  // unreadable one.
  if (!parsed) throw std::runtime_error(parsed.error());
  return std::move(*parsed);
}

// Gives -1 without an engine or an active scene, which keeps bannerTask waiting as long as
// showBannerSceneIdx is zero or more.
int activeSceneIndex() {
  engine::Engine* engine = engine::Engine::Current();
  if (!engine || !engine->scenes().activeScene()) return -1;
  return engine->scenes().activeScene()->buildIndex();
}
}  // namespace

const char* PluginManager::StatusName(RequestRewardAdStatus status) {
  switch (status) {
    case RequestRewardAdStatusNone:
      return "RequestRewardAdStatusNone";
    case RequestRewardAdStatusRewarding:
      return "RequestRewardAdStatusRewarding";
    case RequestRewardAdStatusCrossing:
      return "RequestRewardAdStatusCrossing";
    case RequestRewardAdStatusFailed:
      return "RequestRewardAdStatusFailed";
    case RequestInterstitialReward:
      return "RequestInterstitialReward";
  }
  // Reached only by a value outside the enumerators, so the log lines always have a text to print.
  return "?";
}

namespace {
// A script callback called inside a guard throws its error to the guard.
template <class F>
F& ErrorsToGuard(F& callback) {
  engine::ThrowErrorsToCaller(callback);
  return callback;
}
}  // namespace

// Runs body and logs a std::exception with text as its prefix, so the caller's later lines still
// run after a script error. The rest of body is skipped, though: in OnRewarded, a throwing
// OnAdsRewardAction keeps OnAdsRewardHandler from being raised.
template <class F>
void PluginManager::guarded(const char* text, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    Log::Error(std::string(text) + e.what());
  }
}

engine::Result<AdClass> PluginManager::ParseAdClass(const std::string& json) {
  engine::Result<SdkRecord> record = SdkRecord::Parse(json);
  if (!record) return engine::Fail(record.error());
  AdClass ad;
  // The reads can be chained because the record keeps its first failure and ignores later reads;
  // one status check after the chain covers all three members.
  record->Read("ad_type", &ad.ad_type).Read("error_msg", &ad.error_msg).Read("ad_id", &ad.ad_id);
  if (!record->status()) return engine::Fail(record->status().error());
  return ad;
}

engine::Result<RewardClass> PluginManager::ParseRewardClass(const std::string& json) {
  engine::Result<SdkRecord> record = SdkRecord::Parse(json);
  if (!record) return engine::Fail(record.error());
  RewardClass reward;
  record->Read("item_name", &reward.item_name).Read("amount", &reward.amount).Read("isskipped", &reward.isskipped);
  if (!record->status()) return engine::Fail(record->status().error());
  return reward;
}

bool PluginManager::CheckAdIsShowed(int type) const {
  // Uses find because operator[] would insert an entry; a type that was never reported counts as
  // not shown.
  auto it = m_adsShowedKV.find(type);
  return it != m_adsShowedKV.end() && it->second;
}

bool PluginManager::CheckScreenAdIsShowed() const {
  for (const auto& [type, shown] : m_adsShowedKV)
    if (type != AdTypeBannerAds && shown) return true;
  return false;
}

void PluginManager::RemoveAllAds() {
  for (int type :
       {AdTypeBannerAds, AdTypeCrossPromoAds, AdTypeInterstitialAds, AdTypeNativeAds, AdTypeRewardedAds})
    adsPlugin()->RemoveAd(type);
}

// Checks the scene twice a second until its build index reaches showBannerSceneIdx, then asks for
// the banner once and ends.
engine::FrameTask<> PluginManager::bannerTask() {
  for (;;) {
    if (activeSceneIndex() >= showBannerSceneIdx) {
      adsPlugin()->ShowAd(AdTypeBannerAds);
      co_return;
    }
    co_await engine::WaitSeconds(0.5);
  }
}

engine::FrameTask<> PluginManager::reopenRequestGate() {
  co_await engine::WaitSeconds(1.0);
  _isCanRequestingReward = true;
}

// Limits ad requests to one a second, shared by the reward and interstitial calls. After a request
// at 0 s, one at 0.4 s gets false and one at 1.2 s passes. The gate closes before the network
// check, so a request that fails for lack of network uses up its second too.
bool PluginManager::closeRequestGate() {
  if (!_isCanRequestingReward) return false;
  _isCanRequestingReward = false;
  StartTask(reopenRequestGate());
  return true;
}

void PluginManager::setAudioPaused(bool paused) {
  if (engine::Engine* engine = engine::Engine::Current()) engine->application().audioPaused = paused;
}

void PluginManager::alert(const std::string& key) { internalSDk()->popAlertDialog(GetLocalization(key)); }

// Tries a rewarded ad first and an interstitial if that is refused. The status remembers which one
// started, because OnRewarded pays for the first and OnAdsCollapsed for the second. True means
// that the plugin accepted one of them; on false callBack has not been called.
bool PluginManager::ShowRewardAdOrShowCrossIfRewardNotReady(
    std::function<void(std::string, int, bool)> callBack) {
  if (!closeRequestGate()) return false;
  if (!netAvailable()) {
    alert("Ad_Unlock_NoNetwork");
    return false;
  }
  // An empty callBack leaves the earlier one stored, and that one then receives the reward.
  if (callBack) OnAdsRewardAction = std::move(callBack);
  if (adsPlugin()->ShowAd(AdTypeRewardedAds)) {
    _requestingRewardAdStatus = RequestRewardAdStatusRewarding;
    Log::Info(std::string("PluginManager>>RequestRewardAdStatusRewarding:") +
              StatusName(_requestingRewardAdStatus));
  } else if (adsPlugin()->ShowAd(AdTypeInterstitialAds)) {
    _requestingRewardAdStatus = RequestRewardAdStatusCrossing;
    Log::Info(std::string("PluginManager>>RequestRewardAdStatusCrossing:") +
              StatusName(_requestingRewardAdStatus));
  } else {
    alert("Ads_loading_problem");
    return false;
  }
  return true;
}

// Answers callBack with true when the interstitial closes, and with false when there is no network
// or the retries run out. A call refused by the gate returns without any answer.
void PluginManager::ShowInterstitialRewardAd(std::function<void(bool)> callBack) {
  if (!closeRequestGate()) return;
  if (!netAvailable()) {
    alert("Ad_Unlock_NoNetwork");
    // The argument is called directly here, since it has not been stored in
    // OnInterstitialRewardAction yet.
    if (callBack)
      guarded("PluginManager>>ShowInterstitialRewardAd 处理有异常:", [&] { ErrorsToGuard(callBack)(false); });
    return;
  }
  if (callBack) OnInterstitialRewardAction = std::move(callBack);
  // Clears what an earlier request left behind: if another interstitial closes during the retries,
  // OnAdsCollapsed finds None and pays nothing.
  _requestingRewardAdStatus = RequestRewardAdStatusNone;
  if (adsPlugin()->ShowAd(AdTypeInterstitialAds)) {
    _requestingRewardAdStatus = RequestInterstitialReward;
    return;
  }
  // The retries can outlast the one-second gate, so a second request may find them running. A
  // stopped task never reaches its own removeLoadingView, so its view is taken down here before
  // the new task shows another.
  if (m_TestShowInterstitial.running()) {
    m_TestShowInterstitial.Stop();
    internalSDk()->removeLoadingView();
  }
  m_TestShowInterstitial = StartTask(interstitialRetryTask());
}

// Makes up to five attempts, each after a one-second wait, so it gives up about five seconds after
// the first refusal. Both ways out remove the loading view and clear the task handle.
engine::FrameTask<> PluginManager::interstitialRetryTask() {
  internalSDk()->showLoadingView();
  for (int attempt = 0; attempt < 5; ++attempt) {
    co_await engine::WaitSeconds(1.0);
    if (adsPlugin()->ShowAd(AdTypeInterstitialAds)) {
      _requestingRewardAdStatus = RequestInterstitialReward;
      internalSDk()->removeLoadingView();
      m_TestShowInterstitial = {};
      co_return;
    }
  }
  internalSDk()->removeLoadingView();
  alert("Ads_loading_problem");
  if (OnInterstitialRewardAction)
    guarded("PluginManager>>TestShowInterstitialRewardAd 处理有异常:",
            [&] { ErrorsToGuard(OnInterstitialRewardAction)(false); });
  m_TestShowInterstitial = {};
}

void PluginManager::OnAdsLoaded(const std::string& message) {
  Log::Info("PluginManager>>OnAdsLoaded: " + message);
}

void PluginManager::OnAdsClicked(const std::string&) {}

void PluginManager::OnAdsExpanded(const std::string& message) {
  AdClass ad = reportOf(ParseAdClass(message));
  int type = ad.ad_type;
  if (isFullScreen(type)) {
    // The loading view stays until the ad closes.
    if (m_TestShowInterstitial.running()) m_TestShowInterstitial.Stop();
    m_TestShowInterstitial = {};
    // Must come before the flag is set below. A repeated report for a type already marked as shown
    // then does not pause the audio again.
    if (!CheckAdIsShowed(type)) setAudioPaused(true);
  }
  m_adsShowedKV[type] = true;
  guarded("PluginManager>>OnAdsShowHandler 处理有异常:", [&] {
    OnAdsShowHandler.Raise(type);
    OnAdsShowWithAdIdHandler.Raise(type, ad.ad_id);
  });
}

// OnAdsCollapsed raises the same event again, so a listener must cope with hearing it twice for
// one ad.
void PluginManager::OnAdsWillCollapse(const std::string& message) {
  Log::Info("PluginManager>>OnAdsWillCollapse: " + message);
  AdClass ad = reportOf(ParseAdClass(message));
  guarded("PluginManager>>OnAdsWillRemoveHandler 处理有异常:",
          [&] { OnAdsWillRemoveHandler.Raise(ad.ad_type); });
}

// Ends an ad: clears its shown flag, settles the pending request and raises the removal events.
// Closing an interstitial is what earns its reward, while a rewarded ad is paid in OnRewarded and
// only has its audio and status restored here.
void PluginManager::OnAdsCollapsed(const std::string& message) {
  Log::Info("PluginManager>>OnAdsCollapsed: " + message);
  AdClass ad = reportOf(ParseAdClass(message));
  int type = ad.ad_type;
  m_adsShowedKV[type] = false;
  if (isInterstitialKind(type)) {
    internalSDk()->removeLoadingView();
    RequestRewardAdStatus status = _requestingRewardAdStatus;
    guarded("PluginManager>>OnAdsRewardHandler 处理中有异常:", [&] {
      if (status == RequestInterstitialReward) {
        if (OnInterstitialRewardAction) ErrorsToGuard(OnInterstitialRewardAction)(true);
      } else if (status == RequestRewardAdStatusCrossing) {
        if (OnAdsRewardAction) ErrorsToGuard(OnAdsRewardAction)("RewardCross", 1, false);
        OnAdsRewardHandler.Raise("RewardCross", 1, false);
      }
    });
    // Placed outside the guard so that the request ends and the sound returns even if a callback
    // threw.
    _requestingRewardAdStatus = RequestRewardAdStatusNone;
    setAudioPaused(false);
  } else if (type == AdTypeRewardedAds) {
    setAudioPaused(false);
    _requestingRewardAdStatus = RequestRewardAdStatusNone;
  }
  guarded("PluginManager>>OnAdsWillRemoveHandler 处理有异常:", [&] { OnAdsWillRemoveHandler.Raise(type); });
  guarded("PluginManager>>OnAdsRemoveHandler 处理有异常:", [&] { OnAdsRemoveHandler.Raise(type); });
}

void PluginManager::OnRewarded(const std::string& message) {
  // Reset before parsing, so the request is over even when the reward text cannot be read.
  _requestingRewardAdStatus = RequestRewardAdStatusNone;
  Log::Info("PluginManager>>OnRewards:" + message);
  RewardClass reward = reportOf(ParseRewardClass(message));
  // The SDK sends a number: 1 gives true, while 0 or a negative value gives false.
  bool skipped = reward.isskipped > 0;
  guarded("PluginManager>>OnAdsRewardHandler 处理中有异常:", [&] {
    if (OnAdsRewardAction) ErrorsToGuard(OnAdsRewardAction)(reward.item_name, reward.amount, skipped);
    OnAdsRewardHandler.Raise(reward.item_name, reward.amount, skipped);
  });
}

void PluginManager::OnAdsFailed(const std::string& message) {
  Log::Info(fmt::format("PluginManager>>OnAdsFailed: {}   curr_status:{}", message,
                        StatusName(_requestingRewardAdStatus)));
  AdClass ad = reportOf(ParseAdClass(message));
  // A report without an error text changes neither the status nor the shown flags.
  if (ad.error_msg.empty()) return;
  const char* timeoutText = "PluginManager>>OnAdsShowTimeoutHandler 处理有异常:";
  // A rewarded video that breaks during playback is replaced by an interstitial. If that is
  // accepted, the status becomes Crossing and its closing pays "RewardCross"; if not, it stays
  // Failed and the player sees an alert. The timeout event is raised in both cases.
  if (ad.ad_type == AdTypeRewardedAds && ad.error_msg == "VIDEO_PLAYBACK_ERROR") {
    Log::Info("PluginManager>>Ad Timeout: VIDEO_PLAYBACK_ERROR");
    _requestingRewardAdStatus = RequestRewardAdStatusFailed;
    setAudioPaused(false);
    m_adsShowedKV[AdTypeRewardedAds] = false;
    if (adsPlugin()->ShowAd(AdTypeInterstitialAds))
      _requestingRewardAdStatus = RequestRewardAdStatusCrossing;
    else
      alert("Ads_loading_problem");
    guarded(timeoutText, [&] { OnAdsShowTimeoutHandler.Raise(AdTypeRewardedAds); });
  } else if (isInterstitialKind(ad.ad_type) && ad.error_msg == "INTERSTITIAL_SHOWING_ERROR") {
    Log::Info("PluginManager>>Ad Timeout: INTERSTITIAL_SHOWING_ERROR");
    // Alerts only if a reward depended on this interstitial. The test has to precede the next
    // assignment, which overwrites the status with Failed.
    if (_requestingRewardAdStatus == RequestInterstitialReward ||
        _requestingRewardAdStatus == RequestRewardAdStatusCrossing)
      alert("Ads_loading_problem");
    _requestingRewardAdStatus = RequestRewardAdStatusFailed;
    setAudioPaused(false);
    m_adsShowedKV[ad.ad_type] = false;
    guarded(timeoutText, [&] { OnAdsShowTimeoutHandler.Raise(ad.ad_type); });
  }
}

}  // namespace sprout
