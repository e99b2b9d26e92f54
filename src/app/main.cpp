/*
 * Hands the process arguments to app::RunCli and returns its result.
 */
#include "app/Cli.h"

int main(int argc, char** argv) { return app::RunCli(argc, argv); }
