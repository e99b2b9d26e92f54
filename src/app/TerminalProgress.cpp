/*
 * Keeps one line of text at the cursor and redraws it in place. Show stores and draws the line,
 * Done ends it with a newline, and Complete draws it full before calling Done. Log messages reach
 * onLog through a listener, which clears the line, prints the message and draws the line again.
 * One mutex guards the line's state and the output of both paths.
 */
#include "app/TerminalProgress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

namespace {
constexpr int kBarWidth = 30;
constexpr const char* kClearLine = "\r\033[K";
}  // namespace

bool TerminalProgress::StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

TerminalProgress::TerminalProgress(bool enabled) : enabled_(enabled) {
  if (!enabled_) return;
  engine::Log::SetConsole(false);
  token_ = engine::Log::AddListener(
      [this](engine::LogLevel level, const std::string& message) { onLog(level, message); });
}

TerminalProgress::~TerminalProgress() {
  if (!enabled_) return;
  // The listener captures this, so it is removed first; the console takes log lines back only
  // after Done has ended the bar's line.
  engine::Log::RemoveListener(token_);
  Done();
  engine::Log::SetConsole(true);
}

std::string TerminalProgress::Render(std::string_view label, float fraction, std::string_view detail) {
  // NaN and both infinities count as 0. A fraction of 0.5 fills 15 of the 30 cells and shows 50%.
  const float clamped = std::clamp(std::isfinite(fraction) ? fraction : 0.0f, 0.0f, 1.0f);
  const int filled = static_cast<int>(std::lround(clamped * kBarWidth));
  return fmt::format("{:<10} [{}{}] {:>3}% {}", label, std::string(filled, '#'),
                     std::string(kBarWidth - filled, ' '), static_cast<int>(std::lround(clamped * 100)),
                     detail);
}

void TerminalProgress::Show(std::string_view label, float fraction, std::string_view detail) {
  if (!enabled_) return;
  std::lock_guard lock(mutex_);
  // Kept so that Complete can render the same line at fraction 1.
  label_ = label;
  detail_ = detail;
  line_ = Render(label, fraction, detail);
  visible_ = true;
  drawLocked();
}

void TerminalProgress::Complete() {
  if (!enabled_) return;
  {
    // The lock ends with this block because Done takes the same non-recursive mutex.
    std::lock_guard lock(mutex_);
    if (!visible_) return;
    line_ = Render(label_, 1, detail_);
    drawLocked();
  }
  Done();
}

void TerminalProgress::Done() {
  if (!enabled_) return;
  std::lock_guard lock(mutex_);
  if (!visible_) return;
  std::fputs("\n", stdout);
  std::fflush(stdout);
  visible_ = false;
}

void TerminalProgress::drawLocked() {
  std::fputs(kClearLine, stdout);
  std::fputs(line_.c_str(), stdout);
  std::fflush(stdout);
}

void TerminalProgress::onLog(engine::LogLevel level, const std::string& message) {
  std::lock_guard lock(mutex_);
  if (visible_) {
    std::fputs(kClearLine, stdout);
    // Flushed first because the message may go to stderr, which does not share stdout's buffer.
    std::fflush(stdout);
  }
  std::FILE* out = level == engine::LogLevel::Info ? stdout : stderr;
  std::fprintf(out, "[%s] %s\n", engine::LogLevelName(level), message.c_str());
  std::fflush(out);
  if (visible_) drawLocked();
}

}  // namespace app
