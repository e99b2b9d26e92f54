// Holds an error message while the C++ objects of a failed call are torn down; only then is the
// Lua error raised, because raising it unwinds by longjmp and would skip their destructors.
#pragma once

#include <cstdio>
#include <cstring>
#include <string_view>

#include "luabind/LuaHeaders.h"

namespace luabind {

struct ErrorBuffer {
  // Left uninitialised but for the terminator: thunks make one per call and only failures fill it.
  ErrorBuffer() { text[0] = '\0'; }
  char text[1024];

  void Set(std::string_view message) {
    std::size_t n = message.size() < sizeof text - 1 ? message.size() : sizeof text - 1;
    std::memcpy(text, message.data(), n);
    text[n] = '\0';
  }
  template <class... A>
  void Format(const char* format, A... args) {
    std::snprintf(text, sizeof text, format, args...);
  }
};

// Raises the buffered message as a Lua error with the caller's position; never returns.
inline int RaiseError(lua_State* L, const ErrorBuffer& error) {
  luaL_where(L, 1);
  lua_pushstring(L, error.text);
  lua_concat(L, 2);
  return lua_error(L);
}

}  // namespace luabind
