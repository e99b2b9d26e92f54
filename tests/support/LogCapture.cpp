/*
 * Collects log messages through a listener that lives exactly as long as the object. The mutex
 * guards the lines, as the listener may run on another thread than the reader.
 */
#include "support/LogCapture.h"

namespace engine {

LogCapture::LogCapture() {
  token_ = Log::AddListener([this](LogLevel level, const std::string& message) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, message});
  });
}

LogCapture::~LogCapture() { Log::RemoveListener(token_); }

// Returns a copy, so callers can loop over it while more lines arrive.
std::vector<LogCapture::Line> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

// Takes no lock itself: count locks the mutex, which is not recursive.
bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

bool LogCapture::containsAt(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  for (auto& line : lines_)
    if (line.level == level && line.message.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& line : lines_)
    if (line.message.find(text) != std::string::npos) ++n;
  return n;
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
