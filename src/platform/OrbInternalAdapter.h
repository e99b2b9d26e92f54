// One Java call per operation on the SDK's internal interface. Adapters never check the
// platform; the facades do.
#pragma once

#include <optional>
#include <string>

namespace sprout {

// Gateway to the SDK's internal Java object. It has no data members: a method sends its name
// constant with the arguments and returns the converted result. saveImageToAlbum differs from the
// rest: it makes two of these calls, getSdCardPath and refreshDCIM, and writes a file in between.
class OrbInternalAdapter {
 public:
  // The value is what goes to Java as the method name, so each string must match the Java side
  // letter for letter, while the C++ constant can be renamed freely. The compiler does not catch a
  // mismatch.
  static constexpr const char* kSetGameObjectName = "setGameObjectName";
  static constexpr const char* kPopAlertDialog = "popAlertDialog";
  static constexpr const char* kShowNetworkAlertDlg = "showNetworkAlertDlg";
  static constexpr const char* kCheckNetworkAvailable = "checkNetworkAvailable";
  static constexpr const char* kIsTablet = "isTablet";
  static constexpr const char* kShowMoreGame = "showMoreGame";
  static constexpr const char* kDoNewsBlast = "doNewsBlast";
  static constexpr const char* kRefreshDCIM = "refreshDCIM";
  static constexpr const char* kGetSdCardPath = "getSdCardPath";
  static constexpr const char* kGetAppIconPath = "getAppIconPath";
  static constexpr const char* kGetAppName = "getAppName";
  static constexpr const char* kMakeToast = "makeToast";
  static constexpr const char* kListAssetFiles = "listAssetFiles";
  static constexpr const char* kDensityScale = "densityScale";
  static constexpr const char* kRateUs = "rateUs";
  static constexpr const char* kRateUsInApp = "rateUsInApp";
  static constexpr const char* kIsRate = "isRate";
  static constexpr const char* kOpenUrl = "openUrl";
  static constexpr const char* kSendMailByIntent = "sendMailByIntent";
  static constexpr const char* kSendEmailAndFilePic = "sendEmailAndFilePic";
  static constexpr const char* kEndSession = "endSession";
  static constexpr const char* kShowLoadingView = "showLoadingView";
  static constexpr const char* kCloseLoadingView = "closeLoadingView";
  static constexpr const char* kUserDataSync = "userDataSync";
  static constexpr const char* kGetUserData = "getUserData";
  static constexpr const char* kUpdateUserData = "updateUserData";
  static constexpr const char* kGetUserId = "getUserId";
  static constexpr const char* kIsAccountLoggedin = "isAccountLoggedin";
  static constexpr const char* kDataManualRestore = "dataManualRestore";
  static constexpr const char* kGoAddAccountSetting = "goAddAccountSetting";
  static constexpr const char* kGoNetworkSetting = "goNetworkSetting";
  // The string ends in APP while the constant ends in App; only the string counts for the call.
  static constexpr const char* kOpenUrlInApp = "openUrlInAPP";
  static constexpr const char* kGetFreeSpace = "getFreeSpace";
  static constexpr const char* kIsDebug = "isDebug";
  static constexpr const char* kEnableNotification = "enableNotification";
  // The string is spelled differently from the constant, and the method disableNotificaton shares
  // the string's spelling. Changing the string here alone would ask Java for another method name.
  static constexpr const char* kDisableNotification = "disableNotificaton";
  static constexpr const char* kGetUserNotificationStatus = "getUserNotificationStatus";
  static constexpr const char* kGoNotificationSetting = "goNotificationSetting";
  static constexpr const char* kIsSystemNotificationAvailable = "isSystemNotificationAvailable";
  static constexpr const char* kCheckAppVersion = "checkAppVersion";
  static constexpr const char* kGo2MarketDetail = "go2MarketDetail";
  static constexpr const char* kRecordEngineException = "recordEngineException";
  static constexpr const char* kSelectImageFromAlbum = "selectImageFromAlbum";
  static constexpr const char* kGetMainAppDynamicUrls = "getMainAppDynamicUrls";
  static constexpr const char* kIsCN = "isCN";
  static constexpr const char* kInAppMsgTriggerEvent = "inAppMsgTriggerEvent";
  static constexpr const char* kGetCommonKeyValue = "getCommonKeyValue";
  static constexpr const char* kGetCommonKeyValueByIndex = "getCommonKeyValueByIndex";
  static constexpr const char* kGetCountryCode = "getCountryCode";
  static constexpr const char* kStartToCheckMicrophone = "startToCheckMicrophone";
  static constexpr const char* kStopCheckingMicrophone = "stopCheckingMicrophone";
  static constexpr const char* kGetAppStoreCode = "getAppStoreCode";
  static constexpr const char* kGetAppStoreName = "getAppStoreName";
  static constexpr const char* kGetPrivacyUrl = "getPrivacyUrl";
  static constexpr const char* kGetTermOfUseUrl = "getTermOfUseUrl";
  static constexpr const char* kGetContactUsUrl = "getContactUsUrl";

