#include <memory>

#include "app/Command.h"
#include "app/RunOptions.h"
#include "engine/core/Log.h"
#include "tools/BundlePacker.h"

namespace app {

std::vector<Command> AddPackCommands(CLI::App& cli) {
  struct Args {
    std::string in, out;
  };
  auto args = std::make_shared<Args>();
  auto* pack = cli.add_subcommand("pack", "Content tools");
  pack->require_subcommand(1);
  auto* bundle = pack->add_subcommand("bundle", "Pack a folder into an asset bundle");
  bundle->add_option("folder", args->in, "Folder to pack")->required();
  bundle->add_option("out", args->out, "Bundle file to write (.abx)")->required();
  auto* manifest = pack->add_subcommand("manifest", "Build the manifest bundle of a folder of bundles");
  manifest->add_option("folder", args->in, "Folder of bundles")->required();
  manifest->add_option("out", args->out, "Manifest bundle to write")->required();

  auto report = [](const char* what, bool ok, const std::string& error) {
    if (ok) return kExitOk;
    engine::Log::Error(fmt::format("sprout pack {}: {}", what, error));
    return kExitFailure;
  };
  return {{bundle,
           [args, report] {
             std::string error;
             bool ok = tools::PackBundle(args->in, args->out, &error);
             return report("bundle", ok, error);
           }},
          {manifest, [args, report] {
             std::string error;
             bool ok = tools::BuildManifest(args->in, args->out, &error);
             return report("manifest", ok, error);
           }}};
}

}  // namespace app
