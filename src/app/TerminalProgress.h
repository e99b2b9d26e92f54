// The progress bar `sprout run` draws while it installs and updates content. It draws only on a
// terminal; while it is shown it takes over the console's log lines so that each one is printed
// above the bar instead of through it. Log lines may come from any thread.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace app {

class TerminalProgress {
 public:
  static bool StdoutIsTerminal();

  // Disabled: every call does nothing and the console stays as it is.
  explicit TerminalProgress(bool enabled);
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  bool enabled() const { return enabled_; }
  // Redraws the bar: label, fraction 0..1, a short detail ("2/3 files").
  void Show(std::string_view label, float fraction, std::string_view detail);
  // Leaves the bar's last state on its own line.
  void Done();
  // The step it shows is over: the bar is drawn full, then left on its own line.
  void Complete();

  // The bar's text, as drawn (without the terminal controls).
  static std::string Render(std::string_view label, float fraction, std::string_view detail);

 private:
  void onLog(engine::LogLevel level, const std::string& message);
  void drawLocked();

  bool enabled_;
  std::mutex mutex_;
  bool visible_ = false;
  std::string line_;
  std::string label_;
  std::string detail_;
  int token_ = 0;
};

}  // namespace app
