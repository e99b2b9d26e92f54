#include "engine/assets/AssetBundle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/ZipFiles.h"
#include "tools/BundlePacker.h"

using namespace engine;
using testing_support::MakeZip;

namespace {

void WriteFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string LogoPng() {
  Texture2D logo(3, 2);
  logo.SetPixel(0, 0, Color::red);
  logo.SetPixel(2, 1, Color::blue);
  auto png = logo.EncodeToPNG();
  return std::string(png.begin(), png.end());
}

// A packed bundle "comm" with a script, a texture, a template, a data record and two assets
// that share a file name.
class AssetBundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string src = dir.path("src");
    WriteFile(src + "/Main.lua.bytes", "print('main')");
    WriteFile(src + "/ui/Logo.png", LogoPng());
    WriteFile(src + "/Launch.template.json", R"({"objects": [{"name": "Launch"}]})");
    WriteFile(src + "/check.data.json", R"({"points": [1, 2, 3]})");
    WriteFile(src + "/a/same.txt", "a");
    WriteFile(src + "/b/same.txt", "b");
    WriteFile(src + "/bundle.deps", "shared.abx\n");
    path = dir.path("comm.abx");
    auto packed = tools::PackBundle(src, path);
    ASSERT_TRUE(packed) << packed.error();
    std::string file = testing_support::ReadFile(path);
    bytes.assign(file.begin(), file.end());
  }

  testing_support::TempDir dir;
  std::string path;
  std::vector<uint8_t> bytes;
};

}  // namespace

TEST_F(AssetBundleTest, OpensFromFileAndFromMemory) {
  for (auto bundle : {AssetBundle::LoadFromFile(path), AssetBundle::LoadFromMemory(bytes)}) {
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->IsValid());
    EXPECT_EQ(bundle->name(), "comm");
    EXPECT_EQ(bundle->dependencies(), std::vector<std::string>{"shared.abx"});
    EXPECT_EQ(bundle->GetAllAssetNames(),
              (std::vector<std::string>{"Launch.template.json", "Main.lua.bytes", "a/same.txt", "b/same.txt",
                                        "check.data.json", "ui/Logo.png"}));
    EXPECT_EQ(bundle->Find("ui/Logo.png")->kind, AssetKind::Texture);

    auto script = bundle->LoadText("Main.lua.bytes");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->text(), "print('main')");
    EXPECT_EQ(script->name(), "Main.lua.bytes");

    auto logo = bundle->LoadTexture("ui/Logo.png");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->width(), 3);
    EXPECT_EQ(logo->GetPixel(0, 0), Color::red);
    EXPECT_EQ(logo->GetPixel(2, 1), Color::blue);

    auto launch = bundle->LoadJson("Launch.template.json");
    ASSERT_TRUE(launch);
    EXPECT_EQ((*launch)["objects"][0]["name"], "Launch");
    auto data = bundle->LoadAsset("check.data.json", AssetKind::Data);
    ASSERT_TRUE(std::dynamic_pointer_cast<JsonAsset>(data));
    EXPECT_EQ(std::static_pointer_cast<JsonAsset>(data)->value()["points"].size(), 3u);
  }
}

TEST_F(AssetBundleTest, LookupsFallBackToCaseAndFileNameAndAreCached) {
  auto bundle = AssetBundle::LoadFromMemory(bytes);
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(bundle->Contains("MAIN.LUA.BYTES"));
  EXPECT_TRUE(bundle->Contains("logo.png"));
  EXPECT_EQ(bundle->Find("Logo.png")->name, "ui/Logo.png");
  // Two assets share "same.txt": the short name is ambiguous and finds nothing.
  EXPECT_FALSE(bundle->Contains("same.txt"));
  EXPECT_EQ(bundle->LoadText("b/same.txt")->text(), "b");

  auto first = bundle->LoadText("Main.lua.bytes");
  EXPECT_EQ(bundle->LoadText("main.lua.bytes"), first);
  EXPECT_EQ(bundle->LoadAsset("Main.lua.bytes", AssetKind::Text), first);
  EXPECT_EQ(bundle->LoadTexture("Logo.png"), bundle->LoadTexture("ui/Logo.png"));
}

