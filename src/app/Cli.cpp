#include "app/Cli.h"

#include <CLI/CLI.hpp>

namespace app {

int RunCli(int argc, char** argv) {
  CLI::App cli{"Sprout: native host of a Lua children's game"};
  cli.require_subcommand(1);
  auto* run = cli.add_subcommand("run", "Run the game");
  (void)run;
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e) == 0 ? 0 : 2;
  }
  return 0;
}

}  // namespace app
