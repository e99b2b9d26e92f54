// `sprout new DIR`: a game package a new author starts from, copied from the template under
// content/newgame and packed with the same tools as the sample, so `sprout run --package DIR` runs
// it as it is.
#include <filesystem>
#include <memory>

#include "BuildSettings.h"
#include "app/Command.h"
#include "app/RunOptions.h"
#include "engine/core/Log.h"
#include "tools/BundlePacker.h"
#include "tools/ContentPacker.h"
#include "tools/LuaBundleBuilder.h"
#include "update/ContentStore.h"

namespace app {
namespace fs = std::filesystem;

namespace {

engine::Status CopyTemplate(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return engine::Fail("the game template " + from.string() + " is missing");
  if (fs::exists(to, ec) && !fs::is_empty(to, ec))
    return engine::Fail(to.string() + " exists and is not empty; a new game goes into a new folder");
  fs::create_directories(to, ec);
  fs::copy(from, to, fs::copy_options::recursive, ec);
  if (ec) return engine::Fail("cannot copy the game template to " + to.string() + ": " + ec.message());
  // The label's font, beside the package like any built-in resource; copied, as the sample's is.
  const fs::path font(build_settings::kFontFile);
  fs::create_directories(to / "Resources", ec);
  fs::copy_file(font, to / "Resources" / font.filename(), ec);
  if (ec) return engine::Fail("cannot copy the font " + font.string() + " (scripts/setup installs it): " + ec.message());
  return engine::Ok();
}

// The packaged content of DIR from its sources under DIR/src: a bundle per folder of src/mainapp
// with their manifest, src/mainappraw as it is, the script bundles under lua/; then the listing
// and the three packages the launch installs.
engine::Status PackGame(const fs::path& game) {
  const fs::path src = game / "src";
  const fs::path stage = game / ".stage";
  std::error_code ec;
  fs::remove_all(stage, ec);
  fs::create_directories(stage / "mainapp", ec);
  for (const auto& entry : fs::directory_iterator(src / "mainapp", ec))
    if (entry.is_directory())
      if (engine::Status packed = tools::PackBundle(
              entry.path(), stage / "mainapp" / (entry.path().filename().string() + ".abx"));
          !packed)
        return packed;
  if (ec) return engine::Fail("cannot read " + (src / "mainapp").string() + ": " + ec.message());
  if (engine::Status manifest = tools::BuildManifest(stage / "mainapp", stage / "mainapp" / "mainapp");
      !manifest)
    return manifest;
  fs::copy(src / "mainappraw", stage / "mainappraw", fs::copy_options::recursive, ec);
  if (ec) return engine::Fail("cannot copy " + (src / "mainappraw").string() + ": " + ec.message());
  auto scripts = sprout::LuaBundleBuilder::Build((src / "lua").string(), (game / "lua").string());
  if (!scripts) return engine::Fail(scripts.error());
  fs::copy(game / "lua", stage / "lua", fs::copy_options::recursive, ec);
  if (ec) return engine::Fail("cannot stage the script bundles: " + ec.message());
  if (engine::Status listed = tools::WriteListing(stage, game / sprout::ContentStore::kMainAppListing);
      !listed)
    return listed;
  for (const char* folder : {"lua", "mainapp", "mainappraw"})
    if (engine::Status packed =
            tools::PackPackage(stage, {folder}, game / sprout::ContentStore::PackageName(folder));
        !packed)
      return packed;
  fs::remove_all(stage, ec);
  return engine::Ok();
}

}  // namespace

std::vector<Command> AddNewCommand(CLI::App& cli) {
  struct Args {
    std::string folder;
    bool repack = false;
  };
  auto args = std::make_shared<Args>();
  auto* command = cli.add_subcommand("new", "Write a minimal game package to start a new game from");
  command->add_option("folder", args->folder, "Folder to write the game into (new or empty)")->required();
  command->add_flag(
      "--repack", args->repack,
      "Pack the game's sources (FOLDER/src) into its package again instead of writing a new game");
  command->footer(
      "Exit codes: 0 done, 1 the folder or the pack failed (the message says why), 2 bad command line.");
  return {{command, [args] {
             const fs::path game(args->folder);
             engine::Status made = engine::Ok();
             if (!args->repack)
               made = CopyTemplate(fs::path(build_settings::kSourceDir) / "content" / "newgame", game);
             if (made) made = PackGame(game);
             if (!made) {
               engine::Log::Error(fmt::format("sprout new: {}", made.error()));
               return kExitFailure;
             }
             engine::Log::Info(fmt::format("sprout new: {} is ready: sprout run --package {}", game.string(),
                                           game.string()));
             return kExitOk;
           }}};
}

}  // namespace app
