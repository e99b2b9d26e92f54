/*
 * Turns a text of one JSON object per line into a checked list of finger events, then replays that
 * list into the input queue. Parse walks the lines and has ParseEntry check each one alone, then
 * applies the rules that span lines: times in order and fingers pressed before they move or lift.
 * The first error abandons the whole script. Feed later walks the finished list with a cursor that
 * only moves forward, so a script plays once.
 */
#include "engine/input/ScriptedInput.h"

#include <fmt/format.h>

#include <cmath>
#include <map>

#include "engine/core/Files.h"
#include "engine/core/IntegerFrom.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Time.h"
#include "engine/input/InputState.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// 64 * 2^20 = 67,108,864 bytes, the limit Load hands to ReadFileBytes.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Dropping '\r' lets files with CRLF line ends parse, since Parse splits on '\n' alone. The result
// is a view into the caller's text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

Result<double> Coordinate(const Json& object, const char* name, int limit) {
  auto it = object.find(name);
  if (it == object.end()) return Fail(fmt::format("\"{}\" is missing (screen pixels)", name));
  if (!it->is_number()) return Fail(fmt::format("\"{}\" must be a number of screen pixels", name));
  double v = it->get<double>();
  // Both ends are inclusive, so a width of 720 accepts x = 720. The negated test also rejects NaN,
  // for which every comparison is false.
  if (!(v >= 0 && v <= limit))
    return Fail(fmt::format("\"{}\" {} is off the screen (0..{})", name, v, limit));
  return v;
}

// One line's event, checked against the fingers that are down.
Result<ScriptedInput::Entry> ParseEntry(std::string_view text, int width, int height) {
  auto parsed = ParseJsonInput(text);
  if (!parsed) return Fail(fmt::format("not JSON: {}", parsed.error()));
  const Json& j = *parsed;
  if (!j.is_object()) return Fail("expected one JSON object per line");
  // Unknown keys are errors, so a misspelt optional key such as "fingr" cannot silently leave the
  // finger at 0.
  for (auto it = j.begin(); it != j.end(); ++it) {
    static const char* known[] = {"type", "x", "y", "finger", "frame", "time"};
    if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }) ==
        std::end(known))
      return Fail(fmt::format("unknown key \"{}\" (type, x, y, finger, frame or time)", it.key()));
  }
  ScriptedInput::Entry e;
  auto type = j.find("type");
  if (type == j.end() || !type->is_string()) return Fail("\"type\" is missing (down, move or up)");
  const std::string& name = type->get_ref<const std::string&>();
  if (name == "down")
    e.event.type = InputEvent::Type::Down;
  else if (name == "move")
    e.event.type = InputEvent::Type::Move;
  else if (name == "up")
    e.event.type = InputEvent::Type::Up;
  else
    return Fail(fmt::format("unknown event type \"{}\" (down, move or up)", name));

  e.event.source = InputEvent::Source::Touch;
  if (auto finger = j.find("finger"); finger != j.end()) {
    auto id = IntegerFromJson<int>(*finger, true);
    if (!id) return Fail("\"finger\" must be a whole number");
    if (*id < 0) return Fail(fmt::format("\"finger\" {} is negative", *id));
    e.event.id = *id;
  }
  auto x = Coordinate(j, "x", width);
  if (!x) return Fail(x.error());
  auto y = Coordinate(j, "y", height);
  if (!y) return Fail(y.error());
  e.event.position = {static_cast<float>(*x), static_cast<float>(*y)};

  auto frame = j.find("frame");
  auto time = j.find("time");
  // The two sides are equal both when neither key is present and when both are, so one test
  // rejects both cases.
  if ((frame == j.end()) == (time == j.end())) return Fail("give exactly one of \"frame\" and \"time\"");
  if (frame != j.end()) {
    auto n = IntegerFromJson<std::int64_t>(*frame, true);
    if (!n || *n < 0) return Fail("\"frame\" must be a whole number >= 0");
    e.frame = *n;
  } else {
    if (!time->is_number() || !(time->get<double>() >= 0)) return Fail("\"time\" must be seconds >= 0");
    e.atFrame = false;
    e.time = time->get<double>();
  }
  return e;
}

}  // namespace

Result<ScriptedInput> ScriptedInput::Parse(std::string_view text, int width, int height) {
  ScriptedInput script;
  std::map<int, bool> down;  // finger -> down
  // Frames and times are each ordered against their own kind only: frame 30, time 0.75, frame 20
  // fails on the third line because 20 < 30. Equal values pass, so several events can share a
  // frame.
  std::int64_t lastFrame = 0;
  double lastTime = 0;
  int line = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    ++line;
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view row = Trim(text.substr(pos, end - pos));
    // Advanced before the skip below, so blank and comment lines still make progress. A last line
    // without '\n' sets pos to size + 1, which ends the loop.
    pos = end + 1;
    if (row.empty() || row.front() == '#') continue;
    auto entry = ParseEntry(row, width, height);
    if (!entry) return Fail(fmt::format("line {}: {}", line, entry.error()));
    entry->line = line;
    if (entry->atFrame) {
      if (entry->frame < lastFrame)
        return Fail(fmt::format("line {}: frame {} comes after frame {}", line, entry->frame, lastFrame));
      lastFrame = entry->frame;
    } else {
      if (entry->time < lastTime)
        return Fail(fmt::format("line {}: time {} comes after time {}", line, entry->time, lastTime));
      lastTime = entry->time;
    }
    const int finger = entry->event.id;
    // A finger seen for the first time is inserted as false, so a script that opens with a move or
    // an up is rejected. The reference lets the assignment below update the map.
    bool& isDown = down[finger];
    if (entry->event.type == InputEvent::Type::Down && isDown)
      return Fail(fmt::format("line {}: finger {} is already down", line, finger));
    if (entry->event.type != InputEvent::Type::Down && !isDown)
      return Fail(fmt::format("line {}: finger {} is not down", line, finger));
    isDown = entry->event.type != InputEvent::Type::Up;
    script.entries_.push_back(std::move(entry).value());
  }
  return script;
}

Result<ScriptedInput> ScriptedInput::Load(const std::string& path, int width, int height) {
  auto bytes = ReadFileBytes(path, kMaxFileBytes);
  if (!bytes) return Fail(fmt::format("{}: {}", path, bytes.error()));
  auto script = Parse(*bytes, width, height);
  if (!script) return Fail(fmt::format("{} {}", path, script.error()));
  return script;
}

void ScriptedInput::Feed(const Time& time, InputState& input) {
  // Stops at the first entry not yet due, even if later ones are: an entry for time 0.75 placed
  // after one for frame 30 waits for frame 30. Entries due together are queued in one call, in
  // file order.
  while (next_ < entries_.size()) {
    const Entry& e = entries_[next_];
    // Testing with >= rather than equality still delivers an entry for frame 30 when the first
    // call comes at frame 31.
    bool due = e.atFrame ? time.frameCount >= e.frame : time.realtimeSinceStartup >= e.time;
    if (!due) return;
    input.Queue(e.event);
    ++next_;
  }
}

}  // namespace engine
