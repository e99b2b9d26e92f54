/*
 * Checks the platform before each call to the analytics adapter, so off a device the adapter
 * instance is not requested and the data is dropped without an error. No session state is kept
 * here, so the order of session and event calls reaches the adapter as the caller made it.
 */
#include "platform/AnalyticsSDKScript.h"

#include "platform/DevicePlatform.h"
#include "platform/OrbAnalyticsAdapter.h"

namespace sprout {
namespace {
OrbAnalyticsAdapter& sdk() { return OrbAnalyticsAdapter::Instance(); }
}  // namespace

// The flags go through as one number: AT_FLURRY | AT_GOOGLE is 1 | 4, so 5 is passed on.
void AnalyticsSDKScript::StartSession(int types) {
  if (IsDevicePlatform()) sdk().startSession(types);
}
void AnalyticsSDKScript::StartAllSessions() {
  if (IsDevicePlatform()) sdk().startAllSession();
}
void AnalyticsSDKScript::EndSession() {
  if (IsDevicePlatform()) sdk().endSession();
}
void AnalyticsSDKScript::SendEvent(const std::string& action, const std::string& label) {
  if (IsDevicePlatform()) sdk().sendEvent(action, label);
}
void AnalyticsSDKScript::SendEvent(const std::string& category, const std::string& action,
                                   const std::string& label, std::int64_t value) {
  if (IsDevicePlatform()) sdk().sendEvent(category, action, label, value);
}
// The map form goes to a separate adapter method, sendEventByMap, while the other two overloads
// share the name sendEvent.
void AnalyticsSDKScript::SendEvent(const std::string& eventName,
                                   const std::map<std::string, std::string>& data) {
  if (IsDevicePlatform()) sdk().sendEventByMap(eventName, data);
}
void AnalyticsSDKScript::SendScreenEvent(const std::string& screenName) {
  if (IsDevicePlatform()) sdk().sendScreen(screenName);
}
void AnalyticsSDKScript::SendSubAppName(const std::string& name) {
  if (IsDevicePlatform()) sdk().sendSubAppName(name);
}
void AnalyticsSDKScript::SetDebugMode(bool bIsDebug) {
  if (IsDevicePlatform()) sdk().setDebugMode(bIsDebug);
}
// Off a device this stays true even after SetDebugMode(false), because that call is dropped there.
bool AnalyticsSDKScript::GetDebugMode() { return IsDevicePlatform() ? sdk().getDebugMode() : true; }
void AnalyticsSDKScript::SetUserProperty(const std::string& key, const std::string& value) {
  if (IsDevicePlatform()) sdk().setUserProperty(key, value);
}

}  // namespace sprout
