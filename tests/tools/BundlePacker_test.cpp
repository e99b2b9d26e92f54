/*
 * Packs small folders made in a temporary directory and reads the results back through the
 * engine's own loader, so what the packer writes is judged by what the game would see. The helpers
 * write the input and read raw bytes, the latter for comparing two outputs or proving that an old
 * one survived. Control files such as bundle.deps and bundle.unreadable lie among the assets,
 * steer the packing and must not appear as assets. Manifests are built from finished bundles, so
 * packing comes first there.
 */
#include "tools/BundlePacker.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/render/Texture2D.h"
#include "support/Files.h"
#include "support/Succeeded.h"
#include "support/TempDir.h"

using engine::AssetKind;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// A stream does not create missing folders, so the parents are made first. The unnamed stream
// closes at the end of its statement, which means the content can be read as soon as this returns.
void WriteFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string ReadFile(const fs::path& path) { return testing_support::ReadFile(path.string()); }

}  // namespace

TEST(BundlePacker, KindFollowsTheFileName) {
  struct Case {
    const char* file;
    AssetKind kind;
  };
  const Case cases[] = {
      {"a/Logo.png", AssetKind::Texture},
      {"photo.JPG", AssetKind::Texture},
      {"photo.jpeg", AssetKind::Texture},
      {"bgm.ogg", AssetKind::Audio},
      {"click.wav", AssetKind::Audio},
      {"Launch.template.json", AssetKind::Template},
      {"Main.scene.json", AssetKind::Scene},
      {"paint.mat.json", AssetKind::Material},
      {"ui.atlas.xml", AssetKind::Atlas},
      {"check.data.json", AssetKind::Data},
      {"config.json", AssetKind::Text},
      {"Main.lua.bytes", AssetKind::Text},
      {"README", AssetKind::Text},
      {"other.xml", AssetKind::Text},
      {"Game/Paint.shader", AssetKind::Shader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(tools::AssetKindForFile(c.file), c.kind);
  }
}

TEST(BundlePacker, PacksAFolderReproducibly) {
  testing_support::TempDir dir;
  fs::path src = dir.path("src");
  WriteFile(src / "Comm/Main.lua.bytes", "print(1)");
  WriteFile(src / "Comm/Util.lua.bytes", "return {}");
  WriteFile(src / "Launch.template.json", "{}");
  // Puts a comment, an empty line, padding spaces and a carriage return into the list; only the
  // two trimmed names may come out, in the order written.
  WriteFile(src / "bundle.deps", "# shared first\nmainapp/shared.abx\n\n  mainapp/fonts.abx  \r\n");
  fs::path out = dir.path("out/lua_comm.abx");
  ASSERT_TRUE(testing_support::Succeeded(tools::PackBundle(src, out)));

  auto bundle = engine::AssetBundle::LoadFromFile(out);
  ASSERT_TRUE(bundle);
  // The bundle is called after its output file without the extension, so lua_comm.abx gives
  // lua_comm.
  EXPECT_EQ(bundle->name(), "lua_comm");
  EXPECT_EQ(bundle->GetAllAssetNames(),
            (Names{"Comm/Main.lua.bytes", "Comm/Util.lua.bytes", "Launch.template.json"}));
  EXPECT_EQ(bundle->dependencies(), (Names{"mainapp/shared.abx", "mainapp/fonts.abx"}));
  EXPECT_EQ(bundle->Find("Comm/Main.lua.bytes")->entry, "assets/Comm/Main.lua.bytes");
  EXPECT_EQ(bundle->Find("Launch.template.json")->kind, AssetKind::Template);
  EXPECT_FALSE(bundle->Contains("bundle.deps"));

  // Same input, later file times, another output: the same bytes.
  std::string first = ReadFile(out);
  // Thirty hours is well beyond any rounding of stored times, so recording the file time would
  // change the output.
  fs::last_write_time(src / "Launch.template.json",
                      fs::file_time_type::clock::now() + std::chrono::hours(30));
  // Keeps the file name and changes only the folder, so that a difference could not be blamed on
  // the bundle's name.
  ASSERT_TRUE(testing_support::Succeeded(tools::PackBundle(src, dir.path("again/lua_comm.abx"))));
  EXPECT_EQ(ReadFile(dir.path("again/lua_comm.abx")), first);
  // No temporary file is left beside the output.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path("out")), fs::directory_iterator()), 1);
}

TEST(BundlePacker, OutputInsideTheFolderIsNotPackedIntoItself) {
  testing_support::TempDir dir;
  WriteFile(dir.path("src/a.txt"), "a");
  fs::path out = dir.path("src/self.abx");
  ASSERT_TRUE(testing_support::Succeeded(tools::PackBundle(dir.path("src"), out)));
  // The first run finds no self.abx in the folder. The second one does, and must leave it out, or
  // the names would be a.txt and self.abx.
  ASSERT_TRUE(testing_support::Succeeded(tools::PackBundle(dir.path("src"), out)));
  EXPECT_EQ(engine::AssetBundle::LoadFromFile(out)->GetAllAssetNames(), Names{"a.txt"});
}

TEST(BundlePacker, FailuresAreReportedAndLeaveTheOldOutput) {
  testing_support::TempDir dir;
  // The output exists before the failing call, which shows that a refused source does not truncate
  // or remove it.
  WriteFile(dir.path("old.abx"), "previous");
  auto packed = tools::PackBundle(dir.path("missing"), dir.path("old.abx"));
  ASSERT_FALSE(packed);
  EXPECT_NE(packed.error().find("is not a folder"), std::string::npos) << packed.error();
  EXPECT_EQ(ReadFile(dir.path("old.abx")), "previous");

  // A folder of bundles with one that is not a bundle: the manifest names it and is not written.
  WriteFile(dir.path("bundles/bad.abx"), "not a zip");
  auto manifest = tools::BuildManifest(dir.path("bundles"), dir.path("bundles/bundles"));
  ASSERT_FALSE(manifest);
  EXPECT_NE(manifest.error().find("bad.abx"), std::string::npos) << manifest.error();
  EXPECT_FALSE(fs::exists(dir.path("bundles/bundles")));
}

TEST(BundlePacker, ManifestListsEveryBundleWithItsDependencies) {
  testing_support::TempDir dir;
  fs::path bundles = dir.path("mainapp");
  // An ASSERT inside this lambda returns from the lambda only. After a failed pack the test
  // carries on, and the later checks fail as well.
  auto pack = [&](const std::string& name, const std::string& deps) {
    fs::path src = dir.path("src/" + name);
    WriteFile(src / "x.txt", name);
    if (!deps.empty()) WriteFile(src / "bundle.deps", deps);
    ASSERT_TRUE(testing_support::Succeeded(tools::PackBundle(src, bundles / (name + ".abx"))));
  };
  // Names ui.abx and shared.abx before either is packed: dependencies are recorded as text and
  // need not exist yet.
  pack("comm", "ui.abx\nshared.abx\n");
  pack("ui", "shared.abx\n");
  pack("shared", "");
  fs::path manifestPath = bundles / "mainapp";
  ASSERT_TRUE(testing_support::Succeeded(tools::BuildManifest(bundles, manifestPath)));
  // Building again reads only .abx files, so the manifest bundle itself is not listed.
  ASSERT_TRUE(testing_support::Succeeded(tools::BuildManifest(bundles, manifestPath)));

  auto bundle = engine::AssetBundle::LoadFromFile(manifestPath);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->name(), "mainapp");
  auto manifest = engine::AssetBundleManifest::LoadFromBundle(*bundle);
  ASSERT_TRUE(manifest);
  // Bundles come out sorted by name although they were packed as comm, ui, shared. Direct
  // dependencies keep the order of bundle.deps, so ui.abx stays ahead of shared.abx.
  EXPECT_EQ(manifest->GetAllAssetBundles(), (Names{"comm.abx", "shared.abx", "ui.abx"}));
  EXPECT_EQ(manifest->GetDirectDependencies("comm.abx"), (Names{"ui.abx", "shared.abx"}));
  EXPECT_EQ(manifest->GetAllDependencies("ui.abx"), Names{"shared.abx"});
  EXPECT_TRUE(manifest->GetAllDependencies("shared.abx").empty());
}

