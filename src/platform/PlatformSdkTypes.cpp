/*
 * Describes the SDK's general facade, the analytics facade and the runtime-permission class to the
 * reflection registry, along with the flag sets that the last two take. There are two ways in:
 * RegisterPlatformSdkTypes runs the two file-local helpers, while RegisterPlatformPermissionTypes
 * stands alone and is not called by the other, so a host that wants every type has to call both.
 * Nothing here talks to the SDK; the functions only hand over names, texts and member pointers.
 * Many calls described here return no result themselves, and their texts name the PluginManager
 * callback where the answer arrives.
 */
#include "engine/reflect/Registry.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/PERMISSION.h"
#include "platform/PlatformTypes.h"
#include "platform/RuntimePermissionScript.h"

namespace sprout {
namespace {
using engine::Registry;
using S = InternalSDKManagerScript;
using A = AnalyticsSDKScript;
using Map = std::map<std::string, std::string>;

// Has internal linkage through the unnamed namespace, so code elsewhere reaches it only by way of
// RegisterPlatformSdkTypes. It registers a single class and no enum: codes such as the one from
// getAppStoreCode have no named values in this table.
void registerInternal(Registry& r) {
  // The defaults off a device are mostly false, 0 or an empty string, but not all: isTestMode
  // gives true and getAppStoreName gives "AppStore", so a script cannot detect the desktop by
  // looking for empty answers. The false from goToAppStore says nothing about success. Methods
  // described as doing nothing stay listed so that a script naming them still finds a method.
  // hasNotch off a device asks for more than twice the width: a 2400 by 1080 screen passes, since
  // 2400 exceeds 2160, while 2160 by 1080 does not.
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

// Registers the analytics facade and, after it, the flags that its StartSession takes. Like its
// sibling above, it is local to this file and has no effect beyond the registry passed in.
void registerAnalytics(Registry& r) {
  // SendEvent is registered three times under one name. Each static_cast picks one overload,
  // because the bare address of an overloaded method is ambiguous and would not compile. The forms
  // differ in their arguments: two strings are an action and a label, three strings and an integer
  // add a category and a value, and a string with a map is a named event. So ("play", "3") sends
  // the label "3", while ("play", {level = "3"}) sends a parameter called level. If an overload's
  // signature changes, its cast must change too, and the build fails until it does.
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
  // StartSession takes these as a set, so a script can OR two of them to start two services with
  // one call, or use StartAllSessions and need no flags. The values come straight from the enum,
  // whose enumerators are unscoped and need no cast. A service added to the enum also needs a line
  // here before scripts can name it.
  r.enumeration<AnalyticsType>("AnalyticsType", {{"AT_UNKNOWN", AT_UNKNOWN},
                                                 {"AT_FLURRY", AT_FLURRY},
                                                 {"AT_NATIVE", AT_NATIVE},
                                                 {"AT_GOOGLE", AT_GOOGLE},
                                                 {"AT_QUANTCAST", AT_QUANTCAST}});
}
}  // namespace

// Registers the permission class and its flags together, since a request is useless to a script
// that cannot name the flags of its mask. This is a separate entry point from
// RegisterPlatformSdkTypes, and calling that one does not bring these types in.
void RegisterPlatformPermissionTypes(Registry& r) {
  // getInstance is a static method, so scripts call it, unlike PluginManager.Instance, which is
  // registered as a static property and is read. The request itself gives no verdict: the answer
  // comes later and repeats the request code, which is how a script tells two pending requests
  // apart. Two requests under the same code could not be distinguished. Off a device no request is
  // made, so a script must not wait there for an answer.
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
  // The enum is 64 bits wide but each value is cast to int for the table. That loses nothing
  // today, because the largest flag, 8388608, is 2^23; a flag of 2^31 or above would no longer fit
  // a 32-bit int. A mask is the OR of the entries: reading and writing external storage is 4194304
  // + 8388608 = 12582912. All of the enum's flags are listed, and a new one has to be added by
  // hand. The names match the enumerators letter for letter, kAccessCoraseLocation included, so
  // correcting a spelling here would break scripts that use it.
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

// The public way to the two helpers, which other source files cannot name. The help texts mention
// PluginManager only as words, so this function does not need that class to be registered first.
void RegisterPlatformSdkTypes(Registry& r) {
  // Covers the general facade only; the types that deliver its answers, PluginManager above all,
  // are registered by other functions.
  registerInternal(r);
  // Independent of the call before it: neither helper refers to a type that the other registers.
  registerAnalytics(r);
}

}  // namespace sprout
