/*
 * Checks that a text script of pointer events, one JSON object per line, is either refused with a
 * precise message or replayed into an input state at the right moments. Parse validates the script
 * against a screen size and keeps the entries in file order. Feed, registered with the input
 * state, is then run by Sample with the current time and hands over the entries that are due. A
 * frame number or a time in seconds sets when an entry is due, but an entry also waits for those
 * ahead of it.
 */
#include "engine/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/InputState.h"
#include "support/TempDir.h"

namespace {

using engine::ScriptedInput;
using Type = engine::InputEvent::Type;

TEST(ScriptedInput, BadLinesAreRefusedNamingTheLine) {
  struct Case {
    const char* name;
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"unknown type", R"({"frame": 1, "type": "tap", "x": 1, "y": 1})",
       "line 1: unknown event type \"tap\""},
      {"negative finger", R"({"frame": 1, "type": "down", "finger": -1, "x": 1, "y": 1})",
       "line 1: \"finger\" -1 is negative"},
      {"fractional finger", R"({"frame": 1, "type": "down", "finger": 1.5, "x": 1, "y": 1})",
       "\"finger\" must be a whole number"},
      {"off the screen", R"({"frame": 1, "type": "down", "x": 721, "y": 1})", "\"x\" 721 is off the screen"},
      {"below the screen", R"({"frame": 1, "type": "down", "x": 1, "y": -3})", "\"y\" -3 is off the screen"},
      {"no position", R"({"frame": 1, "type": "down", "x": 1})", "\"y\" is missing"},
      {"no time", R"({"type": "down", "x": 1, "y": 1})", "exactly one of \"frame\" and \"time\""},
      {"both times", R"({"frame": 1, "time": 0.5, "type": "down", "x": 1, "y": 1})", "exactly one of"},
      {"misspelt key", R"({"fram": 1, "type": "down", "x": 1, "y": 1})", "unknown key \"fram\""},
      {"not an object", "[1, 2]", "line 1: expected one JSON object per line"},
      {"not JSON", "{\"frame\": 1,", "line 1: not JSON"},
      {"move before down", "\n# comment\n{\"frame\": 1, \"type\": \"move\", \"x\": 1, \"y\": 1}",
       "line 3: finger 0 is not down"},
      {"down twice",
       "{\"frame\": 1, \"type\": \"down\", \"x\": 1, \"y\": 1}\n{\"frame\": 2, \"type\": \"down\", \"x\": 1, "
       "\"y\": 1}",
       "line 2: finger 0 is already down"},
      {"frames backwards",
       "{\"frame\": 5, \"type\": \"down\", \"x\": 1, \"y\": 1}\n{\"frame\": 4, \"type\": \"up\", \"x\": 1, "
       "\"y\": 1}",
       "line 2: frame 4 comes after frame 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto script = ScriptedInput::Parse(c.text, 720, 1280);
    ASSERT_FALSE(script);
    EXPECT_NE(script.error().find(c.error), std::string::npos) << script.error();
  }
}

TEST(ScriptedInput, ReplaysEachEventWhenItIsDueInFileOrder) {
  auto script = ScriptedInput::Parse(
      "# a tap with finger 2, then a time-based drag\n"
      "{\"frame\": 2, \"type\": \"down\", \"finger\": 2, \"x\": 10, \"y\": 20}\n"
      "\n"
      "{\"frame\": 2, \"type\": \"up\", \"finger\": 2, \"x\": 10, \"y\": 20}\n"
      "{\"time\": 0.5, \"type\": \"down\", \"x\": 0, \"y\": 0}\n"
      "{\"frame\": 3, \"type\": \"up\", \"x\": 720, \"y\": 1280}\n",
      720, 1280);
  ASSERT_TRUE(script) << script.error();
  ASSERT_EQ(script->entries().size(), 4u);
  EXPECT_EQ(script->entries()[2].line, 5);

  engine::Time time;
  engine::InputState input;
  // The feed holds script by reference, so script must stay in place until the feed is removed.
  int feed = input.AddFeed([&](const engine::Time& t, engine::InputState& in) { script->Feed(t, in); });
  // The counter goes up before sampling, so the first call is frame 1, where nothing is due yet.
  auto frame = [&](double seconds) {
    ++time.frameCount;
    time.realtimeSinceStartup = seconds;
    input.Sample(time, true);
  };
  frame(0.1);
  EXPECT_EQ(input.touchCount(), 0);
  frame(0.2);  // frame 2: the down, and its up waits a frame
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touches()[0].fingerId, 2);
  // The up was due in frame 2 as well, but is held back one frame so that the touch is seen down
  // before it ends.
  frame(0.3);
  EXPECT_EQ(input.touches()[0].phase, engine::TouchPhase::Ended);
  frame(0.4);  // the time-based down is not due, and the frame-3 up waits behind it
  EXPECT_EQ(input.touchCount(), 0);
  // 0.6 is past the due time of 0.5, so the down is released. The overdue up for frame 3 belongs
  // to the same finger and again follows one frame later.
  frame(0.6);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touches()[0].fingerId, 0);
  frame(0.7);
  EXPECT_EQ(input.touches()[0].phase, engine::TouchPhase::Ended);
  EXPECT_TRUE(script->finished());
  input.RemoveFeed(feed);
}

TEST(ScriptedInput, LoadNamesTheFile) {
  testing_support::TempDir dir;
  auto missing = ScriptedInput::Load(dir.path("none.json"), 720, 1280);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("none.json"), std::string::npos);
}

}  // namespace
