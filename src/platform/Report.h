// Reports exceptions to the native SDK's crash recorder and counts them as the analytics event
// "exception"; in test mode it shows them as a toast instead. It hears exceptions logged on the
// main thread (the log-message event) and those the runtime raised as unhandled, on whichever
// thread they escaped. Inert until it starts.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/UnhandledException.h"
#include "engine/scene/Component.h"

namespace sprout {

class AnalyticsSDKScript;
class InternalSDKManagerScript;

class Report : public engine::Component {
 public:
  static constexpr std::size_t kStackTraceEventLength = 99;

  void HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogLevel type);
  void HandleException(const engine::ExceptionInfo& exception);

  // "Name: message" -> (name, message), both trimmed; without a colon ("Exception", the whole text).
  static std::pair<std::string, std::string> getMessageParts(const std::string& message);

  bool isTest() const { return _isTest; }
  bool started() const { return logToken_ != 0; }

 protected:
  void onStart() override;
  void onDestroy() override;

 private:
  bool _isTest = true;
  std::map<std::string, std::string> _info;
  // The report path runs on the thread an exception escaped on; the facades are taken on the main
  // thread when the component starts, and one report goes out at a time.
  std::shared_ptr<InternalSDKManagerScript> internal_;
  std::shared_ptr<AnalyticsSDKScript> analytics_;
  std::mutex reporting_;
  std::thread::id mainThread_;
  int logToken_ = 0;
  int exceptionToken_ = 0;
};

}  // namespace sprout
