/*
 * Passes requests on to OrbInternalAdapter when IsDevicePlatform holds, and otherwise does nothing
 * or returns a default. The platform is tested again on every call that depends on it, so no
 * answer is kept from an earlier one. The state used here is the callback object's name:
 * setGameObjectNameForInternal stores it, and saveToAlbum later looks that object up to report how
 * a save went. hasNotch runs the other way round and examines the screen only off a device.
 */
#include "platform/InternalSDKManagerScript.h"

#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "platform/DevicePlatform.h"
#include "platform/OrbInternalAdapter.h"

namespace sprout {
namespace {
// Callers test the platform before they call this, so off a device the adapter instance is never
// requested. A new operation has to keep that order.
OrbInternalAdapter& sdk() { return OrbInternalAdapter::Instance(); }
}  // namespace

void InternalSDKManagerScript::setGameObjectNameForInternal(const std::string& name) {
  // Stored before the platform test, because saveToAlbum reads this copy and not the SDK's.
  _gameObjectName = name;
  if (IsDevicePlatform()) sdk().setGameObjectName(name);
}

void InternalSDKManagerScript::popAlertDialog(const std::string& message) {
  if (IsDevicePlatform()) sdk().popAlertDialog(message);
}
void InternalSDKManagerScript::showNetworkAlert() {
  if (IsDevicePlatform()) sdk().showNetworkAlertDlg();
}
bool InternalSDKManagerScript::checkNetworkAvailable() {
  // Off a device this reports no network, whatever the real connection is.
  return IsDevicePlatform() && sdk().checkNetworkAvailable();
}
bool InternalSDKManagerScript::isTablet() { return IsDevicePlatform() && sdk().isTablet(); }
void InternalSDKManagerScript::showMoreGames() {
  if (IsDevicePlatform()) sdk().showMoreGame();
}
void InternalSDKManagerScript::doNewsBlast() {
  if (IsDevicePlatform()) sdk().doNewsBlast();
}
void InternalSDKManagerScript::refreshDCIM(const std::string& sFileDir) {
  if (IsDevicePlatform()) sdk().refreshDCIM(sFileDir);
}
std::string InternalSDKManagerScript::getSDCardPath() {
  // A path the adapter could not give and a call off a device both come back as an empty string.
  return IsDevicePlatform() ? sdk().getSdCardPath().value_or("") : "";
}
std::string InternalSDKManagerScript::getAppIconPath() {
  return IsDevicePlatform() ? sdk().getAppIconPath() : "";
}
std::string InternalSDKManagerScript::getAppName() { return IsDevicePlatform() ? sdk().getAppName() : ""; }
void InternalSDKManagerScript::makeToast(const std::string& message) {
  if (IsDevicePlatform()) sdk().makeToast(message);
}
int InternalSDKManagerScript::listAssetFiles(const std::string& path) {
  return IsDevicePlatform() ? sdk().listAssetFiles(path) : 0;
}
// The default of 0 is no usable scale, so a caller that divides by it must test it first.
float InternalSDKManagerScript::densityScale() { return IsDevicePlatform() ? sdk().densityScale() : 0.0f; }
void InternalSDKManagerScript::rateUs() {
  if (IsDevicePlatform()) sdk().rateUs();
}
// Takes the adapter's in-app rating call, where rateUs takes the plain one.
void InternalSDKManagerScript::startAutoRateUs() {
  if (IsDevicePlatform()) sdk().rateUsInApp();
}
void InternalSDKManagerScript::sendEmail(const std::string& subject, const std::string& body) {
  if (IsDevicePlatform()) sdk().sendMailByIntent(subject, body);
}
void InternalSDKManagerScript::sendEmailAndFilePic(const std::string& subject, const std::string& message,
                                                   const std::string& fileName) {
  if (IsDevicePlatform()) sdk().sendEmailAndFilePic(subject, message, fileName);
}
void InternalSDKManagerScript::endSession() {
  if (IsDevicePlatform()) sdk().endSession();
}
void InternalSDKManagerScript::showLoadingView() {
  if (IsDevicePlatform()) sdk().showLoadingView();
}
void InternalSDKManagerScript::removeLoadingView() {
  if (IsDevicePlatform()) sdk().closeLoadingView();
}
// Despite the name, the test lets any mobile platform through, not Android alone.
void InternalSDKManagerScript::dataSyncForAndroid() {
  if (IsDevicePlatform()) sdk().userDataSync();
}
std::string InternalSDKManagerScript::getUserData() { return IsDevicePlatform() ? sdk().getUserData() : ""; }
// True means only that the data was handed to the adapter; the outcome of the update is not
// reported.
bool InternalSDKManagerScript::setUserData(const std::string& jsonData) {
  if (!IsDevicePlatform()) return false;
  sdk().updateUserData(jsonData);
  return true;
}
std::string InternalSDKManagerScript::getUserID() { return IsDevicePlatform() ? sdk().getUserId() : ""; }
bool InternalSDKManagerScript::isAccountAvailable() {
  return IsDevicePlatform() && sdk().isAccountLoggedin();
}
void InternalSDKManagerScript::dataSyncByUserid(const std::string& userid) {
  if (IsDevicePlatform()) sdk().dataManualRestore(userid);
}
void InternalSDKManagerScript::goAccountSetting() {
  if (IsDevicePlatform()) sdk().goAddAccountSetting();
}
void InternalSDKManagerScript::goNetworkSetting() {
  if (IsDevicePlatform()) sdk().goNetworkSetting();
}
void InternalSDKManagerScript::openUrlInApp(const std::string& url) {
  if (IsDevicePlatform()) sdk().openUrlInAPP(url);
}
// Off a device 0 means no answer, not a full disk.
int InternalSDKManagerScript::getFreeSpaceSize() { return IsDevicePlatform() ? sdk().getFreeSpace() : 0; }
// Defaults to true off a device, while the other yes/no queries that ask the adapter default to
// false.
bool InternalSDKManagerScript::isTestMode() { return IsDevicePlatform() ? sdk().isDebug() : true; }
void InternalSDKManagerScript::switchNotificationStatus(bool enable) {
  if (!IsDevicePlatform()) return;
  if (enable)
    sdk().enableNotification();
  else
    sdk().disableNotificaton();
}
bool InternalSDKManagerScript::isUserNotificationEnabled() {
  return IsDevicePlatform() && sdk().getUserNotificationStatus();
}
void InternalSDKManagerScript::goToNotificationSettings() {
  if (IsDevicePlatform()) sdk().goNotificationSetting();
}
bool InternalSDKManagerScript::isSysNotificationEnabled() {
  return IsDevicePlatform() && sdk().isSystemNotificationAvailable();
}
void InternalSDKManagerScript::checkVersion() {
  if (IsDevicePlatform()) sdk().checkAppVersion();
}
// Returns false on every path, so the result does not tell whether the store was opened.
bool InternalSDKManagerScript::goToAppStore() {
  if (IsDevicePlatform()) sdk().go2MarketDetail();
  return false;
}
// The trace is passed on as plain text; it is not split into frames here.
void InternalSDKManagerScript::RecordCustomException(const std::string& name, const std::string& message,
                                                     const std::string& stackTrace) {
  if (IsDevicePlatform()) sdk().recordEngineException(name, message, stackTrace);
}
void InternalSDKManagerScript::pickImageFromAlbum() {
  if (IsDevicePlatform()) sdk().selectImageFromAlbum();
}
std::string InternalSDKManagerScript::getMainAppUrls() {
  return IsDevicePlatform() ? sdk().getMainAppDynamicUrls() : "";
}
bool InternalSDKManagerScript::isInCN() { return IsDevicePlatform() && sdk().isCN(); }
void InternalSDKManagerScript::messageTriggerEvent(const std::string& eventName) {
  // An empty event name is dropped here and never reaches the adapter.
  if (eventName.empty()) return;
  if (IsDevicePlatform()) sdk().inAppMsgTriggerEvent(eventName);
}
std::string InternalSDKManagerScript::getCommonValue() {
  return IsDevicePlatform() ? sdk().getCommonKeyValue() : "";
}
std::string InternalSDKManagerScript::getCommonValueByIndex(int index) {
  return IsDevicePlatform() ? sdk().getCommonKeyValueByIndex(index) : "";
}
std::string InternalSDKManagerScript::getCountryCode() {
  return IsDevicePlatform() ? sdk().getCountryCode() : "";
}
void InternalSDKManagerScript::startToCheckMicrophone() {
  if (IsDevicePlatform()) sdk().startToCheckMicrophone();
}
void InternalSDKManagerScript::stopCheckingMicrophone() {
  if (IsDevicePlatform()) sdk().stopCheckingMicrophone();
}
int InternalSDKManagerScript::getAppStoreCode() { return IsDevicePlatform() ? sdk().getAppStoreCode() : 0; }
// Off a device the name is "AppStore", not the empty string that the other text queries return,
// while getAppStoreCode gives 0 there.
std::string InternalSDKManagerScript::getAppStoreName() {
  return IsDevicePlatform() ? sdk().getAppStoreName() : "AppStore";
}
std::string InternalSDKManagerScript::getPrivacyUrl() {
  return IsDevicePlatform() ? sdk().getPrivacyUrl() : "";
}
std::string InternalSDKManagerScript::getTermOfUseUrl() {
  return IsDevicePlatform() ? sdk().getTermOfUseUrl() : "";
}
std::string InternalSDKManagerScript::getContactUsUrl() {
  return IsDevicePlatform() ? sdk().getContactUsUrl() : "";
}

// The length argument is ignored, since the byte string carries its own size. The picture is saved
// before the receiver is looked up, so it is stored even when nobody is there to be told.
void InternalSDKManagerScript::saveToAlbum(const engine::Value& imageBytes, int /*dataLength*/,
                                           const std::string& dir) {
  if (!IsDevicePlatform()) return;
  // Null when the script passed nil; the adapter is called all the same and receives the null.
  const std::string* data = imageBytes.get<std::string>();
  std::optional<std::string> path = sdk().saveImageToAlbum(dir, data);
  if (_gameObjectName.empty()) return;
  // Looked up by name at each save, so an object created or replaced after the name was set is
  // still found. If there is none, the result is dropped without notice.
  engine::SceneObject* receiver = engine::SceneObject::Find(_gameObjectName);
  if (!receiver) return;
  // A missing path and an empty one both count as a failed save.
  bool saved = path && !path->empty();
  receiver->SendMessage(saved ? "OnSaveImageSuccessed" : "OnSaveImageFailed",
                        engine::Value(saved ? "saved successfully" : "saved failed"));
}

// On a device this returns false without asking the adapter; the screen's shape counts only
// elsewhere.
bool InternalSDKManagerScript::hasNotch() {
  if (IsDevicePlatform()) return false;
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return false;
  float width = static_cast<float>(engine->application().screenWidth);
  float height = static_cast<float>(engine->application().screenHeight);
  // Guards the divisions below against a screen that has no size yet.
  if (width <= 0 || height <= 0) return false;
  // 2340 by 1080 gives about 2.17 and counts as a notch, 1920 by 1080 gives about 1.78 and does
  // not; a ratio of exactly 2 does not count either.
  return width / height > 2.0f || height / width > 2.0f;
}

}  // namespace sprout
