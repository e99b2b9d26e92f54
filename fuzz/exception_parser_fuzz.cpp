// Stack traces and crash texts reach the crash reporter from outside code: the stack-trace parser,
// the message split of the reporter and the Lua traceback conversion.
#include "FuzzSupport.h"
#include "luabind/LuaTraceback.h"
#include "platform/ExceptionParser.h"
#include "platform/Report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  std::string text = fuzz::Text(data, size);
  sprout::ExceptionParser parser;
  for (const sprout::FrameMap& frame : parser.ParseStackTraceString(text))
    if (frame.size() != 4) __builtin_trap();
  (void)sprout::ExceptionParser::ParseFrameString(sprout::ExceptionParser::FrameRegexWithFileInfo, text);
  (void)sprout::ExceptionParser::ParseFrameString(sprout::ExceptionParser::FrameRegexWithoutFileInfo, text);
  (void)sprout::Report::getMessageParts(text);
  luabind::LuaErrorParts parts = luabind::SplitLuaError(text);
  (void)parser.ParseStackTraceString(parts.stackTrace);
  return 0;
}
