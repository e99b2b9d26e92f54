// The facade of the SDK's internal interface that the host and the scripts call. On a device
// platform each operation makes one adapter call; elsewhere it returns a fixed default, so the
// whole host runs without the SDK.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "platform/ExceptionParser.h"

namespace sprout {

class InternalSDKManagerScript {
 public:
  // Stores the callback object's name everywhere; hands it to the SDK on a device.
  void setGameObjectNameForInternal(const std::string& name);
  const std::string& gameObjectName() const { return _gameObjectName; }

  void popAlertDialog(const std::string& message);
  void showNetworkAlert();
  bool checkNetworkAvailable();
  bool isTablet();
  void showMoreGames();
  void doNewsBlast();
  void refreshDCIM(const std::string& sFileDir);
  std::string getSDCardPath();
  std::string getAppIconPath();
  std::string getAppName();
  void makeToast(const std::string& message);
  int listAssetFiles(const std::string& path);
  float densityScale();
  void rateUs();
  void startAutoRateUs();
  void sendEmail(const std::string& subject, const std::string& body);
  void sendEmailAndFilePic(const std::string& subject, const std::string& message,
                           const std::string& fileName);
  void endSession();
  void showLoadingView();
  void removeLoadingView();
  void dataSyncForAndroid();
  std::string getUserData();
  bool setUserData(const std::string& jsonData);
  std::string getUserID();
  bool isAccountAvailable();
  void dataSyncByUserid(const std::string& userid);
  void goAccountSetting();
  void goNetworkSetting();
  void openUrlInApp(const std::string& url);
  int getFreeSpaceSize();
  bool isTestMode();
  void switchNotificationStatus(bool enable);
  bool isUserNotificationEnabled();
  void goToNotificationSettings();
  bool isSysNotificationEnabled();
  void checkVersion();
  bool goToAppStore();
  void RecordCustomException(const std::string& name, const std::string& message,
                             const std::string& stackTrace);
  void pickImageFromAlbum();
  std::string getMainAppUrls();
  bool isInCN();
  void messageTriggerEvent(const std::string& eventName);
  std::string getCommonValue();
  std::string getCommonValueByIndex(int index);
  std::string getCountryCode();
  void startToCheckMicrophone();
  void stopCheckingMicrophone();
  int getAppStoreCode();
  std::string getAppStoreName();
  std::string getPrivacyUrl();
  std::string getTermOfUseUrl();
  std::string getContactUsUrl();

  // Present so scripts may call them on every platform; they make no Java call.
  void startToCheckNetwork() {}
  void registerNotification() {}
  void setLanguage(const std::string& /*language*/) {}
  void SignInWithApple() {}
  void SignInWithFacebook() {}
  void SignInWithWeChat() {}
  void OpenStore(const std::string& /*storeId*/, bool /*inapp*/, const std::string& /*ct*/,
                 const std::string& /*pt*/, float /*offsetY*/) {}
  int IsSignedIn() { return -1; }
  bool IsFinishedSignIn() { return false; }
  bool HasInstalledApp(const std::string& /*token*/) { return false; }
  bool OpenApp(const std::string& /*token*/) { return false; }

  // Saves PNG bytes (a byte string; nil is null) to the device gallery and tells the callback
  // object "OnSaveImageSuccessed"/"OnSaveImageFailed". Off a device nothing happens.
  void saveToAlbum(const engine::Value& imageBytes, int dataLength, const std::string& dir);
  // Off a device: a screen more than twice as long as it is wide (either way) has a notch.
  bool hasNotch();

  std::shared_ptr<ExceptionParser> parser = std::make_shared<ExceptionParser>();

 private:
  std::string _gameObjectName;
};

}  // namespace sprout
