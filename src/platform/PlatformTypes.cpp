#include "platform/PlatformTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"
#include "platform/MoreGameButton.h"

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
      .doc(
          "The native SDK's device, account, dialog and notification calls (reach it through "
          "PluginManager.internalSDk); off a device (the desktop; a simulated device counts as one) the SDK "
          "is "
          "not called and each call returns the default given below.")
      .method("setGameObjectNameForInternal", &S::setGameObjectNameForInternal)
      .doc(
          "Names the scene object that receives the SDK's answers (the host uses \"[PluginManager]\"); "
          "stored everywhere, passed on only on a device.")
      .method("popAlertDialog", &S::popAlertDialog)
      .doc("Shows a native alert with the text.")
      .method("showNetworkAlert", &S::showNetworkAlert)
      .doc("Shows the native no-network alert.")
      .method("checkNetworkAvailable", &S::checkNetworkAvailable)
      .doc("Whether the device has a network connection; false off a device.")
      .method("isTablet", &S::isTablet)
      .doc("Whether the device is a tablet; false off a device.")
      .method("showMoreGames", &S::showMoreGames)
      .doc("Opens the SDK's more-games page.")
      .method("doNewsBlast", &S::doNewsBlast)
      .doc("Shows the SDK's news blast.")
      .method("refreshDCIM", &S::refreshDCIM)
      .doc("Makes the picture saved at this path visible in the gallery.")
      .method("getSDCardPath", &S::getSDCardPath)
      .doc("The base folder for saved pictures; \"\" off a device.")
      .method("getAppIconPath", &S::getAppIconPath)
      .doc("The path of the application's icon; \"\" off a device.")
      .method("getAppName", &S::getAppName)
      .doc("The application's name; \"\" off a device.")
      .method("makeToast", &S::makeToast)
      .doc("Shows the text as a short on-screen notice.")
      .method("listAssetFiles", &S::listAssetFiles)
      .doc("The SDK's count for the package's files under this path; 0 off a device.")
      .method("densityScale", &S::densityScale)
      .doc("The screen's density scale; 0 off a device.")
      .method("rateUs", &S::rateUs)
      .doc("Opens the store's rating page.")
      .method("startAutoRateUs", &S::startAutoRateUs)
      .doc("Asks the player for a rating inside the app.")
      .method("sendEmail", &S::sendEmail)
      .doc("Opens a mail with this subject and body.")
      .method("sendEmailAndFilePic", &S::sendEmailAndFilePic)
      .doc("Opens a mail with this subject and text and the picture file at the path attached.")
      .method("endSession", &S::endSession)
      .doc("Ends the SDK's session.")
      .method("showLoadingView", &S::showLoadingView)
      .doc("Shows the native busy overlay.")
      .method("removeLoadingView", &S::removeLoadingView)
      .doc("Hides the native busy overlay.")
      .method("dataSyncForAndroid", &S::dataSyncForAndroid)
      .doc("Starts syncing the user data with the account.")
      .method("getUserData", &S::getUserData)
      .doc("The stored user data, as the SDK keeps it; \"\" off a device.")
      .method("setUserData", &S::setUserData)
      .doc(
          "Stores the user data (JSON text); true on a device whatever the SDK does with it, false off a "
          "device.")
      .method("getUserID", &S::getUserID)
      .doc("The account's user id; \"\" off a device.")
      .method("isAccountAvailable", &S::isAccountAvailable)
      .doc("Whether an account is logged in; false off a device.")
      .method("dataSyncByUserid", &S::dataSyncByUserid)
      .doc(
          "Restores the user data of this user id; the answer comes through "
          "PluginManager.OnRestoreUserSuccess or OnRestoreUserFail.")
      .method("goAccountSetting", &S::goAccountSetting)
      .doc("Opens the system's add-account settings.")
      .method("goNetworkSetting", &S::goNetworkSetting)
      .doc("Opens the system's network settings.")
      .method("openUrlInApp", &S::openUrlInApp)
      .doc("Opens the URL in an in-app view.")
      .method("getFreeSpaceSize", &S::getFreeSpaceSize)
      .doc("The free storage space as the SDK counts it; 0 off a device.")
      .method("isTestMode", &S::isTestMode)
      .doc("Whether this is a test build (the SDK's debug flag); true off a device.")
      .method("switchNotificationStatus", &S::switchNotificationStatus)
      .doc("Turns the app's notifications on (true) or off (false).")
      .method("isUserNotificationEnabled", &S::isUserNotificationEnabled)
      .doc("Whether the player turned the app's notifications on; false off a device.")
      .method("goToNotificationSettings", &S::goToNotificationSettings)
      .doc("Opens the system's notification settings.")
      .method("isSysNotificationEnabled", &S::isSysNotificationEnabled)
      .doc("Whether the system allows notifications; false off a device.")
      .method("checkVersion", &S::checkVersion)
      .doc("Asks whether a newer version is out; the answer comes through PluginManager.OnUpgradeAction.")
      .method("goToAppStore", &S::goToAppStore)
      .doc("Opens the app's store page on a device; always returns false.")
      .method("RecordCustomException", &S::RecordCustomException)
      .doc("Records a crash report with this name, message and stack trace.")
      .method("pickImageFromAlbum", &S::pickImageFromAlbum)
      .doc(
          "Lets the player pick a picture; the result comes through PluginManager.OnPickImageFromAlbum and "
          "OnPickTextureFromAlbum.")
      .method("getMainAppUrls", &S::getMainAppUrls)
      .doc("The content-server list the SDK offers; \"\" off a device.")
      .method("isInCN", &S::isInCN)
      .doc("Whether the device is in mainland China (this chooses the content servers); false off a device.")
      .method("messageTriggerEvent", &S::messageTriggerEvent)
      .doc("Triggers the SDK's in-app message for this event name; an empty name does nothing.")
      .method("getCommonValue", &S::getCommonValue)
      .doc("The SDK's common key-value text, passed on unchanged; \"\" off a device.")
      .method("getCommonValueByIndex", &S::getCommonValueByIndex)
      .doc("The same for one index; \"\" off a device.")
      .method("getCountryCode", &S::getCountryCode)
      .doc("The device's country code; \"\" off a device.")
      .method("startToCheckMicrophone", &S::startToCheckMicrophone)
      .doc(
          "Starts listening to the microphone for blowing; prefer PluginManager.StartToCheckMicrophone, "
          "whose callbacks report it.")
      .method("stopCheckingMicrophone", &S::stopCheckingMicrophone)
      .doc("Stops listening to the microphone.")
      .method("getAppStoreCode", &S::getAppStoreCode)
      .doc("The code of the store the build is for; 0 off a device.")
      .method("getAppStoreName", &S::getAppStoreName)
      .doc("The name of that store; \"AppStore\" off a device.")
      .method("getPrivacyUrl", &S::getPrivacyUrl)
      .doc("The privacy policy page's address; \"\" off a device.")
      .method("getTermOfUseUrl", &S::getTermOfUseUrl)
      .doc("The terms of use page's address; \"\" off a device.")
      .method("getContactUsUrl", &S::getContactUsUrl)
      .doc("The contact page's address; \"\" off a device.")
      .method("startToCheckNetwork", &S::startToCheckNetwork)
      .doc("Does nothing, on every platform.")
      .method("registerNotification", &S::registerNotification)
      .doc("Does nothing, on every platform.")
      .method("setLanguage", &S::setLanguage)
      .doc("Does nothing, on every platform (PluginManager.SetLanguage picks the alert texts).")
      .method("SignInWithApple", &S::SignInWithApple)
      .doc("Does nothing, on every platform.")
      .method("SignInWithFacebook", &S::SignInWithFacebook)
      .doc("Does nothing, on every platform.")
      .method("SignInWithWeChat", &S::SignInWithWeChat)
      .doc("Does nothing, on every platform.")
      .method("OpenStore", &S::OpenStore)
      .doc("Does nothing, on every platform.")
      .method("IsSignedIn", &S::IsSignedIn)
      .doc("Always -1: signing in is not supported.")
      .method("IsFinishedSignIn", &S::IsFinishedSignIn)
      .doc("Always false.")
      .method("HasInstalledApp", &S::HasInstalledApp)
      .doc("Always false.")
      .method("OpenApp", &S::OpenApp)
      .doc("Does nothing; always false.")
      .method("saveToAlbum", &S::saveToAlbum)
      .doc(
          "Saves PNG bytes (a byte string) as a time-stamped picture in this gallery folder (the length is "
          "not used); PluginManager.OnImageSaveSuccessed or OnImageSaveFailed then fires. Nothing off a "
          "device.")
      .field("parser", &S::parser)
      .doc("The facade's stack-trace parser.")
      .method("hasNotch", &S::hasNotch)
      .doc(
          "Whether the screen has a notch: always false on a device; off a device true when the screen is "
          "more than twice as long as it is wide.");
}