TEST_F(AssetBundleTest, MissingOrMismatchedAssetsAreNullWithAWarning) {
  auto bundle = AssetBundle::LoadFromMemory(bytes);
  ASSERT_TRUE(bundle);
  LogCapture log;
  EXPECT_FALSE(bundle->LoadText("Nope.lua"));
  EXPECT_FALSE(bundle->LoadBytes("Nope.lua"));
  EXPECT_TRUE(log.containsAt(LogLevel::Warning, "AssetBundle 'comm': no asset named 'Nope.lua'"));
  EXPECT_FALSE(bundle->LoadTexture("Main.lua.bytes"));
  EXPECT_TRUE(log.containsAt(LogLevel::Warning, "asset 'Main.lua.bytes' is text, not a texture"));
  EXPECT_FALSE(bundle->LoadJson("ui/Logo.png"));
  EXPECT_FALSE(bundle->LoadAsset("Main.lua.bytes", AssetKind::Template));
  // Any entry still reads as text.
  EXPECT_TRUE(bundle->LoadText("Launch.template.json"));
}

TEST_F(AssetBundleTest, UnloadInvalidatesTheBundleButNotHeldObjects) {
  auto bundle = AssetBundle::LoadFromMemory(bytes);
  auto script = bundle->LoadText("Main.lua.bytes");
  bundle->Unload(false);
  EXPECT_FALSE(bundle->IsValid());
  EXPECT_EQ(script->text(), "print('main')");
  EXPECT_FALSE(script->isUnloaded());
  LogCapture log;
  EXPECT_FALSE(bundle->LoadText("Main.lua.bytes"));
  EXPECT_TRUE(log.containsAt(LogLevel::Error, "AssetBundle 'comm': LoadText('Main.lua.bytes') after Unload"));

  auto other = AssetBundle::LoadFromMemory(bytes);
  auto logo = other->LoadTexture("ui/Logo.png");
  other->Unload(true);
  EXPECT_TRUE(logo->isUnloaded());
  EXPECT_EQ(logo->width(), 3);
}

TEST(AssetBundle, OpenFailuresNameTheCause) {
  const std::string goodIndex =
      R"({"name": "x", "assets": [{"name": "a", "kind": "text", "entry": "assets/a"}], "dependencies": []})";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* cause;
  };
  auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  const Case cases[] = {
      {"empty", {}, "not a zip archive"},
      {"plain text", text("this is not an archive at all"), "not a zip archive"},
      {"zip without index", MakeZip({{"assets/a", "x"}}), "no bundle.json"},
      {"index not JSON", MakeZip({{"bundle.json", "{nope"}}), "bad index: bundle.json is not valid JSON"},
      {"index not an object", MakeZip({{"bundle.json", "[]"}}), "bad index: bundle.json is not an object"},
      {"no assets", MakeZip({{"bundle.json", R"({"name": "x"})"}}), "bad index: \"assets\""},
      {"entry missing", MakeZip({{"bundle.json", goodIndex}}),
       "names entry 'assets/a', which is not in the archive"},
      {"unknown kind",
       MakeZip({{"bundle.json", R"({"name": "x", "assets": [{"name": "a", "kind": "movie", "entry": "a"}]})"},
                {"a", ""}}),
       "unknown kind 'movie'"},
      {"listed twice",
       MakeZip({{"bundle.json", R"({"name": "x", "assets": [{"name": "a", "kind": "text", "entry": "a"},
                                                          {"name": "a", "kind": "text", "entry": "a"}]})"},
                {"a", ""}}),
       "asset 'a' is listed twice"},
      {"bad dependencies", MakeZip({{"bundle.json", R"({"name": "x", "assets": [], "dependencies": [3]})"}}),
       "\"dependencies\" holds a non-string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_FALSE(AssetBundle::LoadFromMemory(c.bytes));
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "AssetBundle: cannot open bundle in memory: ")) << c.name;
    EXPECT_TRUE(log.contains(c.cause)) << (log.lines().empty() ? "" : log.lines().back().message);
  }
  // The well-formed index with its entry opens.
  EXPECT_TRUE(AssetBundle::LoadFromMemory(MakeZip({{"bundle.json", goodIndex}, {"assets/a", "x"}})));

  LogCapture log;
  EXPECT_FALSE(AssetBundle::LoadFromFile("/nonexistent/dir/x.abx"));
  EXPECT_TRUE(
      log.containsAt(LogLevel::Error, "AssetBundle: cannot open '/nonexistent/dir/x.abx': cannot read"));
}

TEST_F(AssetBundleTest, DamagedEntryIsReportedNotReturned) {
  // Texture entries are stored uncompressed, so the PNG's own bytes can be found and damaged.
  std::string pngText = LogoPng();
  std::vector<uint8_t> png(pngText.begin(), pngText.end());
  auto at = std::search(bytes.begin(), bytes.end(), png.begin() + 16, png.begin() + 32);
  ASSERT_NE(at, bytes.end());
  *at ^= 0xFF;
  auto bundle = AssetBundle::LoadFromMemory(bytes);
  ASSERT_TRUE(bundle);
  LogCapture log;
  EXPECT_FALSE(bundle->LoadBytes("ui/Logo.png"));
  EXPECT_TRUE(log.containsAt(LogLevel::Error, "asset 'ui/Logo.png': entry 'assets/ui/Logo.png' is damaged"));
  EXPECT_TRUE(bundle->LoadText("Main.lua.bytes"));
}

