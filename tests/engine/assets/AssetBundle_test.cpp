#include "engine/assets/AssetBundle.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "support/LogCapture.h"
#include "support/ZipFiles.h"

using namespace engine;
using testing_support::MakeZip;

TEST(AssetBundle, OpenFailuresNameTheCause) {
  // A correct index, used twice: without its entry it must fail, and with the entry added at the
  // end it must open. That shows the failure comes from the missing entry and not from the index.
  const std::string goodIndex =
      R"({"name": "x", "assets": [{"name": "a", "kind": "text", "entry": "assets/a"}], "dependencies": []})";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // The part of the message that tells this failure from the others; the common beginning is
    // checked separately.
    const char* cause;
  };
  // Turns a plain string into raw bytes, for input that is not an archive at all.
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
    // A new capture for each case, so a cause logged by an earlier archive cannot satisfy a later
    // check.
    LogCapture log;
    EXPECT_FALSE(AssetBundle::LoadFromMemory(c.bytes));
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "AssetBundle: cannot open bundle in memory: ")) << c.name;
    EXPECT_TRUE(log.contains(c.cause)) << (log.lines().empty() ? "" : log.lines().back().message);
  }
  // The well-formed index with its entry opens.
  EXPECT_TRUE(AssetBundle::LoadFromMemory(MakeZip({{"bundle.json", goodIndex}, {"assets/a", "x"}})));

  LogCapture log;
  // A file that cannot be read gives null as well, and the message holds the path instead of
  // "bundle in memory".
  EXPECT_FALSE(AssetBundle::LoadFromFile("/nonexistent/dir/x.abx"));
  EXPECT_TRUE(
      log.containsAt(LogLevel::Error, "AssetBundle: cannot open '/nonexistent/dir/x.abx': cannot read"));
}

namespace {

// Rewrites the uncompressed size of every stored entry named `name`, in its local header and in
// the central directory, as a hostile archive would declare it.
void declareSize(std::vector<uint8_t>& zip, const std::string& name, uint32_t size) {
  // Writes the value lowest byte first, as zip headers store numbers: 500 MiB is 0x1F400000 and
  // becomes 00 00 40 1F.
  auto put32 = [&](size_t at) {
    for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<uint8_t>(size >> (8 * i));
  };
  // Leaves room for the longer of the two headers plus the name, so no read below can pass the end
  // of the archive.
  for (size_t i = 0; i + 46 + name.size() <= zip.size(); ++i) {
    // Both headers begin with PK; the next two bytes tell a local header (3, 4) from a central
    // directory record (1, 2).
    bool local = zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 3 && zip[i + 3] == 4;
    bool central = zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 1 && zip[i + 3] == 2;
    // The name follows the fixed part of the header, which is 30 bytes in a local header and 46 in
    // a central record.
    size_t nameAt = local ? i + 30 : i + 46;
    // Compares only as many characters as the given name has, so pass a name that no other entry
    // begins with.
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
    // Entry a really holds 10 bytes, so one case declares far too much and the other too little.
    uint32_t declared;
    const char* cause;
  } cases[] = {
      {"declares 500 MiB, holds 10 bytes", 500u << 20, "entry 'a' is damaged: "},
      {"declares fewer bytes than it holds", 4, "entry 'a' is damaged: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built afresh for each case, because declareSize changes the archive in place.
    auto zip = MakeZip({{"bundle.json", index}, {"a", "0123456789"}, {"b", "fine"}});
    declareSize(zip, "a", c.declared);
    auto bundle = AssetBundle::LoadFromMemory(zip);
    // The false size concerns entry a alone. The index is intact, so the bundle opens and the lie
    // comes out on reading.
    ASSERT_TRUE(bundle);
    LogCapture log;
    EXPECT_FALSE(bundle->LoadBytes("a"));
    // Guards the call to back() below, which must not be made on an empty list.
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
  // Each round opens an object and a list, so the text nests 40000 levels deep. It is never
  // closed, yet the error expected below is about depth, so the depth must be noticed before the
  // missing end.
  std::string tree;
  for (int i = 0; i < 20000; ++i) tree += R"({"name": "n", "children": [)";
  // The deep asset is properly closed, which leaves its 30000 levels as the only reason to refuse
  // it.
  auto bundle =
      AssetBundle::LoadFromMemory(MakeZip({{"bundle.json", index},
                                           {"deep", std::string(30000, '[') + std::string(30000, ']')},
                                           {"tree", tree},
                                           {"ok", R"({"a": [1, [2, [3]]]})"}}));
  // Opening parses the index alone, so asset contents that are nested too deep do not stop it.
  ASSERT_TRUE(bundle);
  for (const char* name : {"deep", "tree"}) {
    SCOPED_TRACE(name);
    LogCapture log;
    EXPECT_FALSE(bundle->LoadJson(name));
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "nested deeper than 256 levels"));
  }
  // Four levels of nesting are far below the limit of 256, so ordinary nested data still loads.
  EXPECT_TRUE(bundle->LoadJson("ok"));
}