void registerAnalyticsAdsPermissions(Registry& r) {
  r.cls<A>("AnalyticsSDKScript")
      .doc(
          "The native analytics calls (reach it through PluginManager.analyticsPlugin); off a device events "
          "are dropped.")
      .method("StartSession", &A::StartSession)
      .doc("Starts the sessions of the services in this AnalyticsType flag set (OR the flags).")
      .method("StartAllSessions", &A::StartAllSessions)
      .doc("Starts every service's session.")
      .method("EndSession", &A::EndSession)
      .doc("Ends the sessions.")
      .method("SendEvent", static_cast<void (A::*)(const std::string&, const std::string&)>(&A::SendEvent))
      .doc("Sends an event as an action and a label.")
      .method(
          "SendEvent",
          static_cast<void (A::*)(const std::string&, const std::string&, const std::string&, std::int64_t)>(
              &A::SendEvent))
      .doc("Sends an event with a category, an action, a label and a whole-number value.")
      .method("SendEvent", static_cast<void (A::*)(const std::string&, const Map&)>(&A::SendEvent))
      .doc(
          "Sends a named event with a map of parameters whose values are strings (numbers too: {level = "
          "\"3\"}); the map is copied at the call.")
      .method("SendScreenEvent", &A::SendScreenEvent)
      .doc("Reports that the player entered this screen.")
      .method("SendSubAppName", &A::SendSubAppName)
      .doc("Tells analytics which sub-app is running.")
      .method("SetDebugMode", &A::SetDebugMode)
      .doc("Switches the analytics debug mode.")
      .method("GetDebugMode", &A::GetDebugMode)
      .doc("The analytics debug mode; true off a device.")
      .method("SetUserProperty", &A::SetUserProperty)
      .doc("Sets a user property to this value.");
  r.enumeration<AnalyticsType>("AnalyticsType", {{"AT_UNKNOWN", AT_UNKNOWN},
                                                 {"AT_FLURRY", AT_FLURRY},
                                                 {"AT_NATIVE", AT_NATIVE},
                                                 {"AT_GOOGLE", AT_GOOGLE},
                                                 {"AT_QUANTCAST", AT_QUANTCAST}});

  r.cls<AdsManagerScript>("AdsManagerScript")
      .doc(
          "The native ad calls (reach it through PluginManager.adsPlugin); off a device no ad shows and "
          "ShowAd is false.")
      .method("SetGameObjectName", &AdsManagerScript::SetGameObjectName)
      .doc("Names the scene object that receives the ad callbacks (the host uses \"[PluginManager]\").")
      .method("ShowAd", &AdsManagerScript::ShowAd)
      .doc(
          "Asks for an ad of this AdType code: true when the SDK will show one, false when it has none "
          "(always false off a device).")
      .method("RemoveAd", &AdsManagerScript::RemoveAd)
      .doc("Removes the ad of this AdType code.")
      .method("SetPosition", &AdsManagerScript::SetPosition)
      .doc("Places the ad of this AdType code at a BannerAdPosition code.")
      .method("GetBannerSize", &AdsManagerScript::GetBannerSize)
      .doc("The banner's width and height in pixels; (0, 0) off a device.")
      .method("StartAdsRequests", &AdsManagerScript::StartAdsRequests)
      .doc("Lets the SDK load ads again.")
      .method("StopAdsRequests", &AdsManagerScript::StopAdsRequests)
      .doc("Stops the SDK loading ads.")
      .method("CanShowAdOnResume", &AdsManagerScript::CanShowAdOnResume)
      .doc("Always true.")
      .method("EngineIsReady", &AdsManagerScript::EngineIsReady)
      .doc("Does nothing.");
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
      .doc(
          "Asks the player for runtime permissions; the answers come through "
          "PluginManager.OnPermissionAction.")
      .staticMethod("getInstance", &RuntimePermissionScript::getInstance)
      .doc("The shared instance, created on first use.")
      .method("setGameObjectName", &RuntimePermissionScript::setGameObjectName)
      .doc("Names the scene object that receives the answers; passed to the SDK only on a device.")
      .method("requestRuntimePermissions", &RuntimePermissionScript::requestRuntimePermissions)
      .doc(
          "Asks for the PERMISSION flags of the mask (OR them) under a request code that the answer repeats; "
          "nothing off a device.");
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
  r.enumeration<P::RequestRewardAdStatus>(
      "PluginManager.RequestRewardAdStatus",
      {{"RequestRewardAdStatusNone", P::RequestRewardAdStatusNone},
       {"RequestRewardAdStatusRewarding", P::RequestRewardAdStatusRewarding},
       {"RequestRewardAdStatusCrossing", P::RequestRewardAdStatusCrossing},
       {"RequestRewardAdStatusFailed", P::RequestRewardAdStatusFailed},
       {"RequestInterstitialReward", P::RequestInterstitialReward}});
  r.cls<P>("PluginManager")
      .doc(
          "The one component through which scripts reach the native SDK: it creates the facades below and "
          "turns the SDK's answers into these callbacks and events.")
      .base<engine::Component>()
      .staticProperty("Instance", &P::Instance)
      .doc("The manager, created on the object \"[PluginManager]\" on first use.")
      .staticProperty("IsInited", &P::IsInited)
      .doc("Whether the manager exists (without creating it).")
      .staticProperty("netAvailable", &P::netAvailable)
      .doc("Whether the internet is reachable by any means.")
      .staticProperty("isWifi", &P::isWifi)
      .doc("Whether the internet is reachable through a local network.")
      .field("supportLocalization", &P::supportLocalization)
      .doc("Alert texts follow the device's language instead of English; false by default.")
      .field("autoShowBanner", &P::autoShowBanner)
      .doc("Shows the banner once a scene at showBannerSceneIdx or later is active; true by default.")
      .field("showBannerSceneIdx", &P::showBannerSceneIdx)
      .doc("The first scene build index at which banners and automatic interstitials show; 1 by default.")
      .field("english", &P::english)
      .doc("The English alert texts (key=value lines); empty: the resource pluginmanager_en.")
      .field("chinese", &P::chinese)
      .doc("The Chinese alert texts; empty: the resource pluginmanager_zh.")
      .property("internalSDk", &P::internalSDk)
      .doc("The native SDK facade, created on first use.")
      .property("adsPlugin", &P::adsPlugin)
      .doc("The ads facade, created on first use.")
      .property("analyticsPlugin", &P::analyticsPlugin)
      .doc("The analytics facade, created on first use.")
      .property("permissiom", &P::permissiom)
      .doc("The permission facade, created on first use.")
      .property("newsBlast", &P::newsBlast)
      .doc("The news blast facade, created on first use.")
      .property("rateTool", &P::rateTool)
      .doc("The rating facade, created on first use.")
      .property("sharePlugin", &P::sharePlugin)
      .doc("The sharing facade, created on first use.")
      .property("moreGame", &P::moreGame)
      .doc("The more-games facade, created on first use.")
      .property("newsblastIsShow", &P::newsblastIsShow)
      .doc("Whether a news blast view is on screen.")
      .property("isShowRate", &P::isShowRate)
      .doc("Whether the store's rating view is on screen.")
      .field("OnRestoreUserSuccess", &P::OnRestoreUserSuccess)
      .doc("Called with the SDK's text when a user-data restore succeeded; stays set after the call.")
      .field("OnRestoreUserFail", &P::OnRestoreUserFail)
      .doc("Called with the SDK's text when a user-data restore failed; stays set.")
      .field("OnBlowing", &P::OnBlowing)
      .doc("Called with the microphone level while blowing is being detected (-100 when the SDK gave none).")
      .field("OnBlowSuccessfully", &P::OnBlowSuccessfully)
      .doc("Called when a blow was detected.")
      .field("OnBlowFailed", &P::OnBlowFailed)
      .doc("Called with the error text when the microphone check failed; the check is stopped first.")
      .field("OnPickImageFromAlbum", &P::OnPickImageFromAlbum)
      .doc("Called with the path of the picture the player picked.")
      .field("OnPickTextureFromAlbum", &P::OnPickTextureFromAlbum)
      .doc("Called with the picked picture as a texture, or nil when none was picked or it cannot be read.")
      .field("OnPermissionAction", &P::OnPermissionAction)
      .doc("Called with (granted, request code as text) when a permission request is answered.")
      .field("OnUpgradeAction", &P::OnUpgradeAction)
      .doc("Called with the answer of checkVersion: true only when the SDK answers exactly \"true\".")
      .event("OnImageSaveSuccessed", &P::OnImageSaveSuccessed)
      .doc("Fires when a picture was saved.")
      .event("OnImageSaveFailed", &P::OnImageSaveFailed)
      .doc("Fires when saving a picture failed.")
      .event("OnShareDidSuccessed", &P::OnShareDidSuccessed)
      .doc("Fires when sharing succeeded.")
      .event("OnShareDidFailed", &P::OnShareDidFailed)
      .doc("Fires when sharing failed.")
      .method("SetLanguage", &P::SetLanguage)
      .doc(
          "Loads the alert texts: Chinese for \"ChineseSimplified\", \"ChineseTraditional\" or \"Chinese\", "
          "English for any other name; the same name again does nothing.")
      .method("RateUs", &P::RateUs)
      .doc("Opens the store's rating page.")
      .method("HasRated", &P::HasRated)
      .doc("Whether the player has rated the app; false off a device.")
      .method("StartToCheckMicrophone", &P::StartToCheckMicrophone)
      .doc("Starts blow detection; results through OnBlowing, OnBlowSuccessfully and OnBlowFailed.")
      .method("StopCheckingMicrophone", &P::StopCheckingMicrophone)
      .doc("Stops blow detection.")
      .method("AddNetworkCheckCallBack", &P::AddNetworkCheckCallBack)
      .doc(
          "Calls the function once, with the SDK's text, when the SDK reports the network ready (replaces a "
          "pending one).")
      .method("AddUserDataCallBack", &P::AddUserDataCallBack)
      .doc(
          "Calls the function once, with the SDK's text, when the user data is ready (replaces a pending "
          "one).")
      .method("RequestPermission", &P::RequestPermission)
      .doc(
          "Asks for permission to write to storage under request code 100; the answer through "
          "OnPermissionAction.")
      .method("QuitGame", &P::QuitGame)
      .doc("Quits the application; raises off Android.")
      .method("CanShowAdOnResume", &P::CanShowAdOnResume)
      .doc("Always true.")
      .method("CheckAdIsShowed", &P::CheckAdIsShowed)
      .doc("Whether an ad of this AdType code is on screen, as the SDK reported.")
      .method("CheckScreenAdIsShowed", &P::CheckScreenAdIsShowed)
      .doc("Whether an ad other than the banner is on screen.")
      .method("RemoveAllAds", &P::RemoveAllAds)
      .doc("Asks the SDK to remove every kind of ad (the on-screen table follows the SDK's reports).")
      .method("ShowRewardAdOrShowCrossIfRewardNotReady", &P::ShowRewardAdOrShowCrossIfRewardNotReady)
      .doc(
          "Requests a rewarded video, or an interstitial when none is ready (its reward is \"RewardCross\", "
          "1, not skipped); the function (item, amount, skipped) gets the reward. False when refused: within "
          "a second of the last request, without network, or with no ad at all.")
      .method("ShowInterstitialRewardAd", &P::ShowInterstitialRewardAd)
      .doc(
          "Shows an interstitial as a reward, retrying for 5 seconds behind the loading view; the function "
          "gets true when it closed, false when none could be shown.")
      .property("requestingRewardAdStatus", &P::requestingRewardAdStatus)
      .doc("The state of the current reward request (RequestRewardAdStatus).")
      .field("OnAdsRewardAction", &P::OnAdsRewardAction)
      .doc("The reward function of the last reward request: (item, amount, skipped).")
      .field("OnInterstitialRewardAction", &P::OnInterstitialRewardAction)
      .doc("The result function of the last interstitial-reward request.")
      .event("OnAdsShowHandler", &P::OnAdsShowHandler, engine::SubscriberErrors::ToTheRaiser)
      .doc("Fires with the AdType code when an ad came on screen.")
      .event("OnAdsShowWithAdIdHandler", &P::OnAdsShowWithAdIdHandler, engine::SubscriberErrors::ToTheRaiser)
      .doc("Fires with the AdType code and the SDK's ad id when an ad came on screen.")
      .event("OnAdsWillRemoveHandler", &P::OnAdsWillRemoveHandler, engine::SubscriberErrors::ToTheRaiser)
      .doc("Fires with the AdType code when an ad is closing (again when it closed).")
      .event("OnAdsRemoveHandler", &P::OnAdsRemoveHandler, engine::SubscriberErrors::ToTheRaiser)
      .doc("Fires with the AdType code when an ad was closed.")
      .event("OnAdsRewardHandler", &P::OnAdsRewardHandler, engine::SubscriberErrors::ToTheRaiser)
      .doc("Fires with (item, amount, skipped) when a reward was granted.")
      .event("OnAdsShowTimeoutHandler", &P::OnAdsShowTimeoutHandler, engine::SubscriberErrors::ToTheRaiser)
      .doc("Fires with the AdType code when a full-screen ad failed to show in time.");
}
}  // namespace

