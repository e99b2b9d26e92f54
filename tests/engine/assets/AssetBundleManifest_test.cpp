#include "engine/assets/AssetBundleManifest.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"
#include "support/LogCapture.h"
#include "support/ZipFiles.h"

using namespace engine;
using Names = std::vector<std::string>;

namespace {

// Reports a refused manifest as a test failure and returns null, so callers must assert the result
// before using it.
std::shared_ptr<AssetBundleManifest> Parse(const char* text) {
  auto manifest = AssetBundleManifest::FromJson(nlohmann::json::parse(text));
  EXPECT_TRUE(manifest) << manifest.error();
  return manifest ? *manifest : nullptr;
}

}  // namespace

TEST(AssetBundleManifest, DependenciesAreTransitiveUniqueAndSurviveCycles) {
  auto manifest = Parse(R"({"bundles": {
      "mainapp/comm.abx":   {"dependencies": ["mainapp/shared.abx", "mainapp/ui.abx"]},
      "mainapp/ui.abx":     {"dependencies": ["mainapp/shared.abx", "mainapp/fonts.abx"]},
      "mainapp/shared.abx": {"dependencies": []},
      "mainapp/fonts.abx":  {"dependencies": ["mainapp/comm.abx"]},
      "mainapp/self.abx":   {"dependencies": ["mainapp/self.abx"]}}})");
  ASSERT_TRUE(manifest);
  // Names come back sorted, not in the order of the document, where ui stands before shared and
  // fonts.
  EXPECT_EQ(manifest->GetAllAssetBundles(),
            (Names{"mainapp/comm.abx", "mainapp/fonts.abx", "mainapp/self.abx", "mainapp/shared.abx",
                   "mainapp/ui.abx"}));
  // Direct dependencies keep the order in which the manifest lists them.
  EXPECT_EQ(manifest->GetDirectDependencies("mainapp/ui.abx"),
            (Names{"mainapp/shared.abx", "mainapp/fonts.abx"}));
  // fonts depends back on comm: the cycle ends and comm is not its own dependency.
  EXPECT_EQ(manifest->GetAllDependencies("mainapp/comm.abx"),
            (Names{"mainapp/shared.abx", "mainapp/ui.abx", "mainapp/fonts.abx"}));
  // Lookup ignores case, but results use the manifest's own spelling. The walk reaches comm
  // through fonts and leaves out ui, where it started.
  EXPECT_EQ(manifest->GetAllDependencies("MainApp/UI.abx"),
            (Names{"mainapp/shared.abx", "mainapp/fonts.abx", "mainapp/comm.abx"}));
  // A bundle that lists only itself ends up with no dependencies.
  EXPECT_TRUE(manifest->GetAllDependencies("mainapp/self.abx").empty());
  // An unknown name gives the same empty list as a bundle without dependencies, so the result
  // cannot tell the two apart.
  EXPECT_TRUE(manifest->GetAllDependencies("unknown.abx").empty());
  EXPECT_TRUE(manifest->GetDirectDependencies("unknown.abx").empty());
}

TEST(AssetBundleManifest, MalformedManifestsAreRefused) {
  // Each text is valid JSON with the wrong shape one level further in: the root, the bundles
  // table, a bundle's record, its dependency list and an item of that list.
  const char* cases[] = {R"([])",
                         R"({})",
                         R"({"bundles": []})",
                         R"({"bundles": {"a": 1}})",
                         R"({"bundles": {"a": {"dependencies": "b"}}})",
                         R"({"bundles": {"a": {"dependencies": [1]}}})"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    auto manifest = AssetBundleManifest::FromJson(nlohmann::json::parse(text));
    ASSERT_FALSE(manifest);
    EXPECT_FALSE(manifest.error().empty());
  }
}

TEST(AssetBundleManifest, LoadsFromTheManifestBundle) {
  using testing_support::MakeZip;
  auto bundle = AssetBundle::LoadFromMemory(MakeZip(
      {{"bundle.json",
        R"({"name": "mainapp", "assets": [{"name": "AssetBundleManifest", "kind": "data", "entry": "m"}]})"},
       {"m", R"({"bundles": {"comm.abx": {"dependencies": ["shared.abx"]}}})"}}));
  ASSERT_TRUE(bundle);
  auto manifest = AssetBundleManifest::LoadFromBundle(*bundle);
  ASSERT_TRUE(manifest);
  bundle->Unload(false);
  EXPECT_EQ(manifest->GetAllDependencies("comm.abx"), Names{"shared.abx"});

  auto plain = AssetBundle::LoadFromMemory(MakeZip({{"bundle.json", R"({"name": "plain", "assets": []})"}}));
  LogCapture log;
  EXPECT_FALSE(AssetBundleManifest::LoadFromBundle(*plain));
  EXPECT_TRUE(log.containsAt(LogLevel::Error, "bundle 'plain' has no asset \"AssetBundleManifest\""));
}
