// Turns the text of a Lua error (message, "stack traceback:", one tab-indented line per level)
// into the parts the unhandled-exception event carries: the message alone and the levels as
// frames of the host's stack-trace form, "Module.function () (at Comm/Main.lua:12)", so a crash
// report parses a Lua error like any other.
#pragma once

#include <string>

namespace luabind {

struct LuaErrorParts {
  std::string message;
  std::string stackTrace;  // "\n"-separated frames; empty when the text had no traceback
};

LuaErrorParts SplitLuaError(const std::string& text);

// Where the runtime gives up on a Lua error: raises it as an unhandled exception ("LuaError", its
// message, its levels as frames) and logs the text as it stands.
void RaiseLuaError(const std::string& text);

// One traceback level ("Comm/Main.lua:12: in function 'Start'", "[C]: in function 'error'")
// as a frame; empty for levels without a Lua location ("[C]: ...", "(tail call): ?", "...").
std::string LuaLevelAsFrame(const std::string& level);

}  // namespace luabind
