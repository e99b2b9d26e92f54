/*
 * Sends each message to the console, then the log file, then the listeners. One shared State
 * behind a mutex holds the settings, the open file and the listeners. Write prints under the lock
 * but calls a copied list of listeners after releasing it.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

namespace engine {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Exception:
      return "exception";
  }
  return "?";
}

struct Log::State {
  std::recursive_mutex mutex;
  // Keyed by rising tokens, so listeners are called in the order they were added.
  std::map<int, EntryListener> listeners;
  int nextToken = 1;
  bool console = true;
  LogLevel consoleMinimum = LogLevel::Info;
  std::ofstream file;
};

Log::State& Log::state() {
  // Built on first use, so code that runs during static initialisation can already log.
  static State s;
  return s;
}

void Log::Write(LogLevel level, std::string_view message, LogDetail detail) {
  State& s = state();
  std::string text(message);
  // Because this is a copy, a listener removed while Write is calling the list may still receive
  // this message.
  std::vector<EntryListener> listeners;
  {
    std::lock_guard lock(s.mutex);
    // The minimum level filters the console only; the file and the listeners get every level.
    if (s.console && level >= s.consoleMinimum) {
      std::FILE* out = level == LogLevel::Info ? stdout : stderr;
      std::fprintf(out, "[%s] %s\n", LogLevelName(level), text.c_str());
      std::fflush(out);
    }
    if (s.file.is_open()) {
      s.file << '[' << LogLevelName(level) << "] " << text << '\n';
      s.file.flush();
    }
    for (auto& [token, listener] : s.listeners) listeners.push_back(listener);
  }
  // Outside the lock so a listener may log in turn.
  LogEntry entry{level, text, detail.stackTrace, detail.alreadyRaised};
  // The entry refers to the local text and the caller's stack trace, so a listener must copy what
  // it keeps after returning.
  for (auto& listener : listeners) listener(entry);
}

int Log::AddListener(Listener listener) {
  return AddEntryListener(
      [listener = std::move(listener)](const LogEntry& e) { listener(e.level, e.message); });
}

int Log::AddEntryListener(EntryListener listener) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  int token = s.nextToken++;
  s.listeners.emplace(token, std::move(listener));
  return token;
}

void Log::RemoveListener(int token) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.listeners.erase(token);
}

void Log::SetConsole(bool enabled, LogLevel minimum) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.console = enabled;
  s.consoleMinimum = minimum;
}

bool Log::SetFile(const std::string& path) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // The old file is closed first, so a failed open leaves no log file active.
  if (s.file.is_open()) s.file.close();
  if (path.empty()) return true;
  s.file.open(path, std::ios::app);
  return s.file.is_open();
}

}  // namespace engine
