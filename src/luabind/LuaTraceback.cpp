#include "luabind/LuaTraceback.h"

#include <string_view>

#include "engine/core/UnhandledException.h"

namespace luabind {
namespace {

constexpr std::string_view kTracebackHeader = "stack traceback:";

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A name usable as one dotted component: no white space, dots or colons.
std::string component(std::string_view name) {
  std::string out;
  for (char c : name)
    out += (c == ' ' || c == '\t' || c == '.' || c == ':' || c == '(' || c == ')') ? '_' : c;
  return out.empty() ? std::string("_") : out;
}

// "Comm/Main.lua" -> "Comm.Main"; "[C]" -> "C"; "[string \"x\"]" -> "string".
std::string moduleOf(std::string_view source) {
  if (source == "[C]") return "C";
  if (source.starts_with("[string")) return "string";
  if (source.ends_with(".lua")) source.remove_suffix(4);
  std::string out;
  std::string piece;
  auto flush = [&] {
    if (piece.empty()) return;
    out += (out.empty() ? "" : ".") + component(piece);
    piece.clear();
  };
  for (char c : source) {
    if (c == '/' || c == '\\' || c == '.')
      flush();
    else
      piece += c;
  }
  flush();
  return out.empty() ? std::string("lua") : out;
}

}  // namespace

std::string LuaLevelAsFrame(const std::string& levelText) {
  std::string_view level = trim(levelText);
  // "<source>:<line>: <what>" or "[C]: <what>"; the source may itself hold colons ([string "a:b"]).
  std::size_t what = level.find(": ");
  if (what == std::string_view::npos) return {};
  std::string_view where = level.substr(0, what);
  std::string_view description = level.substr(what + 2);
  std::string_view source = where;
  std::string_view line = "0";
  if (std::size_t colon = where.rfind(':'); colon != std::string_view::npos) {
    std::string_view digits = where.substr(colon + 1);
    bool numeric = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (numeric) {
      source = where.substr(0, colon);
      line = digits;
    }
  }
  std::string function;
  if (description.starts_with("in function '") && description.ends_with("'")) {
    std::string_view name = description.substr(13, description.size() - 14);
    // "Painter.Draw" or "obj:Draw": the last name is the method; the rest joins the module.
    std::size_t cut = name.find_last_of(".:");
    function = component(cut == std::string_view::npos ? name : name.substr(cut + 1));
  } else if (description == "in main chunk") {
    function = "MainChunk";
  } else if (description.starts_with("in function <")) {
    function = "anonymous";
  } else if (description.starts_with("in ")) {
    function = component(description.substr(3));
  } else {
    return {};
  }
  // C functions have no location to report; a frame without one would also make a parser take the
  // whole trace for one without locations.
  if (source == "[C]") return {};
  // The location always holds a separator, so the file pattern finds the file name after it.
  bool hasSeparator = source.find_first_of("/\\|") != std::string_view::npos;
  return moduleOf(source) + "." + function + " () (at " + (hasSeparator ? "" : "./") + std::string(source) +
         ":" + std::string(line) + ")";
}

LuaErrorParts SplitLuaError(const std::string& text) {
  LuaErrorParts parts;
  std::size_t header = text.find(kTracebackHeader);
  if (header == std::string::npos) {
    parts.message = text;
    return parts;
  }
  std::size_t messageEnd = header;
  if (messageEnd > 0 && text[messageEnd - 1] == '\n') --messageEnd;
  parts.message = text.substr(0, messageEnd);
  std::size_t start = header + kTracebackHeader.size();
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string frame = LuaLevelAsFrame(text.substr(start, end - start));
    if (!frame.empty()) parts.stackTrace += (parts.stackTrace.empty() ? "" : "\n") + frame;
    start = end + 1;
  }
  return parts;
}

void RaiseLuaError(const std::string& text) {
  LuaErrorParts parts = SplitLuaError(text);
  engine::ExceptionInfo info{"LuaError", parts.message, parts.stackTrace, text};
  if (info.stackTrace.empty()) info.stackTrace = "luabind.LuaFunction.Call ()";
  engine::UnhandledException::Raise(info);
}

}  // namespace luabind
