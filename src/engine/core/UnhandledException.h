// The process's unhandled-exception event. The runtime raises it where an exception escapes code
// it called on someone's behalf (a component hook, a frame hook, a frame task, posted work, a Lua
// function the runtime called, a background job) and goes on. Subscribers run on the thread where
// the exception escaped, synchronously, before the runtime writes its log line.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct ExceptionInfo {
  std::string typeName;    // dotted ("std.runtime_error", "LuaError")
  std::string message;     // the exception's own text, without a stack trace
  std::string stackTrace;  // one frame a line, "Class.method (args) (at path:line)" where known
  std::string logLine;     // what the log gets; empty: "<typeName>: <message>"

  // "<typeName>: <message>", the form a log message of an exception has.
  std::string text() const { return typeName + ": " + message; }
};

class UnhandledException {
 public:
  using Handler = std::function<void(const ExceptionInfo&)>;

  static int Subscribe(Handler handler);
  static void Unsubscribe(int token);

  // Raises the event on this thread, then logs the exception at the exception level, marked as
  // raised so that log subscribers do not count it a second time.
  static void Raise(const ExceptionInfo& info);
  // Inside a catch block: describes the exception being handled, `where` naming the escape site as
  // a frame ("engine.Engine.FrameHook"), and raises it. `logLine` as in ExceptionInfo.
  static void RaiseCurrent(std::string_view where, std::string logLine = {});

  // The dotted, demangled name of a C++ type name as the ABI spells it.
  static std::string DottedTypeName(const char* mangled);
};

}  // namespace engine
