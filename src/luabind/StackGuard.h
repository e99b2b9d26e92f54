// Puts the Lua stack back to the height it had when the guard was made, on every way out of the
// scope, so a conversion that throws half-way leaves no stray values behind.
#pragma once

#include "luabind/LuaHeaders.h"

namespace luabind {

class StackGuard {
 public:
  explicit StackGuard(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
  // Restores to `top` instead, e.g. below a value just pushed that the scope consumes.
  StackGuard(lua_State* L, int top) : L_(L), top_(top) {}
  ~StackGuard() { lua_settop(L_, top_); }
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;

  int base() const { return top_; }

 private:
  lua_State* L_;
  int top_;
};

}  // namespace luabind
