// The launch's timeline for `sprout run --timeline FILE`: one line per mark,
// "<microseconds since the Unix epoch> <mark>", on the system clock so that a process outside
// (the launch benchmark) can set the marks against its own clock reading taken before the spawn.
// Each line is flushed as it is written: a launch that hangs or crashes still leaves the marks it
// reached.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace app {

class Timeline {
 public:
  // Marks nothing until opened.
  Timeline() = default;

  // Starts a fresh file (an earlier run's marks are dropped).
  engine::Status Open(const std::string& path);
  bool isOpen() const { return file_ != nullptr; }

  void Mark(std::string_view mark);

  static std::int64_t NowMicroseconds();

 private:
  struct Close {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Close> file_;
};

}  // namespace app
