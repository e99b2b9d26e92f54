/*
 * Registers the content tools under one `pack` subcommand and pairs the leaf subcommands with
 * handlers that the caller runs after parsing. Parsing writes into one shared argument block, a
 * handler later reads its part of it and hands the paths to the packer, signer or encoder that
 * does the work. Failures come back as an engine::Status, which a small helper turns into a log
 * line and an exit code. Building scripts has a second stage, which keeps a package's lua.zip in
 * step with its lua folder.
 */
#include <filesystem>
#include <memory>

#include "app/Command.h"
#include "app/RunOptions.h"
#include "engine/core/Log.h"
#include "tools/LuaBundleBuilder.h"
#include "tools/BundlePacker.h"
#include "tools/ContentPacker.h"
#include "tools/FrameAtlasPacker.h"
#include "update/ListingSignature.h"
#include "update/Obfuscator.h"

namespace app {
namespace {

// A fresh store installs the scripts from the package's lua.zip, not from its lua folder: bundles
// written into a package's lua folder go into its lua.zip as well.
engine::Status RepackPackageScripts(const std::filesystem::path& luaFolder) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::absolute(luaFolder).lexically_normal();
  const fs::path package = (folder.filename().empty() ? folder.parent_path() : folder).parent_path();
  std::error_code ec;
  // Scripts may be built into a folder outside a package, and that is a success with nothing more
  // to do. For /g/lua the package is /g, and lua.zip is rebuilt only if /g/config.json exists; for
  // /tmp/out the function returns here and touches nothing.
  if (folder.filename() != "lua" || !fs::is_regular_file(package / "config.json", ec)) return engine::Ok();
  const fs::path zip = package / "lua.zip";
  // The root is the package and not its lua folder, because entries are named relative to the
  // root: they have to begin with lua/ to unpack into the right place.
  if (engine::Status packed = tools::PackPackage(package, {"lua"}, zip); !packed) return packed;
  engine::Log::Info(fmt::format("sprout pack lua: {} rebuilt from {}", zip.string(), folder.string()));
  return engine::Ok();
}

}  // namespace

