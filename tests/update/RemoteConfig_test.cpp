/*
 * Checks how server lists are obtained, from remote JSON text and from the lists built into the
 * program. FromJson returns either a config or an error text, so each test first asserts which of
 * the two it holds and then looks at the entries or the message. The built-in lists need no
 * parsing and are compared with the shape that the same entry type must have.
 */
#include "update/RemoteConfig.h"

#include <gtest/gtest.h>

#include "update/ServerList.h"

using namespace sprout;

TEST(RemoteConfig, ReadsBothListsInOrder) {
  auto read = RemoteConfig::FromJson(R"({"urls": [{"url": "http://a/", "slash": "/", "suffix": ""},
      {"url": "http://b/", "slash": "%2F", "suffix": "k=v"}], "test_urls": [null, {"url": "http://t/"}],
      "other": 1})");
  ASSERT_TRUE(read) << read.error();
  const RemoteConfig& config = *read;
  ASSERT_EQ(config.urls.size(), 2u);
  EXPECT_EQ(config.urls[1], (ConfigUrls{"http://b/", "%2F", "k=v"}));
  ASSERT_EQ(config.test_urls.size(), 2u);
  // The null entry keeps its place as an entry with an empty url, so the object after it stays at
  // index 1.
  EXPECT_EQ(config.test_urls[0].url, "");
  EXPECT_EQ(config.test_urls[1], (ConfigUrls{"http://t/", "", ""}));
}

TEST(RemoteConfig, UnreadableTextIsAnErrorSayingWhy) {
  // Besides wrong types, the texts hold numbers beyond the range of a double (about 1.8e308) and a
  // very long run of opening brackets.
  const char* texts[] = {
      "not json",
      "[]",
      R"({"urls": {}})",
      R"({"urls": [3]})",
      R"({"urls": [{"url": 3}]})",
      R"({"urls": [{"url": 1e400}]})",
      "-1e999",
      R"({"urls": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    auto read = RemoteConfig::FromJson(text);
    ASSERT_FALSE(read);
    EXPECT_FALSE(read.error().empty());
  }
}

TEST(ServerList, BuiltInListsByRegion) {
  auto global = ServerList::BuiltIn(false);
  ASSERT_EQ(global.size(), 2u);
  EXPECT_TRUE(global[0].url.ends_with("file/zq904/"));
  auto cn = ServerList::BuiltIn(true);
  ASSERT_EQ(cn.size(), 1u);
  for (const auto& s : {global[0], global[1], cn[0]}) {
    EXPECT_EQ(s.slash, "/");
    EXPECT_EQ(s.suffix, "");
    EXPECT_TRUE(s.url.ends_with("/"));
  }
}