TEST(BundlePacker, TexturesListedAsUnreadableLoadWithoutScriptAccess) {
  testing_support::TempDir dir;
  fs::path src = dir.path("src");
  // One pixel is enough for a real PNG, which LoadTexture has to be able to decode below.
  auto image = engine::Texture2D::Create(1, 1, engine::TextureFormat::RGBA32, "image");
  std::vector<uint8_t> png = image->EncodeToPNG();
  for (const char* name : {"open.png", "ui/locked.png"})
    WriteFile(src / name, std::string(png.begin(), png.end()));
  WriteFile(src / "bundle.unreadable", "ui/locked.png\n");
  fs::path out = dir.path("out/art.abx");
  ASSERT_TRUE(testing_support::Succeeded(tools::PackBundle(src, out)));
  auto bundle = engine::AssetBundle::LoadFromFile(out);
  ASSERT_TRUE(bundle);
  EXPECT_FALSE(bundle->Contains("bundle.unreadable"));
  auto open = bundle->LoadTexture("open.png"), locked = bundle->LoadTexture("ui/locked.png");
  ASSERT_TRUE(open && locked);
  EXPECT_TRUE(open->isReadable());
  EXPECT_FALSE(locked->isReadable());

  // Naming something that is not a texture, or not there, is a packing error.
  for (const char* listed : {"notes.txt", "missing.png"}) {
    // The valid images from above are still in the folder, so the listed name is the only cause of
    // the error. notes.txt exists but is no texture, while missing.png looks like one but has no
    // file.
    SCOPED_TRACE(listed);
    WriteFile(src / "notes.txt", "hi");
    WriteFile(src / "bundle.unreadable", listed);
    auto packed = tools::PackBundle(src, dir.path("out/bad.abx"));
    ASSERT_FALSE(packed);
    EXPECT_NE(packed.error().find(listed), std::string::npos) << packed.error();
  }
}
