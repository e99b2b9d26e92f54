/*
 * Turns each analytics operation into a Java call on the SDK's analytics manager, converting C++
 * strings, numbers and maps to Java values on the way. Apart from the debug flag, nothing is
 * returned to the caller.
 */
#include "platform/OrbAnalyticsAdapter.h"

#include "platform/AndroidHelper.h"

namespace sprout {
namespace {
using engine::JavaType;
using engine::JavaValue;

// For void methods only: the result is dropped, which is why getDebugMode calls AndroidHelper
// directly.
void call(const char* method, const std::vector<JavaValue>& args = {}) {
  AndroidHelper::Call(AndroidHelper::getAnalyticsManagerAndroidObject(), method, JavaType::Void, args);
}
JavaValue jstr(const std::string& s) { return JavaValue::String(s); }
}  // namespace

OrbAnalyticsAdapter& OrbAnalyticsAdapter::Instance() {
  static OrbAnalyticsAdapter adapter;
  return adapter;
}

void OrbAnalyticsAdapter::startSession(int type) { call(kStartSession, {JavaValue::Int(type)}); }
void OrbAnalyticsAdapter::startAllSession() { call(kStartAllSessions); }
void OrbAnalyticsAdapter::endSession() { call(kEndSession); }
// Both overloads use the Java name "sendEvent"; the arguments tell them apart, two strings here
// against three strings and a long below. Changing an argument's type or order would therefore aim
// at a different Java method.
void OrbAnalyticsAdapter::sendEvent(const std::string& action, const std::string& label) {
  call(kSendEvent, {jstr(action), jstr(label)});
}
void OrbAnalyticsAdapter::sendEvent(const std::string& category, const std::string& action,
                                    const std::string& label, std::int64_t value) {
  call(kSendEvent, {jstr(category), jstr(action), jstr(label), JavaValue::Long(value)});
}
void OrbAnalyticsAdapter::sendScreen(const std::string& screenName) {
  call(kSendScreenEvent, {jstr(screenName)});
}
void OrbAnalyticsAdapter::setDebugMode(bool debug) { call(kSetDebugMode, {JavaValue::Boolean(debug)}); }
bool OrbAnalyticsAdapter::getDebugMode() {
  return AndroidHelper::Call(AndroidHelper::getAnalyticsManagerAndroidObject(), kGetDebugMode,
                             JavaType::Boolean)
      .asBoolean();
}
void OrbAnalyticsAdapter::sendEventByMap(const std::string& eventName,
                                         const std::map<std::string, std::string>& dic) {
  call(kSendEventByMap, {jstr(eventName), javaMapFromDic(dic)});
}
void OrbAnalyticsAdapter::sendSubAppName(const std::string& name) { call(kSetSubAppName, {jstr(name)}); }
void OrbAnalyticsAdapter::setUserProperty(const std::string& property, const std::string& name) {
  call(kSetUserProperties, {jstr(property), jstr(name)});
}

// Copies the entries, so the Java value doesn't depend on the caller's map. std::map enumerates by
// key, so {"b","a"} is handed over as a, then b.
JavaValue OrbAnalyticsAdapter::javaMapFromDic(const std::map<std::string, std::string>& dic) {
  engine::JavaStringMap entries(dic.begin(), dic.end());
  return JavaValue::HashMap(std::move(entries));
}

}  // namespace sprout