void RegisterExceptionParser(Registry& r);
void RegisterReport(Registry& r);
void RegisterCameraBannerAdjust(Registry& r);
void RegisterRateToolScript(Registry& r);
void RegisterShareControllerScript(Registry& r);
void RegisterNewsBlastScript(Registry& r);
void RegisterMoreGameManagerScript(Registry& r);

namespace {

void RegisterMoreGameButton(Registry& r) {
  using B = MoreGameButton;
  r.cls<B>("MoreGameButton")
      .doc("Cycles the icons of the maker's other games and hands clicks to the SDK; lives on \"[MoreGameButton]\".")
      .base<engine::Component>()
      .field("material", &B::material)
      .doc("The material of the button's images.")
      .field("configFile", &B::configFile)
      .doc("Editor mode only: the local configuration that gives the pictures instead of the SDK.")
      .field("clickSound", &B::clickSound)
      .doc("Played once at the main camera's position on a click.")
      .field("OnMoreGameAppear", &B::OnMoreGameAppear)
      .doc("Raised when the SDK's more-games view appears.")
      .field("OnMoreGameDisappear", &B::OnMoreGameDisappear)
      .doc("Raised when it goes.")
      .field("OnMoreGameButtonClicked", &B::OnMoreGameButtonClicked)
      .doc("Raised on a click.")
      .field("OnMoreGameButtonClickedWithIndex", &B::OnMoreGameButtonClickedWithIndex)
      .doc("With a listener it takes the click, with the shown icon's index, instead of the SDK.")
      .method("Show", &B::Show)
      .doc("Shows the button and starts its icon cycle.")
      .method("OnClick", &B::OnClick)
      .doc("The button's click.")
      .property("showingIconIndex", &B::showingIconIndex)
      .doc("The index of the icon on show, -1 for none.");
}

}  // namespace

void RegisterPlatformTypes(Registry& r) {
  RegisterMoreGameButton(r);
  RegisterExceptionParser(r);
  RegisterReport(r);
  RegisterCameraBannerAdjust(r);
  RegisterRateToolScript(r);
  RegisterShareControllerScript(r);
  RegisterNewsBlastScript(r);
  RegisterMoreGameManagerScript(r);
  registerInternal(r);
  registerAnalyticsAdsPermissions(r);
  registerPluginManager(r);
}

}  // namespace sprout
