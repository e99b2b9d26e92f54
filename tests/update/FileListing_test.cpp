#include "update/FileListing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/Files.h"
#include "support/TempDir.h"
#include "update/ZipMeta.h"

namespace {

using sprout::FileListing;
using sprout::FileListingEntry;
using sprout::ZipMeta;

TEST(FileListingTest, ReadsLinesOfThreeOrMoreCharacters) {
  const std::string md5 = "0123456789abcdef0123456789abcdef";
  FileListing listing = FileListing::Parse("lua/lua.abx|" + md5 + "\nab\n\na|b\r\nmainapp/x y.abx| " + md5 +
                                           " \t\nno-bar-line\n|" + md5 + "\n");
  EXPECT_EQ(listing.entries(),
            (std::vector<FileListingEntry>{{"lua/lua.abx", md5}, {"a", "b"}, {"mainapp/x y.abx", md5}}));
  EXPECT_EQ(listing.malformedLines(), 2);
  EXPECT_TRUE(FileListing::Parse("").entries().empty());
  EXPECT_TRUE(FileListing::Parse("a|\n").entries().empty());  // two characters
}

TEST(FileListingTest, WritesOneLinePerEntryEndingWithLineFeed) {
  testing_support::TempDir dir;
  FileListing listing;
  listing.Add("mainapp/comm.abx", "aa");
  listing.Add("lua/lua.abx", "bb");
  EXPECT_EQ(listing.ToText(), "mainapp/comm.abx|aa\nlua/lua.abx|bb\n");
  ASSERT_TRUE(listing.WriteFile(dir.path("mainapp.txt")).ok());
  auto read = FileListing::ReadFile(dir.path("mainapp.txt"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->entries(), listing.entries());
  EXPECT_EQ(read->Find("lua/lua.abx")->md5, "bb");
  auto absent = FileListing::ReadFile(dir.path("absent.txt"));
  ASSERT_FALSE(absent);
  EXPECT_NE(absent.error().find("absent.txt"), std::string::npos);
}

TEST(FileListingTest, SplitsAtTheFirstBarAndKeepsLinesForWritingBack) {
  struct Case {
    const char* line;
    const char* path;
    const char* md5;
  } cases[] = {
      {"lua/lua.abx|ABCDEF0123|extra", "lua/lua.abx", "abcdef0123"},  // second field, lower-cased
      {"a|b|c|d", "a", "b"},
      {"name with space.txt |  Ab \r", "name with space.txt ", "ab"},  // the key keeps its spaces
      {"x||y", "x", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    FileListing listing = FileListing::Parse(std::string(c.line) + "\n");
    ASSERT_EQ(listing.entries().size(), 1u);
    EXPECT_EQ(listing.entries()[0], (FileListingEntry{c.path, c.md5}));
    // A stored server listing equals it line by line, whatever its lines hold.
    EXPECT_EQ(listing.ToText(), std::string(c.line) + "\n");
  }
  EXPECT_EQ(FileListing::Parse("a.txt|1\na.txt|2\n").Find("a.txt")->md5, "2");  // a later line wins
}

TEST(FileListingTest, WholeParseTakesWellFormedListingsAndNamesTheFirstBadLine) {
  const std::string md5 = "0123456789abcdef0123456789abcdef";
  // CR LF ends, a digest with spaces or in upper case, short lines and no final line feed are fine.
  const std::string good = "lua/lua.abx|" + md5 + "\r\n\nab\nmainapp/x y.abx| 0123456789ABCDEF0123456789ABCDEF \t";
  auto whole = FileListing::ParseWhole(good);
  ASSERT_TRUE(whole) << whole.error();
  EXPECT_EQ(whole->entries(), FileListing::Parse(good).entries());
  EXPECT_EQ(whole->ToText(), good + "\n");
  auto bad = FileListing::ParseWhole("a|" + md5 + "\nb|" + md5 + "0\n<html>\n");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "line 2 has no 32-digit hexadecimal MD5: \"b|" + md5 + "0\"");
}

class CompareWithStoreTest : public ::testing::Test {
 protected:
  void write(const std::string& relative, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(dir.path(relative)).parent_path());
    std::ofstream(dir.path(relative), std::ios::binary) << content;
  }
  // Digests are the file's text, so a case can name them.
  static std::string md5(const std::string& path) {
    return testing_support::ReadFile(path);
  }
  testing_support::TempDir dir;
};

TEST_F(CompareWithStoreTest, EachEntryIsCurrentChangedOrServedByAPendingCopy) {
  write("mainapp/same.abx", "aa");
  write("mainapp/differs.abx", "old");
  write("mainapp/unlisted.abx", "cc");
  write("mainapp/upper.abx", "dd");
  write("mainapp/pending.abx_", "ee");
  write("mainapp/stale.abx_", "junk");
  FileListing installed;
  for (const char* p : {"mainapp/same.abx", "mainapp/differs.abx", "mainapp/upper.abx", "mainapp/gone.abx"})
    installed.Add(p, "x");
  const FileListing server = FileListing::Parse(
      "mainapp/same.abx|aa\nmainapp/differs.abx|bb\nmainapp/unlisted.abx|cc\nmainapp/upper.abx|DD\n"
      "mainapp/pending.abx|ee\nmainapp/stale.abx|ff\nmainapp/gone.abx|gg\nmainapp/cr.abx\r|hh\r\n");
  auto files = server.CompareWithStore(installed, dir.root(), md5);
  ASSERT_TRUE(files) << files.error();
  using State = sprout::ListedFile::State;
  const std::vector<std::pair<std::string, State>> expected = {
      {"mainapp/same.abx", State::Current},         {"mainapp/differs.abx", State::Changed},
      {"mainapp/unlisted.abx", State::Changed},     {"mainapp/upper.abx", State::Current},
      {"mainapp/pending.abx", State::PendingReady}, {"mainapp/stale.abx", State::PendingStale},
      {"mainapp/gone.abx", State::Changed},         {"mainapp/cr.abx", State::Changed}};
  ASSERT_EQ(files->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ((*files)[i].relative, expected[i].first);
    EXPECT_EQ((*files)[i].state, expected[i].second);
    EXPECT_EQ((*files)[i].localPath, dir.root() + "/" + expected[i].first);
    EXPECT_EQ((*files)[i].pendingPath, dir.root() + "/" + expected[i].first + "_");
  }
}

TEST_F(CompareWithStoreTest, EntriesNamingFoldersOrTheHostsOwnFilesAreRefused) {
  std::filesystem::create_directories(dir.path("mainapp/sub"));
  std::filesystem::create_directories(dir.path("puzzle"));
  const char* refused[] = {"mainapp",
                           "mainapp/sub",
                           "mainapp/",
                           "prefs.json",
                           "./prefs.json",
                           "data.db",
                           "data.db-wal",
                           "data.db-shm",
                           "mainapp.txt",
                           "puzzle.txt",
                           ".update-journal",
                           ".update-replaced/mainapp/a.abx",
                           "a/../data.db",
                           "../outside.txt",
                           "/etc/passwd",
                           "lua\\..\\x",
                           ".",
                           "mainapp/a\x1b[2J.abx",
                           "mainapp/fake\rline.abx"};
  for (const char* path : refused) {
    SCOPED_TRACE(path);
    const FileListing server = FileListing::Parse(std::string("mainapp/ok.abx|aa\n") + path + "|bb\n");
    auto files = server.CompareWithStore(FileListing{}, dir.root(), md5);
    ASSERT_FALSE(files);
    EXPECT_NE(files.error().find("refused"), std::string::npos) << files.error();
  }
  // Not a listing: no installed application of that name.
  for (const char* path : {"notes.txt", "mainapp/prefs.json", "lua/data.db"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(
        FileListing::Parse(std::string(path) + "|bb\n").CompareWithStore(FileListing{}, dir.root(), md5));
  }
}

TEST(ZipMetaTest, AcceptsExactlyTwoFields) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {{"abc123|2048", true},   {" abc123 | 2048\n", true},
                        {"abc|12|extra", false}, {"abc123", false},
                        {"abc|", false},         {"|12", false},
                        {"abc|12kb", false},     {"abc|-1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ZipMeta::Parse(c.text).has_value(), c.valid);
  }
  auto meta = ZipMeta::Parse("abc123|2048");
  EXPECT_EQ(meta->md5, "abc123");
  EXPECT_EQ(meta->size, 2048u);
  EXPECT_EQ(meta->ToText(), "abc123|2048");
}

}  // namespace
