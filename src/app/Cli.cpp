#include "app/Cli.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>

#include "app/Player.h"
#include "app/RunOptions.h"
#include "engine/core/Log.h"
#if __has_include("tools/BundlePacker.h")
#include "tools/BundlePacker.h"
#define SPROUT_HAVE_PACKER 1
#endif

namespace app {
namespace {

std::atomic<bool> g_interrupted{false};

void onInterrupt(int) { g_interrupted = true; }

int runPack(const std::string& what, const std::string& in, const std::string& out) {
  std::string error;
#ifdef SPROUT_HAVE_PACKER
  bool ok = what == "bundle" ? tools::PackBundle(in, out, &error) : tools::BuildManifest(in, out, &error);
#else
  bool ok = false;
  (void)in; (void)out;
#endif
  if (!ok) {
    engine::Log::Error(fmt::format("sprout pack {}: {}", what, error));
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

int RunCli(int argc, char** argv) {
  CLI::App cli{"Sprout: native host of a Lua children's game"};
  cli.require_subcommand(1);

  RunOptions run;
  auto* runCmd = cli.add_subcommand("run", "Run the game (the embedded sample by default)");
  runCmd->add_option("--package", run.packageFolder, "Application package folder");
  runCmd->add_option("--data", run.dataFolder, "Persistent data directory (content store)");
  runCmd->add_option("--cache", run.cacheFolder, "Cache directory");
  auto* framesOpt = runCmd->add_option("--frames", run.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
  runCmd->add_option("--seconds", run.seconds, "Stop after S seconds")->check(CLI::NonNegativeNumber);
  runCmd->add_option("--platform", run.platform, "desktop, android or ios")
      ->check(CLI::IsMember({"desktop", "android", "ios"}));
  runCmd->add_option("--log-file", run.logFile, "Append every log line to FILE");
  (void)framesOpt;

  auto* pack = cli.add_subcommand("pack", "Content tools");
  pack->require_subcommand(1);
  std::string packIn, packOut;
  auto* packBundle = pack->add_subcommand("bundle", "Pack a folder into an asset bundle");
  packBundle->add_option("folder", packIn, "Folder to pack")->required();
  packBundle->add_option("out", packOut, "Bundle file to write (.abx)")->required();
  auto* packManifest = pack->add_subcommand("manifest", "Build the manifest bundle of a folder of bundles");
  packManifest->add_option("folder", packIn, "Folder of bundles")->required();
  packManifest->add_option("out", packOut, "Manifest bundle to write")->required();

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = cli.exit(e);
    return code == 0 ? kExitOk : kExitUsage;
  }

  if (runCmd->parsed()) {
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    return Player(run).Run(&g_interrupted);
  }
  if (packBundle->parsed()) return runPack("bundle", packIn, packOut);
  if (packManifest->parsed()) return runPack("manifest", packIn, packOut);
  return kExitUsage;
}

}  // namespace app
