// Records log lines while alive; tests use it to look for the system's own texts.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string message;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> lines() const;
  bool contains(std::string_view text) const;
  bool containsAt(LogLevel level, std::string_view text) const;
  int count(std::string_view text) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  int token_;
};

}  // namespace engine