// Random and mutated archives never crash the reader; whatever opens serves its assets or
// reports why not.
TEST_F(AssetBundleTest, RandomBytesNeverCrash) {
  Log::SetConsole(false);
  std::mt19937 random(20240611);
  for (int i = 0; i < 3000; ++i) {
    std::vector<uint8_t> input;
    if (i % 2 == 0) {
      input.resize(random() % 600);
      for (auto& b : input) b = static_cast<uint8_t>(random());
    } else {
      input = bytes;
      int flips = 1 + static_cast<int>(random() % 8);
      for (int f = 0; f < flips; ++f) input[random() % input.size()] = static_cast<uint8_t>(random());
      if (random() % 4 == 0) input.resize(random() % input.size());
    }
    auto bundle = AssetBundle::LoadFromMemory(std::move(input));
    if (!bundle) continue;
    for (const auto& name : bundle->GetAllAssetNames()) {
      const auto* entry = bundle->Find(name);
      if (entry) bundle->LoadAsset(name, entry->kind);
    }
  }
  Log::SetConsole(true);
}

namespace {

// Rewrites the uncompressed size of every stored entry named `name`, in its local header and in
// the central directory, as a hostile archive would declare it.
void declareSize(std::vector<uint8_t>& zip, const std::string& name, uint32_t size) {
  auto put32 = [&](size_t at) {
    for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<uint8_t>(size >> (8 * i));
  };
  for (size_t i = 0; i + 46 + name.size() <= zip.size(); ++i) {
    bool local = zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 3 && zip[i + 3] == 4;
    bool central = zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 1 && zip[i + 3] == 2;
    size_t nameAt = local ? i + 30 : i + 46;
    if ((local || central) && std::equal(name.begin(), name.end(), zip.begin() + static_cast<long>(nameAt)))
      put32(local ? i + 22 : i + 24);
  }
}

}  // namespace

// A small archive whose entry claims 500 MiB must not make the reader allocate it, and the error
// must say what is wrong rather than "No error".
TEST(AssetBundle, AnEntryLyingAboutItsSizeIsDamagedWithTheReason) {
  const std::string index =
      R"({"name": "x", "assets": [{"name": "a", "kind": "text", "entry": "a"}, {"name": "b", "kind": "text", "entry": "b"}]})";
  struct Case {
    const char* name;
    uint32_t declared;
    const char* cause;
  } cases[] = {
      {"declares 500 MiB, holds 10 bytes", 500u << 20, "entry 'a' is damaged: "},
      {"declares fewer bytes than it holds", 4, "entry 'a' is damaged: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto zip = MakeZip({{"bundle.json", index}, {"a", "0123456789"}, {"b", "fine"}});
    declareSize(zip, "a", c.declared);
    auto bundle = AssetBundle::LoadFromMemory(zip);
    ASSERT_TRUE(bundle);
    LogCapture log;
    EXPECT_FALSE(bundle->LoadBytes("a"));
    ASSERT_FALSE(log.lines().empty());
    const std::string message = log.lines().back().message;
    EXPECT_NE(message.find(c.cause), std::string::npos) << message;
    EXPECT_EQ(message.find("No error"), std::string::npos) << message;
    EXPECT_TRUE(bundle->LoadText("b")) << "the other entries still read";
  }
}

// Deep JSON data assets would overflow every recursive reader downstream; they are refused with
// the reason at load.
TEST(AssetBundle, JsonAssetsNestedTooDeepAreRefused) {
  const std::string index = R"({"name": "x", "assets": [{"name": "deep", "kind": "data", "entry": "deep"},
      {"name": "tree", "kind": "template", "entry": "tree"}, {"name": "ok", "kind": "data", "entry": "ok"}]})";
  std::string tree;
  for (int i = 0; i < 20000; ++i) tree += R"({"name": "n", "children": [)";
  auto bundle =
      AssetBundle::LoadFromMemory(MakeZip({{"bundle.json", index},
                                           {"deep", std::string(30000, '[') + std::string(30000, ']')},
                                           {"tree", tree},
                                           {"ok", R"({"a": [1, [2, [3]]]})"}}));
  ASSERT_TRUE(bundle);
  for (const char* name : {"deep", "tree"}) {
    SCOPED_TRACE(name);
    LogCapture log;
    EXPECT_FALSE(bundle->LoadJson(name));
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "nested deeper than 256 levels"));
  }
  EXPECT_TRUE(bundle->LoadJson("ok"));
}
