/*
 * Brings logged and unhandled exceptions together in HandleLog, which shows a toast in test mode
 * or else sends an analytics event and a crash record. onStart fetches the facades before it
 * subscribes, so a listener never runs without them. onDestroy ends both subscriptions.
 */
#include "platform/Report.h"

#include "platform/AnalyticsSDKScript.h"
#include "platform/AndroidHelper.h"
#include "platform/DevicePlatform.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/PluginManager.h"

namespace sprout {
namespace {
std::string trimmed(const std::string& s) {
  const char* space = " \t\n\v\f\r";
  std::size_t begin = s.find_first_not_of(space);
  if (begin == std::string::npos) return {};
  std::size_t end = s.find_last_not_of(space);
  return s.substr(begin, end - begin + 1);
}
}  // namespace

void Report::onStart() {
  PluginManager* plugins = PluginManager::Instance();
  internal_ = plugins->internalSDk();
  analytics_ = plugins->analyticsPlugin();
  _isTest = internal_->isTestMode();
  // A worker thread must not be the first to look up a Java object: the cache has no lock.
  if (IsDevicePlatform()) AndroidHelper::getAnalyticsManagerAndroidObject();
  mainThread_ = std::this_thread::get_id();
  logToken_ = engine::Log::AddEntryListener([this](const engine::LogEntry& entry) {
    // Entries marked alreadyRaised are left to the unhandled-exception listener, which avoids a
    // double report.
    if (entry.alreadyRaised || std::this_thread::get_id() != mainThread_) return;
    HandleLog(entry.message, std::string(entry.stackTrace), entry.level);
  });
  exceptionToken_ =
      engine::UnhandledException::Subscribe([this](const engine::ExceptionInfo& e) { HandleException(e); });
}

void Report::onDestroy() {
  if (logToken_) engine::Log::RemoveListener(logToken_);
  if (exceptionToken_) engine::UnhandledException::Unsubscribe(exceptionToken_);
  // Zero means not subscribed: a second call does nothing and started() turns false.
  logToken_ = exceptionToken_ = 0;
}

void Report::HandleException(const engine::ExceptionInfo& exception) {
  HandleLog(exception.text(), exception.stackTrace, engine::LogLevel::Exception);
}

void Report::HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogLevel type) {
  if (type != engine::LogLevel::Exception || !internal_) return;
  // Exceptions can escape on several threads at once, and they share _info.
  std::lock_guard lock(reporting_);
  if (_isTest) {
    internal_->makeToast(logString + "\n" + stackTrace);
    return;
  }
  _info.clear();
  // The event carries at most 99 characters of the trace; the crash record below gets all of it.
  _info["stackTrace"] = stackTrace.substr(0, std::min(stackTrace.size(), kStackTraceEventLength));
  analytics_->SendEvent("exception", _info);
  auto [name, message] = getMessageParts(logString);
  internal_->RecordCustomException(name, message, stackTrace);
}

std::pair<std::string, std::string> Report::getMessageParts(const std::string& message) {
  // Splits at the first colon only: "A: b: c" gives "A" and "b: c".
  std::size_t colon = message.find(':');
  if (colon == std::string::npos) return {"Exception", message};
  return {trimmed(message.substr(0, colon)), trimmed(message.substr(colon + 1))};
}

}  // namespace sprout
