// A failure inside Lua (syntax, runtime error, missing file) reported to C++ callers. The message
// carries the Lua traceback when the error came from running code.
#pragma once

#include <stdexcept>

namespace luabind {

class LuaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace luabind
