// The analytics facade: on a device each operation makes one adapter call; elsewhere events are
// dropped and GetDebugMode answers true.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace sprout {

// Analytics services passed to StartSession as an OR of flags.
enum AnalyticsType { AT_UNKNOWN = 0, AT_FLURRY = 1, AT_NATIVE = 2, AT_GOOGLE = 4, AT_QUANTCAST = 8 };

class AnalyticsSDKScript {
 public:
  void StartSession(int types);
  void StartAllSessions();
  void EndSession();
  void SendEvent(const std::string& action, const std::string& label);
  void SendEvent(const std::string& category, const std::string& action, const std::string& label,
                 std::int64_t value);
  void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& data);
  void SendScreenEvent(const std::string& screenName);
  void SendSubAppName(const std::string& name);
  void SetDebugMode(bool bIsDebug);
  bool GetDebugMode();
  void SetUserProperty(const std::string& key, const std::string& value);
};

}  // namespace sprout
