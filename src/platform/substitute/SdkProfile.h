// What the substitute SDK answers: a JSON profile (`sprout run --sdk-profile FILE`). Every key
// is optional; the defaults are listed in docs/ARCHITECTURE.md ("Native SDK bridge").
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace sprout {

// A message the substitute sends on its own at a given frame.
struct ScriptedMessage {
  std::int64_t frame = 1;
  std::string object = "[PluginManager]";
  std::string message;
  std::string argument;
};

struct SdkProfile {
  // Internal interface.
  bool isCN = false;
  bool isDebug = false;
  bool isTablet = false;
  bool networkAvailable = true;
  std::string mainAppDynamicUrls;
  std::string networkReadyArgument = "true";
  bool answersNetworkCheck = true;  // false: the network-ready message never comes
  std::string userData = "{}";
  std::string userId = "substitute-user";
  bool accountLoggedIn = false;
  bool restoreSucceeds = true;
  bool needUpgrade = false;
  bool sdCardPathIsNull = false;
  std::string sdCardPath;                // empty: "<cache folder>/sdcard"
  std::string pickedImage;               // empty: the pick answer is empty (the user cancelled)
  std::vector<std::string> microphone;   // MicrophoneStatus records, one per frame after the check starts
  std::int64_t grantedPermissions = -1;  // mask of the flags the user grants; -1: all
  std::string appName = "Sprout";
  std::string appIconPath;
  std::string countryCode = "US";
  std::string commonValue;
  std::vector<std::string> commonValues;
  std::string appStoreName = "GooglePlay";
  int appStoreCode = 1;
  std::string privacyUrl;
  std::string termOfUseUrl;
  std::string contactUsUrl;
  float densityScale = 2.0f;
  int freeSpace = 1024;
  int listAssetFiles = 0;
  bool isRate = false;
  bool userNotificationEnabled = true;
  bool systemNotificationAvailable = true;

  // Ads.
  std::map<int, bool> showAd = {{2720, true}, {2722, true}, {2723, false}, {2724, true}, {2725, false}};
  int bannerWidth = 640;
  int bannerHeight = 100;
  int adFrames = 60;  // frames a full-screen ad stays up
  std::string rewardItem = "Reward";
  int rewardAmount = 1;
  int rewardSkipped = 0;  // the "isskipped" of the reward
  // Ad type code -> the error an accepted ad of that type fails with ("VIDEO_PLAYBACK_ERROR",
  // "INTERSTITIAL_SHOWING_ERROR"): it loads, then "OnAdsFailed" comes instead of the ad.
  std::map<int, std::string> adFailures;

  // Frames at which the application comes back to the foreground ("OnApplicationWillEnterForeground"
  // to "[GlobalManager]"); a resume of the engine after a pause sends it too.
  std::vector<std::int64_t> foregroundFrames;

  // Analytics.
  bool analyticsDebugMode = false;

  // More games.
  std::string moreGameIcons;  // comma-separated
  std::string buttonImagePath;
  std::string defaultAppIconPath;
  std::string firstAppIconPath;
  std::string smallButtonImagePath;

  std::vector<ScriptedMessage> messages;

  // A profile from JSON text; a malformed text or a key of the wrong type fails with a message
  // naming the key.
  static engine::Result<SdkProfile> FromJson(const std::string& text);
  static engine::Result<SdkProfile> Load(const std::string& path);
};

}  // namespace sprout
