// Finds the Java objects the host talks to: the running activity and one service object per SDK
// class. A service object is read once and kept for the life of the bridge it came from (in a
// run that is the life of the process; tests start fresh bridges).
#pragma once

#include <string>
#include <vector>

#include "engine/java/JavaBridge.h"

namespace sprout {

class AndroidHelper {
 public:
  static constexpr const char* kInternalClass = "com.common.android.InternalInterfaceManager";
  static constexpr const char* kAdsClass = "com.common.android.ads.AdsManager";
  static constexpr const char* kAnalyticsClass = "com.common.android.analyticscenter.AnalyticsManager";
  static constexpr const char* kPermissionClass = "com.common.android.permission.PermissionHelper";
  static constexpr const char* kMoreGamesClass = "com.common.android.moregame.MoreGames";
  static constexpr const char* kTalSdkClass = "com.common.android.utils.TalSDK";
  static constexpr const char* kInstanceField = "instance";
  static constexpr const char* kCurrentActivityField = "currentActivity";

  static engine::JavaObject getObj();  // not cached
  static engine::JavaObject getInternalAndroidObject();
  static engine::JavaObject getAdsManagerAndroidObject();
  static engine::JavaObject getAnalyticsManagerAndroidObject();
  static engine::JavaObject getPermissionManagerAndroidObject();
  static engine::JavaObject getMoregamesManagerAndroidObject();
  static engine::JavaObject getTalSdkObject();  // not cached

  static engine::JavaBridge& bridge() { return engine::CurrentJavaBridge(); }
  // One instance call on `target`; the signature comes from the arguments and `result`.
  static engine::JavaValue Call(const engine::JavaObject& target, const char* method, engine::JavaType result,
                                const std::vector<engine::JavaValue>& args = {});
};

}  // namespace sprout
