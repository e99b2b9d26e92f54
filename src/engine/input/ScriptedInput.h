// A replay of pointer events from a file, for headless runs, demos and tests. One JSON object per
// line (blank lines and lines starting with '#' are skipped):
//
//   {"frame": 30, "type": "down", "finger": 0, "x": 360, "y": 640}
//   {"time": 0.75, "type": "move", "x": 380, "y": 640}
//
// `type` is down, move or up; `x` and `y` are screen pixels from the bottom left, inside the
// screen; `finger` is an id >= 0 (0 when left out); each event is due at a frame number or at a
// time in seconds since start-up (exactly one of them). Events replay in file order, each waiting
// until it is due; frames and times may not go backwards. A finger must be down before it moves or
// lifts and lifted before it goes down again. Every error names its line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/input/InputEvent.h"

namespace engine {

class Runtime;
struct Time;
class InputState;

class ScriptedInput {
 public:
  struct Entry {
    int line = 0;
    bool atFrame = true;
    std::int64_t frame = 0;
    double time = 0;
    InputEvent event;
  };

  static Result<ScriptedInput> Parse(std::string_view text, int screenWidth, int screenHeight);
  // Errors start with the path: "<path> line 3: ...".
  static Result<ScriptedInput> Load(const std::string& path, int screenWidth, int screenHeight);

  const std::vector<Entry>& entries() const { return entries_; }
  bool finished() const { return next_ >= entries_.size(); }

  // Queues every event that is due by now; the engine's input sampling calls it through a feed.
  void Feed(const Time& time, InputState& input);

 private:
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
};

}  // namespace engine
