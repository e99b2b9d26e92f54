// Folders the Lua binding layer reads when it creates a state. Derived from the run's root paths,
// so they are computed on each read rather than fixed at start-up.
#pragma once

#include <string>

namespace sprout {

class LuaConst {
 public:
  static inline const std::string osDir = "Android";
  static constexpr bool openLuaSocket = false;
  static constexpr bool openLuaDebugger = false;

  static std::string luaDir();        // data folder + "/Lua"; unused while bundle mode is on
  static std::string binderLuaDir();  // the binding layer's own loose scripts; unused likewise
  static std::string luaResDir();     // persistent data + "/Android/Lua"
  static std::string zbsDir();        // luaResDir + "/mobdebug/"
};

}  // namespace sprout
