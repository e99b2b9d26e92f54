// Bundles the real packer writes, read back by the runtime: lookups, unloading, damage and
// random mutations of a packed archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tools/BundlePacker.h"

using namespace engine;

namespace {

// Binary mode matters here: text mode can rewrite newline bytes on some platforms, which would
// spoil the PNG.
void WriteFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// The size is not square and two opposite corners have different colours, so swapped axes or a
// flipped image would show when the pixels are read back. The damage test calls this again to find
// the same bytes in the archive, so the output must not vary between calls.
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
  // Builds a fresh archive for each test. The bundle.deps file is not an asset: its line comes
  // back through dependencies(), and it is missing from the asset names. If packing fails, the
  // fatal assertion keeps the test body from running.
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
    // The archive is also kept in memory, so that tests can open it without the file and damage
    // their own copy.
    std::string file = testing_support::ReadFile(path);
    bytes.assign(file.begin(), file.end());
  }

  testing_support::TempDir dir;
  std::string path;
  std::vector<uint8_t> bytes;
};

}  // namespace

TEST_F(AssetBundleTest, OpensFromFileAndFromMemory) {
  // The same checks run on both ways of opening. Opened from memory there is no file name to go
  // by, yet name() must still be "comm".
  for (auto bundle : {AssetBundle::LoadFromFile(path), AssetBundle::LoadFromMemory(bytes)}) {
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->IsValid());
    EXPECT_EQ(bundle->name(), "comm");
    EXPECT_EQ(bundle->dependencies(), std::vector<std::string>{"shared.abx"});
    // The names are in byte order, which puts capitals before lower case and so Main.lua.bytes
    // before a/same.txt.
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
  // This needs both fallbacks at once: the folder is left out and the case differs from
  // ui/Logo.png.
  EXPECT_TRUE(bundle->Contains("logo.png"));
  EXPECT_EQ(bundle->Find("Logo.png")->name, "ui/Logo.png");
  // Two assets share "same.txt": the short name is ambiguous and finds nothing.
  EXPECT_FALSE(bundle->Contains("same.txt"));
  EXPECT_EQ(bundle->LoadText("b/same.txt")->text(), "b");

  // The comparisons from here on are of pointers. Different spellings and different load calls
  // must reach one cached object, so the cache cannot depend on the name as the caller wrote it.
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
  // An entry that exists but has the wrong kind gives null as well, with a message stating both
  // the kind found and the kind wanted.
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
  // With false, objects already handed out stay usable and are not marked as unloaded. The bundle
  // itself is closed, and a later load is logged as an Error, where a missing name is only a
  // Warning.
  bundle->Unload(false);
  EXPECT_FALSE(bundle->IsValid());
  EXPECT_EQ(script->text(), "print('main')");
  EXPECT_FALSE(script->isUnloaded());
  LogCapture log;
  EXPECT_FALSE(bundle->LoadText("Main.lua.bytes"));
  EXPECT_TRUE(log.containsAt(LogLevel::Error, "AssetBundle 'comm': LoadText('Main.lua.bytes') after Unload"));

  auto other = AssetBundle::LoadFromMemory(bytes);
  auto logo = other->LoadTexture("ui/Logo.png");
  // With true, loaded assets are marked as unloaded too. The caller's pointer still holds the
  // object, so its width can be read.
  other->Unload(true);
  EXPECT_TRUE(logo->isUnloaded());
  EXPECT_EQ(logo->width(), 3);
}

TEST_F(AssetBundleTest, DamagedEntryIsReportedNotReturned) {
  // Texture entries are stored uncompressed, so the PNG's own bytes can be found and damaged.
  std::string pngText = LogoPng();
  std::vector<uint8_t> png(pngText.begin(), pngText.end());
  // The search skips the first 16 bytes because they are the same in every PNG: the signature,
  // then the length and type of the header chunk. Byte 16 starts the image width, so the match
  // lands on data of this picture.
  auto at = std::search(bytes.begin(), bytes.end(), png.begin() + 16, png.begin() + 32);
  ASSERT_NE(at, bytes.end());
  *at ^= 0xFF;
  // Opening still succeeds, since the damage is found when the entry is read. Other entries of the
  // same archive keep loading, as the last check shows.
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
  // The console is silenced for the many expected errors and must be switched on again at the end,
  // because the setting outlives this test.
  Log::SetConsole(false);
  // The fixed seed gives the same inputs on every run, so a crash can be repeated.
  std::mt19937 random(20240611);
  for (int i = 0; i < 3000; ++i) {
    std::vector<uint8_t> input;
    if (i % 2 == 0) {
      // Even rounds use pure noise of 0 to 599 bytes, so empty input can occur as well.
      input.resize(random() % 600);
      for (auto& b : input) b = static_cast<uint8_t>(random());
    } else {
      input = bytes;
      // Odd rounds start from the valid archive and overwrite 1 to 8 positions, which gets further
      // into the reader than noise does. About one in four is then cut short.
      int flips = 1 + static_cast<int>(random() % 8);
      for (int f = 0; f < flips; ++f) input[random() % input.size()] = static_cast<uint8_t>(random());
      if (random() % 4 == 0) input.resize(random() % input.size());
    }
    auto bundle = AssetBundle::LoadFromMemory(std::move(input));
    if (!bundle) continue;
    for (const auto& name : bundle->GetAllAssetNames()) {
      const auto* entry = bundle->Find(name);
      // The result is ignored on purpose: null is a fair answer for a damaged entry, and the test
      // only asks that the call returns.
      if (entry) bundle->LoadAsset(name, entry->kind);
    }
  }
  Log::SetConsole(true);
}
