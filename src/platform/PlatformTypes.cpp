#include "platform/PlatformTypes.h"

#include "engine/reflect/Registry.h"
#include "platform/AdType.h"
#include "platform/AdsManagerScript.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/PERMISSION.h"
#include "platform/PluginManager.h"
#include "platform/RuntimePermissionScript.h"

namespace sprout {
namespace {
using engine::Registry;
using S = InternalSDKManagerScript;
using A = AnalyticsSDKScript;
using Map = std::map<std::string, std::string>;

void registerInternal(Registry& r) {
  r.cls<S>("InternalSDKManagerScript")
      .method("setGameObjectNameForInternal", &S::setGameObjectNameForInternal)
      .method("popAlertDialog", &S::popAlertDialog)
      .method("showNetworkAlert", &S::showNetworkAlert)
      .method("checkNetworkAvailable", &S::checkNetworkAvailable)
      .method("isTablet", &S::isTablet)
      .method("showMoreGames", &S::showMoreGames)
      .method("doNewsBlast", &S::doNewsBlast)
      .method("refreshDCIM", &S::refreshDCIM)
      .method("getSDCardPath", &S::getSDCardPath)
      .method("getAppIconPath", &S::getAppIconPath)
      .method("getAppName", &S::getAppName)
      .method("makeToast", &S::makeToast)
      .method("listAssetFiles", &S::listAssetFiles)
      .method("densityScale", &S::densityScale)
      .method("rateUs", &S::rateUs)
      .method("startAutoRateUs", &S::startAutoRateUs)
      .method("sendEmail", &S::sendEmail)
      .method("sendEmailAndFilePic", &S::sendEmailAndFilePic)
      .method("endSession", &S::endSession)
      .method("showLoadingView", &S::showLoadingView)
      .method("removeLoadingView", &S::removeLoadingView)
      .method("dataSyncForAndroid", &S::dataSyncForAndroid)
      .method("getUserData", &S::getUserData)
      .method("setUserData", &S::setUserData)
      .method("getUserID", &S::getUserID)
      .method("isAccountAvailable", &S::isAccountAvailable)
      .method("dataSyncByUserid", &S::dataSyncByUserid)
      .method("goAccountSetting", &S::goAccountSetting)
      .method("goNetworkSetting", &S::goNetworkSetting)
      .method("openUrlInApp", &S::openUrlInApp)
      .method("getFreeSpaceSize", &S::getFreeSpaceSize)
      .method("isTestMode", &S::isTestMode)
      .method("switchNotificationStatus", &S::switchNotificationStatus)
      .method("isUserNotificationEnabled", &S::isUserNotificationEnabled)
      .method("goToNotificationSettings", &S::goToNotificationSettings)
      .method("isSysNotificationEnabled", &S::isSysNotificationEnabled)
      .method("checkVersion", &S::checkVersion)
      .method("goToAppStore", &S::goToAppStore)
      .method("RecordCustomException", &S::RecordCustomException)
      .method("pickImageFromAlbum", &S::pickImageFromAlbum)
      .method("getMainAppUrls", &S::getMainAppUrls)
      .method("isInCN", &S::isInCN)
      .method("messageTriggerEvent", &S::messageTriggerEvent)
      .method("getCommonValue", &S::getCommonValue)
      .method("getCommonValueByIndex", &S::getCommonValueByIndex)
      .method("getCountryCode", &S::getCountryCode)
      .method("startToCheckMicrophone", &S::startToCheckMicrophone)
      .method("stopCheckingMicrophone", &S::stopCheckingMicrophone)
      .method("getAppStoreCode", &S::getAppStoreCode)
      .method("getAppStoreName", &S::getAppStoreName)
      .method("getPrivacyUrl", &S::getPrivacyUrl)
      .method("getTermOfUseUrl", &S::getTermOfUseUrl)
      .method("getContactUsUrl", &S::getContactUsUrl)
      .method("startToCheckNetwork", &S::startToCheckNetwork)
      .method("registerNotification", &S::registerNotification)
      .method("setLanguage", &S::setLanguage)
      .method("SignInWithApple", &S::SignInWithApple)
      .method("SignInWithFacebook", &S::SignInWithFacebook)
      .method("SignInWithWeChat", &S::SignInWithWeChat)
      .method("OpenStore", &S::OpenStore)
      .method("IsSignedIn", &S::IsSignedIn)
      .method("IsFinishedSignIn", &S::IsFinishedSignIn)
      .method("HasInstalledApp", &S::HasInstalledApp)
      .method("OpenApp", &S::OpenApp)
      .method("saveToAlbum", &S::saveToAlbum)
      .method("hasNotch", &S::hasNotch);
}

void registerAnalyticsAdsPermissions(Registry& r) {
  r.cls<A>("AnalyticsSDKScript")
      .method("StartSession", &A::StartSession)
      .method("StartAllSessions", &A::StartAllSessions)
      .method("EndSession", &A::EndSession)
      .method("SendEvent", static_cast<void (A::*)(const std::string&, const std::string&)>(&A::SendEvent))
      .method(
          "SendEvent",
          static_cast<void (A::*)(const std::string&, const std::string&, const std::string&, std::int64_t)>(
              &A::SendEvent))
      .method("SendEvent", static_cast<void (A::*)(const std::string&, const Map&)>(&A::SendEvent))
      .method("SendScreenEvent", &A::SendScreenEvent)
      .method("SendSubAppName", &A::SendSubAppName)
      .method("SetDebugMode", &A::SetDebugMode)
      .method("GetDebugMode", &A::GetDebugMode)
      .method("SetUserProperty", &A::SetUserProperty);
  r.enumeration<AnalyticsType>("AnalyticsType", {{"AT_UNKNOWN", AT_UNKNOWN},
                                                 {"AT_FLURRY", AT_FLURRY},
                                                 {"AT_NATIVE", AT_NATIVE},
                                                 {"AT_GOOGLE", AT_GOOGLE},
                                                 {"AT_QUANTCAST", AT_QUANTCAST}});

  r.cls<AdsManagerScript>("AdsManagerScript")
      .method("SetGameObjectName", &AdsManagerScript::SetGameObjectName)
      .method("ShowAd", &AdsManagerScript::ShowAd)
      .method("RemoveAd", &AdsManagerScript::RemoveAd)
      .method("SetPosition", &AdsManagerScript::SetPosition)
      .method("GetBannerSize", &AdsManagerScript::GetBannerSize)
      .method("StartAdsRequests", &AdsManagerScript::StartAdsRequests)
      .method("StopAdsRequests", &AdsManagerScript::StopAdsRequests)
      .method("CanShowAdOnResume", &AdsManagerScript::CanShowAdOnResume)
      .method("EngineIsReady", &AdsManagerScript::EngineIsReady);
  r.enumeration<AdType>("AdType", {{"AdTypeBannerAds", AdTypeBannerAds},
                                   {"AdTypeInterstitialAds", AdTypeInterstitialAds},
                                   {"AdTypeCrossPromoAds", AdTypeCrossPromoAds},
                                   {"AdTypeRewardedAds", AdTypeRewardedAds},
                                   {"AdTypeNativeAds", AdTypeNativeAds},
                                   {"AdTypeNone", AdTypeNone}});
  r.enumeration<BannerAdPosition>(
      "BannerAdPosition", {{"kLayoutTopLeft", static_cast<int>(BannerAdPosition::kLayoutTopLeft)},
                           {"kLayoutTopCenter", static_cast<int>(BannerAdPosition::kLayoutTopCenter)},
                           {"kLayoutTopRight", static_cast<int>(BannerAdPosition::kLayoutTopRight)},
                           {"kLayoutCenterLeft", static_cast<int>(BannerAdPosition::kLayoutCenterLeft)},
                           {"kLayoutCenter", static_cast<int>(BannerAdPosition::kLayoutCenter)},
                           {"kLayoutCenterRight", static_cast<int>(BannerAdPosition::kLayoutCenterRight)},
                           {"kLayoutBottomLeft", static_cast<int>(BannerAdPosition::kLayoutBottomLeft)},
                           {"kLayoutBottomCenter", static_cast<int>(BannerAdPosition::kLayoutBottomCenter)},
                           {"kLayoutBottomRight", static_cast<int>(BannerAdPosition::kLayoutBottomRight)}});

  r.cls<RuntimePermissionScript>("RuntimePermissionScript")
      .staticMethod("getInstance", &RuntimePermissionScript::getInstance)
      .method("setGameObjectName", &RuntimePermissionScript::setGameObjectName)
      .method("requestRuntimePermissions", &RuntimePermissionScript::requestRuntimePermissions);
  r.enumeration<PERMISSION>("PERMISSION",
                            {{"kReadCalendar", static_cast<int>(PERMISSION::kReadCalendar)},
                             {"kWriteCalendar", static_cast<int>(PERMISSION::kWriteCalendar)},
                             {"kCamera", static_cast<int>(PERMISSION::kCamera)},
                             {"kReadContacts", static_cast<int>(PERMISSION::kReadContacts)},
                             {"kWriteContacts", static_cast<int>(PERMISSION::kWriteContacts)},
                             {"kGetAccounts", static_cast<int>(PERMISSION::kGetAccounts)},
                             {"kAccessFineLocation", static_cast<int>(PERMISSION::kAccessFineLocation)},
                             {"kAccessCoraseLocation", static_cast<int>(PERMISSION::kAccessCoraseLocation)},
                             {"kRecordAudio", static_cast<int>(PERMISSION::kRecordAudio)},
                             {"kReadPhoneState", static_cast<int>(PERMISSION::kReadPhoneState)},
                             {"kCallPhone", static_cast<int>(PERMISSION::kCallPhone)},
                             {"kReadCallLog", static_cast<int>(PERMISSION::kReadCallLog)},
                             {"kWriteCallLog", static_cast<int>(PERMISSION::kWriteCallLog)},
                             {"kAddVoicemail", static_cast<int>(PERMISSION::kAddVoicemail)},
                             {"kUseSIP", static_cast<int>(PERMISSION::kUseSIP)},
                             {"kProcessOutgoingCalls", static_cast<int>(PERMISSION::kProcessOutgoingCalls)},
                             {"kBodySensors", static_cast<int>(PERMISSION::kBodySensors)},
                             {"kSendSMS", static_cast<int>(PERMISSION::kSendSMS)},
                             {"kReadSMS", static_cast<int>(PERMISSION::kReadSMS)},
                             {"kReceiveSMS", static_cast<int>(PERMISSION::kReceiveSMS)},
                             {"kReceiveWapPush", static_cast<int>(PERMISSION::kReceiveWapPush)},
                             {"kReceiveMMS", static_cast<int>(PERMISSION::kReceiveMMS)},
                             {"kReadExternalStorage", static_cast<int>(PERMISSION::kReadExternalStorage)},
                             {"kWriteExternalStorage", static_cast<int>(PERMISSION::kWriteExternalStorage)}});
}

void registerPluginManager(Registry& r) {
  using P = PluginManager;
  r.cls<P>("PluginManager")
      .base<engine::Component>()
      .staticProperty("Instance", &P::Instance)
      .staticProperty("IsInited", &P::IsInited)
      .staticProperty("netAvailable", &P::netAvailable)
      .staticProperty("isWifi", &P::isWifi)
      .field("supportLocalization", &P::supportLocalization)
      .field("autoShowBanner", &P::autoShowBanner)
      .field("showBannerSceneIdx", &P::showBannerSceneIdx)
      .field("english", &P::english)
      .field("chinese", &P::chinese)
      .property("internalSDk", &P::internalSDk)
      .property("adsPlugin", &P::adsPlugin)
      .property("analyticsPlugin", &P::analyticsPlugin)
      .property("permissiom", &P::permissiom)
      .property("newsblastIsShow", &P::newsblastIsShow)
      .property("isShowRate", &P::isShowRate)
      .field("OnRestoreUserSuccess", &P::OnRestoreUserSuccess)
      .field("OnRestoreUserFail", &P::OnRestoreUserFail)
      .field("OnBlowing", &P::OnBlowing)
      .field("OnBlowSuccessfully", &P::OnBlowSuccessfully)
      .field("OnBlowFailed", &P::OnBlowFailed)
      .field("OnPickImageFromAlbum", &P::OnPickImageFromAlbum)
      .field("OnPickTextureFromAlbum", &P::OnPickTextureFromAlbum)
      .field("OnPermissionAction", &P::OnPermissionAction)
      .field("OnUpgradeAction", &P::OnUpgradeAction)
      .event("OnImageSaveSuccessed", &P::OnImageSaveSuccessed)
      .event("OnImageSaveFailed", &P::OnImageSaveFailed)
      .event("OnShareDidSuccessed", &P::OnShareDidSuccessed)
      .event("OnShareDidFailed", &P::OnShareDidFailed)
      .method("SetLanguage", &P::SetLanguage)
      .method("RateUs", &P::RateUs)
      .method("StartToCheckMicrophone", &P::StartToCheckMicrophone)
      .method("StopCheckingMicrophone", &P::StopCheckingMicrophone)
      .method("AddNetworkCheckCallBack", &P::AddNetworkCheckCallBack)
      .method("AddUserDataCallBack", &P::AddUserDataCallBack)
      .method("RequestPermission", &P::RequestPermission)
      .method("QuitGame", &P::QuitGame);
}
}  // namespace

void RegisterPlatformTypes(Registry& r) {
  registerInternal(r);
  registerAnalyticsAdsPermissions(r);
  registerPluginManager(r);
}

}  // namespace sprout
