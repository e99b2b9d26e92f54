/*
 * Carries native requests from C++ to one Java object: each public method packs its arguments as
 * JavaValue, and the helpers at the top send them with a method name through AndroidHelper::Call
 * and unpack the result. The adapter holds no data of its own. Saving a picture is the one
 * operation with logic of its own: it asks Java for the base folder, writes the file in C++ and
 * then hands the path to refreshDCIM.
 */
#include "platform/OrbInternalAdapter.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/AndroidHelper.h"

namespace sprout {
namespace {
using engine::JavaType;
using engine::JavaValue;

// Every request in this source passes through here. The Java object is fetched anew for each call
// and never kept in the adapter. `result` names the Java return type and must fit the as...() call
// that reads the value afterwards.
JavaValue call(const char* method, JavaType result, const std::vector<JavaValue>& args = {}) {
  return AndroidHelper::Call(AndroidHelper::getInternalAndroidObject(), method, result, args);
}
void callVoid(const char* method, const std::vector<JavaValue>& args = {}) {
  call(method, JavaType::Void, args);
}
bool callBool(const char* method) { return call(method, JavaType::Boolean).asBoolean(); }
int callInt(const char* method) { return call(method, JavaType::Int).asInt(); }
// The host hands these strings on as they are; Java null reads as empty.
std::string callString(const char* method, const std::vector<JavaValue>& args = {}) {
  // The null test comes before asString and folds two answers into one: a caller sees "" for a
  // Java null as well as for an empty Java string. Where the difference matters, as in
  // getSdCardPath, use call directly.
  JavaValue v = call(method, JavaType::String, args);
  return v.isNull() ? std::string() : v.asString();
}
JavaValue jstr(const std::string& s) { return JavaValue::String(s); }

// Gives the name stem for saved pictures. Year first and zero-padded fields make the names sort in
// time order as plain text, as long as the local clock is not set back.
std::string localTimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The format yields 14 digits for a four-digit year (4 + 5 times 2), so with the closing zero
  // byte strftime needs 15 of the 32 bytes.
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
  return text;
}
}  // namespace

OrbInternalAdapter& OrbInternalAdapter::Instance() {
  static OrbInternalAdapter adapter;
  return adapter;
}

void OrbInternalAdapter::setGameObjectName(const std::string& name) {
  callVoid(kSetGameObjectName, {jstr(name)});
}
void OrbInternalAdapter::popAlertDialog(const std::string& message) {
  callVoid(kPopAlertDialog, {jstr(message)});
}
void OrbInternalAdapter::showNetworkAlertDlg() { callVoid(kShowNetworkAlertDlg); }
bool OrbInternalAdapter::checkNetworkAvailable() { return callBool(kCheckNetworkAvailable); }
bool OrbInternalAdapter::isTablet() { return callBool(kIsTablet); }
void OrbInternalAdapter::showMoreGame() { callVoid(kShowMoreGame); }
void OrbInternalAdapter::doNewsBlast() { callVoid(kDoNewsBlast); }
void OrbInternalAdapter::refreshDCIM(const std::string& filePath) {
  callVoid(kRefreshDCIM, {jstr(filePath)});
}

std::optional<std::string> OrbInternalAdapter::getSdCardPath() {
  // Bypasses callString so that null stays apart from an empty string; saveImageToAlbum gives up
  // on null instead of building a path that starts at "/".
  JavaValue v = call(kGetSdCardPath, JavaType::String);
  if (v.isNull()) return std::nullopt;
  return v.asString();
}

