/*
 * Keeps a process-wide table of handlers and reports escaped exceptions to them. RaiseCurrent
 * turns the exception being handled into an ExceptionInfo and passes it to Raise, which calls the
 * handlers and then writes one log line. The table is guarded by a mutex that is released before
 * any handler runs.
 */
#include "engine/core/UnhandledException.h"


#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "engine/core/Demangle.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct Subscribers {
  std::mutex mutex;
  // Shared ownership lets Raise keep a handler alive while another thread unsubscribes it.
  std::map<int, std::shared_ptr<UnhandledException::Handler>> handlers;
  int nextToken = 1;
};

Subscribers& subscribers() {
  static Subscribers s;
  return s;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that contains `from` cannot loop
  // forever.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

int UnhandledException::Subscribe(Handler handler) {
  Subscribers& s = subscribers();
  std::lock_guard lock(s.mutex);
  int token = s.nextToken++;
  s.handlers.emplace(token, std::make_shared<Handler>(std::move(handler)));
  return token;
}

void UnhandledException::Unsubscribe(int token) {
  Subscribers& s = subscribers();
  std::lock_guard lock(s.mutex);
  s.handlers.erase(token);
}

void UnhandledException::Raise(const ExceptionInfo& info) {
  // Calling from a copy lets a handler subscribe or unsubscribe without deadlocking on the mutex.
  // A handler removed after the copy is taken still gets this event.
  std::vector<std::shared_ptr<Handler>> handlers;
  {
    Subscribers& s = subscribers();
    std::lock_guard lock(s.mutex);
    for (auto& [token, handler] : s.handlers) handlers.push_back(handler);
  }
  // A subscriber that throws must not take the reporting of the others, or the caller, with it.
  for (auto& handler : handlers) {
    try {
      (*handler)(info);
    } catch (const std::exception& e) {
      Log::Write(LogLevel::Error, std::string("unhandled-exception subscriber failed: ") + e.what());
    } catch (...) {
      Log::Write(LogLevel::Error, "unhandled-exception subscriber failed");
    }
  }
  const std::string line = info.logLine.empty() ? info.text() : info.logLine;
  Log::Write(LogLevel::Exception, line, {.stackTrace = info.stackTrace, .alreadyRaised = true});
}

// Needs an exception in flight: the bare `throw;` below calls std::terminate when there is none.
void UnhandledException::RaiseCurrent(std::string_view where, std::string logLine) {
  ExceptionInfo info;
  std::type_info* type = abi::__cxa_current_exception_type();
  info.typeName = type ? DottedTypeName(type->name()) : "unknown";
  // Rethrowing lets the catch clauses sort out the type; what() is available only for types
  // derived from std::exception.
  try {
    throw;
  } catch (const std::exception& e) {
    info.message = e.what();
  } catch (...) {
    info.message = "unknown exception";
  }
  info.stackTrace = std::string(where) + " ()";
  info.logLine = std::move(logLine);
  Raise(info);
}

std::string UnhandledException::DottedTypeName(const char* mangled) {
  std::string name = Demangle(mangled);
  // This must come first, as the next pattern is spelled with dots: "std::__cxx11::basic_string"
  // becomes "std.__cxx11.basic_string", then "std.basic_string".
  replaceAll(name, "::", ".");
  // The standard library's inline namespace is noise in a report.
  replaceAll(name, "std.__cxx11.", "std.");
  return name;
}

}  // namespace engine