std::vector<Command> AddPackCommands(CLI::App& cli) {
  // Held by shared_ptr because the option bindings and the handlers use it after this function has
  // returned. Several subcommands bind the same `in`, `out` and `key`; that cannot clash, since
  // require_subcommand(1) lets just one of them through per command line.
  struct Args {
    std::string in, out, key, material;
    std::vector<std::string> paths;
    // Options that are not given leave the ServerLayout's own initial values in place, so the
    // defaults named in the help texts below must agree with that type.
    tools::ServerLayout layout;
  };
  auto args = std::make_shared<Args>();
  auto* pack = cli.add_subcommand("pack", "Content tools");
  pack->require_subcommand(1);
  pack->footer("Exit codes: 0 done, 1 the tool failed (the message says why), 2 bad command line.");
  auto* bundle = pack->add_subcommand("bundle", "Pack a folder into an asset bundle");
  bundle->add_option("folder", args->in, "Folder to pack")->required();
  bundle->add_option("out", args->out, "Bundle file to write (.abx)")->required();
  auto* manifest = pack->add_subcommand("manifest", "Build the manifest bundle of a folder of bundles");
  manifest->add_option("folder", args->in, "Folder of bundles")->required();
  manifest->add_option("out", args->out, "Manifest bundle to write")->required();

  auto* frames = pack->add_subcommand(
      "frames", "Write the frame atlas data asset (.data.json) of a TextureAtlas XML and its picture");
  frames->add_option("atlas", args->in, "TextureAtlas XML; its imagePath names the picture beside it")
      ->required();
  frames->add_option("out", args->out, "Frame atlas to write (<name>.data.json, in the bundle's folder)")
      ->required();
  frames->add_option("--material", args->material,
                     "Material asset the frames name (default <picture>.mat.json, written when missing)");
  auto* lua = pack->add_subcommand(
      "lua",
      "Build the script bundles (lua_*.abx) of a tree of Lua sources; into a package's lua folder, the "
      "package's lua.zip is rebuilt too");
  lua->add_option("folder", args->in, "Folder of Lua sources")->required();
  lua->add_option("out", args->out, "Folder to write the bundles to")->required();
  auto* package = pack->add_subcommand("package", "Pack files of a content tree into a store package (.zip)");
  package->add_option("root", args->in, "Content tree; entries are named relative to it")->required();
  package->add_option("out", args->out, "Package to write (.zip)")->required();
  package->add_option("paths", args->paths, "Files or folders under root to pack (default: everything)");
  auto* listing =
      pack->add_subcommand("listing", "Write the file listing (path|md5 lines) of a content tree");
  listing->add_option("root", args->in, "Content tree")->required();
  listing->add_option("out", args->out, "Listing to write (.txt)")->required();
  auto* server =
      pack->add_subcommand("server", "Lay out a content-server folder for one version of a content tree");
  server->add_option("tree", args->in, "Content tree of the version")->required();
  server->add_option("out", args->out, "Content-server folder to write into")->required();
  // Zero, negative numbers and text are refused while parsing, so the handler never lays out a
  // folder for them.
  server->add_option("--version", args->layout.version, "Version folder")
      ->required()
      ->check(CLI::PositiveNumber);
  server->add_option("--app", args->layout.app, "Application whose listing is written (default mainapp)");
  server->add_option("--root", args->layout.roots,
                     "Path prefix to serve under (repeatable; default file/zq904 and the top)");
  server->add_option("--platform", args->layout.platforms, "android and/or ios (default both)")
      ->check(CLI::IsMember({"android", "ios"}));
  server->add_option("--mode", args->layout.modes, "test and/or production (default both)")
      ->check(CLI::IsMember({"test", "production"}));
  // Optional here, unlike in `pack sign`: an empty key means the listings are written unsigned.
  server->add_option("--key", args->key, "PEM Ed25519 private key to sign the listings with (see pack sign)");
  auto* keygen = pack->add_subcommand("keygen", "Generate an Ed25519 key pair for signing listings");
  // Both paths are outputs here, although the private one is stored in `in`. The handler passes
  // them in this same order; swapping them in one place would write the secret key to the path
  // meant for the public one.
  keygen->add_option("private", args->in, "Private key to write (PEM, kept secret)")->required();
  keygen->add_option("public", args->out, "Public key to write (PEM, the host's build setting)")->required();
  auto* sign = pack->add_subcommand(
      "sign", "Sign every listing of a content-server folder, writing X.txt.sig beside each X.txt");
  sign->add_option("folder", args->in, "Content-server folder")->required();
  sign->add_option("--key", args->key, "PEM Ed25519 private key")->required();
  auto* encode = pack->add_subcommand("encode", "Encode a package file, or the packages in a folder tree");
  encode->add_option("path", args->in, "File or folder")->required();

  // Gives the handlers one way to end: success is silent, a failure is logged under the
  // subcommand's name. It captures nothing, so the handlers can hold copies of it.
  auto report = [](const char* what, const engine::Status& done) {
    if (done) return kExitOk;
    engine::Log::Error(fmt::format("sprout pack {}: {}", what, done.error()));
    return kExitFailure;
  };
  return {{bundle,
           [args, report] {
             return report("bundle", tools::PackBundle(args->in, args->out));
           }},
          {manifest,
           [args, report] {
             return report("manifest", tools::BuildManifest(args->in, args->out));
           }},
          {frames,
           [args, report] {
             return report("frames", tools::PackFrames(args->in, args->out, args->material));
           }},
          {lua,
           [args, report] {
             // The bundles must be on disk before the repack, which zips whatever the folder
             // holds. If the build fails, the handler stops here and the package keeps its
             // previous lua.zip.
             auto built = sprout::LuaBundleBuilder::Build(args->in, args->out);
             if (!built) return report("lua", engine::Fail(built.error()));
             return report("lua", RepackPackageScripts(args->out));
           }},
          {package,
           [args, report] {
             return report("package", tools::PackPackage(args->in, args->paths, args->out));
           }},
          {listing,
           [args, report] {
             return report("listing", tools::WriteListing(args->in, args->out));
           }},
          {server,
           [args, report] {
             // Signing comes last because it works on the listings that the layout step has just
             // written, and it is skipped when that step failed. A signing error replaces the
             // successful status, so the command fails even though the laid-out folder stays on
             // disk.
             engine::Status built = tools::BuildServerFolder(args->in, args->out, args->layout);
             if (built && !args->key.empty()) {
               auto signedCount = tools::SignServerFolder(args->out, args->key);
               if (!signedCount) built = engine::Fail(signedCount.error());
             }
             return report("server", built);
           }},
          {keygen,
           [args, report] {
             engine::Status made = sprout::ListingSignature::GenerateKeyPair(args->in, args->out);
             return report("keygen", made);
           }},
          {sign,
           [args, report] {
             auto count = tools::SignServerFolder(args->in, args->key);
             // This tests whether signing succeeded, not how many listings there were: a count of
             // 0 without an error is still reported as done.
             if (!count) return report("sign", engine::Fail(count.error()));
             engine::Log::Info(fmt::format("signed {} listings in {}", *count, args->in));
             return report("sign", engine::Ok());
           }},
          {encode, [args, report] {
             std::error_code ec;
             if (std::filesystem::is_directory(args->in, ec)) {
               sprout::Obfuscator::EncodeDirectory(args->in, sprout::Obfuscator::willEncodeFiles());
               return kExitOk;
             }
             // EncodeFile is reached only for an existing regular file. A missing path and a
             // failed encoding both end in the same message and exit code.
             bool ok =
                 std::filesystem::is_regular_file(args->in, ec) && sprout::Obfuscator::EncodeFile(args->in);
             return report("encode", ok ? engine::Ok() : engine::Fail("cannot encode " + args->in));
           }}};
}

}  // namespace app
