/*
 * Builds the command line from the sub-commands' own add functions, parses it, then runs the
 * action of the first command whose parser was used.
 */
#include "app/Cli.h"

#include "app/Command.h"
#include "app/RunOptions.h"

namespace app {

int RunCli(int argc, char** argv) {
  CLI::App cli{"Sprout: native host of a Lua children's game"};
  cli.require_subcommand(1);
  std::vector<Command> commands;
  for (auto add : {&AddRunCommand, &AddPackCommands, &AddServeCommand, &AddLuaApiCommand, &AddNewCommand}) {
    auto added = add(cli);
    commands.insert(commands.end(), added.begin(), added.end());
  }
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Asking for help also arrives as a ParseError, with code 0, so it ends as success.
    int code = cli.exit(e);
    return code == 0 ? kExitOk : kExitUsage;
  }
  for (auto& c : commands)
    if (c.parser->parsed()) return c.action();
  return kExitUsage;
}

}  // namespace app