std::string OrbInternalAdapter::getAppIconPath() { return callString(kGetAppIconPath); }
std::string OrbInternalAdapter::getAppName() { return callString(kGetAppName); }
void OrbInternalAdapter::makeToast(const std::string& message) { callVoid(kMakeToast, {jstr(message)}); }
int OrbInternalAdapter::listAssetFiles(const std::string& path) {
  return call(kListAssetFiles, JavaType::Int, {jstr(path)}).asInt();
}
float OrbInternalAdapter::densityScale() { return call(kDensityScale, JavaType::Float).asFloat(); }
void OrbInternalAdapter::rateUs() { callVoid(kRateUs); }
void OrbInternalAdapter::rateUsInApp() { callVoid(kRateUsInApp); }
bool OrbInternalAdapter::isRate() { return callBool(kIsRate); }
void OrbInternalAdapter::openUrl(const std::string& url) { callVoid(kOpenUrl, {jstr(url)}); }
void OrbInternalAdapter::sendMailByIntent(const std::string& subject, const std::string& message) {
  callVoid(kSendMailByIntent, {jstr(subject), jstr(message)});
}
void OrbInternalAdapter::sendEmailAndFilePic(const std::string& subject, const std::string& message,
                                             const std::string& imageFilePath) {
  callVoid(kSendEmailAndFilePic, {jstr(subject), jstr(message), jstr(imageFilePath)});
}
void OrbInternalAdapter::endSession() { callVoid(kEndSession); }
void OrbInternalAdapter::showLoadingView() { callVoid(kShowLoadingView); }
void OrbInternalAdapter::closeLoadingView() { callVoid(kCloseLoadingView); }
void OrbInternalAdapter::userDataSync() { callVoid(kUserDataSync); }
std::string OrbInternalAdapter::getUserData() { return callString(kGetUserData); }
void OrbInternalAdapter::updateUserData(const std::string& json) { callVoid(kUpdateUserData, {jstr(json)}); }
std::string OrbInternalAdapter::getUserId() { return callString(kGetUserId); }
bool OrbInternalAdapter::isAccountLoggedin() { return callBool(kIsAccountLoggedin); }
void OrbInternalAdapter::dataManualRestore(const std::string& userid) {
  callVoid(kDataManualRestore, {jstr(userid)});
}
void OrbInternalAdapter::goAddAccountSetting() { callVoid(kGoAddAccountSetting); }
void OrbInternalAdapter::goNetworkSetting() { callVoid(kGoNetworkSetting); }
void OrbInternalAdapter::openUrlInAPP(const std::string& url) { callVoid(kOpenUrlInApp, {jstr(url)}); }
int OrbInternalAdapter::getFreeSpace() { return callInt(kGetFreeSpace); }
bool OrbInternalAdapter::isDebug() { return callBool(kIsDebug); }
void OrbInternalAdapter::enableNotification() { callVoid(kEnableNotification); }
void OrbInternalAdapter::disableNotificaton() { callVoid(kDisableNotification); }
bool OrbInternalAdapter::getUserNotificationStatus() { return callBool(kGetUserNotificationStatus); }
void OrbInternalAdapter::goNotificationSetting() { callVoid(kGoNotificationSetting); }
bool OrbInternalAdapter::isSystemNotificationAvailable() { return callBool(kIsSystemNotificationAvailable); }
void OrbInternalAdapter::checkAppVersion() { callVoid(kCheckAppVersion); }
void OrbInternalAdapter::go2MarketDetail() { callVoid(kGo2MarketDetail); }
void OrbInternalAdapter::recordEngineException(const std::string& name, const std::string& message,
                                               const std::string& stackTrace) {
  callVoid(kRecordEngineException, {jstr(name), jstr(message), jstr(stackTrace)});
}
void OrbInternalAdapter::selectImageFromAlbum() { callVoid(kSelectImageFromAlbum); }
std::string OrbInternalAdapter::getMainAppDynamicUrls() { return callString(kGetMainAppDynamicUrls); }
bool OrbInternalAdapter::isCN() { return callBool(kIsCN); }
void OrbInternalAdapter::inAppMsgTriggerEvent(const std::string& eventName) {
  callVoid(kInAppMsgTriggerEvent, {jstr(eventName)});
}
std::string OrbInternalAdapter::getCommonKeyValue() { return callString(kGetCommonKeyValue); }
std::string OrbInternalAdapter::getCommonKeyValueByIndex(int index) {
  return callString(kGetCommonKeyValueByIndex, {JavaValue::Int(index)});
}
std::string OrbInternalAdapter::getCountryCode() { return callString(kGetCountryCode); }
void OrbInternalAdapter::startToCheckMicrophone() { callVoid(kStartToCheckMicrophone); }
void OrbInternalAdapter::stopCheckingMicrophone() { callVoid(kStopCheckingMicrophone); }
int OrbInternalAdapter::getAppStoreCode() { return callInt(kGetAppStoreCode); }
std::string OrbInternalAdapter::getAppStoreName() { return callString(kGetAppStoreName); }
std::string OrbInternalAdapter::getPrivacyUrl() { return callString(kGetPrivacyUrl); }
std::string OrbInternalAdapter::getTermOfUseUrl() { return callString(kGetTermOfUseUrl); }
std::string OrbInternalAdapter::getContactUsUrl() { return callString(kGetContactUsUrl); }

std::optional<std::string> OrbInternalAdapter::saveImageToAlbum(const std::string& dir,
                                                                const std::string* data) {
  std::optional<std::string> base = getSdCardPath();
  // Both tests must precede the dereferences below. The Java call has already run by then, even
  // for a null picture.
  if (!data || !base) return std::nullopt;
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string folder = *base + "/" + dir;
  // The return value of create_directories is no use as a test, since it is also false when the
  // folder already exists. Its error goes into `ec` instead of being thrown, and is_directory then
  // decides.
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder)) return std::nullopt;
  // A second picture within the same second gets a numbered name instead of replacing the first.
  const std::string stamp = localTimeStamp();
  std::string file = folder + "/" + stamp + ".png";
  // Counts up until a name is free: if X.png and X_1.png exist, n = 1 is taken and the picture
  // becomes X_2.png. With `ec` given, exists answers false on an error, so the loop ends there and
  // the stream test below decides.
  for (int n = 1; fs::exists(file, ec); ++n) file = folder + "/" + stamp + "_" + std::to_string(n) + ".png";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data->data(), static_cast<std::streamsize>(data->size()));
    // Bytes may still sit in the stream's buffer after write, so they are flushed before the test.
    // A failed open shows up here too, since it leaves the stream in a failed state.
    out.flush();
    if (!out) return std::nullopt;
  }
  // The block above has closed the file by now, so Java is told only of a finished one.
  refreshDCIM(file);
  return file;
}

}  // namespace sprout