  // Returns one object for the whole program, built on the first call; C++ lets only one thread
  // build it.
  static OrbInternalAdapter& Instance();

  // Sent to Java and not kept here, so the name cannot be read back from the adapter.
  void setGameObjectName(const std::string& name);
  void popAlertDialog(const std::string& message);
  void showNetworkAlertDlg();
  bool checkNetworkAvailable();
  bool isTablet();
  void showMoreGame();
  void doNewsBlast();
  // Takes the path of a finished file; saveImageToAlbum calls it once its stream is closed.
  void refreshDCIM(const std::string& filePath);
  std::optional<std::string> getSdCardPath();  // nullopt: Java null
  // This and the other methods returning a plain std::string give "" for a Java null, so an empty
  // result does not tell whether Java had a value.
  std::string getAppIconPath();
  std::string getAppName();
  void makeToast(const std::string& message);
  // The int is passed back as Java returned it, with no range check here.
  int listAssetFiles(const std::string& path);
  // Asked for as a Java Float, the only method here with that result type.
  float densityScale();
  void rateUs();
  void rateUsInApp();
  bool isRate();
  void openUrl(const std::string& url);
  void sendMailByIntent(const std::string& subject, const std::string& message);
  void sendEmailAndFilePic(const std::string& subject, const std::string& message,
                           const std::string& imageFilePath);
  void endSession();
  void showLoadingView();
  void closeLoadingView();
  void userDataSync();
  std::string getUserData();
  // The JSON goes to Java as plain text and is not parsed here. Nothing comes back, so the call
  // does not tell whether the data was stored.
  void updateUserData(const std::string& json);
  std::string getUserId();
  bool isAccountLoggedin();
  void dataManualRestore(const std::string& userid);
  void goAddAccountSetting();
  void goNetworkSetting();
  void openUrlInAPP(const std::string& url);
  int getFreeSpace();
  bool isDebug();
  // Turning on and turning off are separate Java methods, so there is no flag to pass.
  void enableNotification();
  void disableNotificaton();
  bool getUserNotificationStatus();
  void goNotificationSetting();
  bool isSystemNotificationAvailable();
  void checkAppVersion();
  void go2MarketDetail();
  void recordEngineException(const std::string& name, const std::string& message,
                             const std::string& stackTrace);
  // Yields no picture itself; the choice reaches scripts through PluginManager's
  // OnPickImageFromAlbum and OnPickTextureFromAlbum callbacks.
  void selectImageFromAlbum();
  std::string getMainAppDynamicUrls();
  bool isCN();
  void inAppMsgTriggerEvent(const std::string& eventName);
  std::string getCommonKeyValue();
  // The index goes to Java unchanged as an int, and a Java null for it comes back as "".
  std::string getCommonKeyValueByIndex(int index);
  std::string getCountryCode();
  void startToCheckMicrophone();
  void stopCheckingMicrophone();
  int getAppStoreCode();
  std::string getAppStoreName();
  std::string getPrivacyUrl();
  std::string getTermOfUseUrl();
  std::string getContactUsUrl();

  // Writes PNG bytes into a folder under the SDK's picture directory and makes the file visible
  // in the gallery. Returns the file's path; nullopt when `data` or the SDK's directory is null,
  // or writing failed. Pictures saved within the same second are numbered ("..._1.png"), so none
  // is lost.
  std::optional<std::string> saveImageToAlbum(const std::string& dir, const std::string* data);
};

}  // namespace sprout
