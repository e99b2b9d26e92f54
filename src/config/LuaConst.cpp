/*
 * Builds the script folders from the current engine's paths, so each call needs a running engine.
 */
#include "config/LuaConst.h"

#include "engine/Engine.h"

namespace sprout {

namespace {
const engine::Paths& paths() { return engine::Engine::Require().application().paths(); }
}  // namespace

std::string LuaConst::luaDir() { return paths().dataFolder() + "/Lua"; }
std::string LuaConst::binderLuaDir() { return paths().dataFolder() + "/Binder/Lua"; }
std::string LuaConst::luaResDir() { return paths().persistentDataPath() + "/" + osDir + "/Lua"; }
// With persistent data at /data this gives /data/Android/Lua/mobdebug/, the one folder here that
// ends in a slash.
std::string LuaConst::zbsDir() { return luaResDir() + "/mobdebug/"; }

}  // namespace sprout
