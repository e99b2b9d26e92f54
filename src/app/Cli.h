#pragma once

namespace app {
// Parses the command line and runs the chosen sub-command; returns the process exit code.
int RunCli(int argc, char** argv);
}  // namespace app
