// Each sub-command of the `sprout` tool lives in its own file and adds itself to the parser; the
// action runs when its sub-command was the one parsed.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <vector>

namespace app {

struct Command {
  CLI::App* parser = nullptr;
  std::function<int()> action;
};

std::vector<Command> AddRunCommand(CLI::App& cli);
std::vector<Command> AddPackCommands(CLI::App& cli);
std::vector<Command> AddLuaApiCommand(CLI::App& cli);
std::vector<Command> AddServeCommand(CLI::App& cli);
std::vector<Command> AddNewCommand(CLI::App& cli);

}  // namespace app
