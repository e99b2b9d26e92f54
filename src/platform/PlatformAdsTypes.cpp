/*
 * Describes the ad facade, its integer codes and the plugin manager to the reflection registry, so
 * that scripts can find them by name and read a help text for each. The two functions are
 * independent of each other: each fills the registry it is given and keeps nothing itself.
 * Registration only stores names, texts and member pointers; no facade is created and no SDK call
 * is made until a registered member is used. The quoted names are what scripts depend on, and they
 * do not follow a rename in C++.
 */
#include "engine/reflect/Registry.h"
#include "platform/AdType.h"
#include "platform/AdsManagerScript.h"
#include "platform/PlatformTypes.h"
#include "platform/PluginManager.h"

namespace sprout {
using engine::Registry;

// Adds the ad facade together with the two code tables its methods need. A script takes a code
// from AdType to say which ad it means and one from BannerAdPosition to say where it goes, so
// leaving out either table would force scripts to write bare numbers.
void RegisterPlatformAdTypes(Registry& r) {
  // A doc call describes the entry just before it, and the first one describes the class, so a new
  // method must go in after the previous method's doc, not between the two. No constructor or
  // shared instance is registered here, which is why the class text sends scripts to
  // PluginManager.adsPlugin. The member pointers need no cast as long as none of these names is
  // overloaded; a second ShowAd, for example, would make its pointer ambiguous and stop the build.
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
  // These enumerators belong to a plain enum, so they are usable without a qualifier and convert
  // to integers without a cast. The table is written by hand: a new ad type added to the enum
  // stays unknown to scripts until it gets a line here, and the compiler gives no warning about
  // it.
  r.enumeration<AdType>("AdType", {{"AdTypeBannerAds", AdTypeBannerAds},
                                   {"AdTypeInterstitialAds", AdTypeInterstitialAds},
                                   {"AdTypeCrossPromoAds", AdTypeCrossPromoAds},
                                   {"AdTypeRewardedAds", AdTypeRewardedAds},
                                   {"AdTypeNativeAds", AdTypeNativeAds},
                                   {"AdTypeNone", AdTypeNone}});
  // This enum is scoped, so each value needs an explicit cast to int to enter the table. The nine
  // entries form a grid of top, center and bottom rows by left, center and right columns. The
  // numbers are read from the enum and not repeated here, so the table cannot drift from the C++
  // values, but the SDK shares those codes and they must not be renumbered on this side alone.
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
}

// Adds the manager's nested status enum and then the manager itself. The alias P only shortens the
// member pointers; the registered names still spell out PluginManager. Two of the static
// properties look alike but differ in effect: by their texts, reading Instance creates the manager
// when there is none, while IsInited only looks. A script that just wants to know whether the
// manager exists must therefore read IsInited, or the question changes the answer.
void RegisterPluginManagerTypes(Registry& r) {
  using P = PluginManager;
  // The registered name carries the owner's name and a dot because the enum is nested in the
  // class. Scripts compare these values with requestingRewardAdStatus. The last entry,
  // RequestInterstitialReward, lacks the prefix the other four share; its script name copies the
  // enumerator exactly, so a script has to use the shorter form.
  r.enumeration<P::RequestRewardAdStatus>(
      "PluginManager.RequestRewardAdStatus",
      {{"RequestRewardAdStatusNone", P::RequestRewardAdStatusNone},
       {"RequestRewardAdStatusRewarding", P::RequestRewardAdStatusRewarding},
       {"RequestRewardAdStatusCrossing", P::RequestRewardAdStatusCrossing},
       {"RequestRewardAdStatusFailed", P::RequestRewardAdStatusFailed},
       {"RequestInterstitialReward", P::RequestInterstitialReward}});
  // Callbacks come in two kinds. One registered as a field holds a single function, so a second
  // assignment replaces the first; an event can have several subscribers, so independent listeners
  // belong there. The ad events name SubscriberErrors::ToTheRaiser while the image and share
  // events keep the default, so a new ad event needs that argument to behave like its neighbours.
  // By the texts, a permission answer carries its request code as text, so RequestPermission is
  // answered with "100", not the number 100. OnAdsWillRemoveHandler can fire twice for one
  // closing, so closings are better counted with OnAdsRemoveHandler.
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

}  // namespace sprout
