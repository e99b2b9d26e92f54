// One Java call per operation on the SDK's analytics manager.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/java/JavaValue.h"

namespace sprout {

class OrbAnalyticsAdapter {
 public:
  static constexpr const char* kStartSession = "startSession";
  static constexpr const char* kStartAllSessions = "startAllSessions";
  static constexpr const char* kEndSession = "endSession";
  static constexpr const char* kSendEvent = "sendEvent";
  static constexpr const char* kSendScreenEvent = "sendScreenEvent";
  static constexpr const char* kSetDebugMode = "setDebugMode";
  static constexpr const char* kGetDebugMode = "getDebugMode";
  static constexpr const char* kSendEventByMap = "sendEventByMap";
  static constexpr const char* kSetSubAppName = "setSubAppName";
  static constexpr const char* kSetUserProperties = "setUserProperties";

  static OrbAnalyticsAdapter& Instance();

  void startSession(int type);
  void startAllSession();
  void endSession();
  void sendEvent(const std::string& action, const std::string& label);
  void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                 std::int64_t value);
  void sendScreen(const std::string& screenName);
  void setDebugMode(bool debug);
  bool getDebugMode();
  void sendEventByMap(const std::string& eventName, const std::map<std::string, std::string>& dic);
  void sendSubAppName(const std::string& name);
  void setUserProperty(const std::string& property, const std::string& name);

  // A java.util.HashMap with the dictionary's entries, put in its enumeration order. Built at
  // the moment of the call, so the caller may reuse its dictionary right after.
  static engine::JavaValue javaMapFromDic(const std::map<std::string, std::string>& dic);
};

}  // namespace sprout
