/*
 * Writes time-stamped marks to a file, and does nothing while no file is open.
 */
#include "app/Timeline.h"

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace app {

engine::Status Timeline::Open(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return engine::Fail(fmt::format("cannot write {}: {}", path, std::strerror(errno)));
  // Closes a file opened earlier. When fopen fails this is not reached, so the earlier file stays
  // in use.
  file_.reset(file);
  return engine::Ok();
}

void Timeline::Mark(std::string_view mark) {
  if (!file_) return;
  const std::string line = fmt::format("{} {}\n", NowMicroseconds(), mark);
  std::fwrite(line.data(), 1, line.size(), file_.get());
  std::fflush(file_.get());
}

std::int64_t Timeline::NowMicroseconds() {
  using namespace std::chrono;
  // Wall-clock time, so it can jump if the system clock is set.
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace app
