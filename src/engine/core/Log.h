// Process-wide log sink of the runtime. Everything the host prints goes through here so that
// the console, the optional log file and log-message subscribers see the same lines.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

const char* LogLevelName(LogLevel level);

// What a log line carries besides its level and text.
struct LogDetail {
  std::string_view stackTrace;
  bool alreadyRaised = false;  // the unhandled-exception event already reported this exception
};

// One log message as the log-message event hands it over.
struct LogEntry {
  LogLevel level;
  const std::string& message;
  std::string_view stackTrace;
  bool alreadyRaised;
};

class Log {
 public:
  using Listener = std::function<void(LogLevel, const std::string& message)>;

  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Exception(std::string_view message) { Write(LogLevel::Exception, message); }
  static void Write(LogLevel level, std::string_view message, LogDetail detail = {});

  // The log-message event. Listeners run on the thread that logged.
  static int AddListener(Listener listener);
  static void RemoveListener(int token);
  // The same event with the stack trace and the raised flag. Shares the token space above.
  using EntryListener = std::function<void(const LogEntry&)>;
  static int AddEntryListener(EntryListener listener);

  static void SetConsole(bool enabled, LogLevel minimum = LogLevel::Info);
  // Appends every line to `path`; an empty path closes the file. Returns false if it cannot be opened.
  static bool SetFile(const std::string& path);

 private:
  struct State;
  static State& state();
};

}  // namespace engine
