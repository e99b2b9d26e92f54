/*
 * Adds the lua-api subcommand, whose action fills the global type registry before generating the
 * reference from it, then writes exactly the text's bytes to stdout and reports success.
 */
#include <cstdio>

#include "app/Command.h"
#include "app/Registration.h"
#include "app/RunOptions.h"
#include "engine/reflect/Registry.h"
#include "luabind/LuaApiDoc.h"

namespace app {

std::vector<Command> AddLuaApiCommand(CLI::App& cli) {
  auto* command = cli.add_subcommand("lua-api", "Print the Lua API reference (docs/LUA_API.md)");
  return {{command, [] {
             RegisterAllTypes();
             std::string text = luabind::GenerateLuaApi(engine::Registry::Global());
             std::fwrite(text.data(), 1, text.size(), stdout);
             return kExitOk;
           }}};
}

}  // namespace app
