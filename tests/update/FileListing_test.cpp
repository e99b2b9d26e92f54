#include "update/FileListing.h"

#include <gtest/gtest.h>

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
  EXPECT_FALSE(FileListing::ReadFile(dir.path("absent.txt")));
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
