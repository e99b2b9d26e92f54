#include <filesystem>
#include <memory>

#include "app/Command.h"
#include "app/RunOptions.h"
#include "engine/core/Log.h"
#include "luahost/LuaBundleBuilder.h"
#include "update/Obfuscator.h"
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

  auto* lua = pack->add_subcommand("lua", "Build the script bundles (lua_*.abx) of a tree of Lua sources");
  lua->add_option("folder", args->in, "Folder of Lua sources")->required();
  lua->add_option("out", args->out, "Folder to write the bundles to")->required();
  auto* encode = pack->add_subcommand("encode", "Encode a package file, or the packages in a folder tree");
  encode->add_option("path", args->in, "File or folder")->required();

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
           }},
          {lua,
           [args, report] {
             std::string error;
             bool ok = sprout::LuaBundleBuilder::Build(args->in, args->out, nullptr, &error);
             return report("lua", ok, error);
           }},
          {encode, [args, report] {
             std::error_code ec;
             if (std::filesystem::is_directory(args->in, ec)) {
               sprout::Obfuscator::EncodeDirectory(args->in, sprout::Obfuscator::willEncodeFiles());
               return kExitOk;
             }
             bool ok = std::filesystem::is_regular_file(args->in, ec) && sprout::Obfuscator::EncodeFile(args->in);
             return report("encode", ok, "cannot encode " + args->in);
           }}};
}

}  // namespace app
