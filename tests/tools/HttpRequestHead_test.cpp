/*
 * Checks that a request head is either split into method, decoded path, version and fields, or
 * refused as a whole.
 */
#include "tools/HttpRequestHead.h"

#include <gtest/gtest.h>

namespace {

using tools::HttpRequestHead;

TEST(HttpRequestHead, ReadsLineAndFieldsDecodingThePath) {
  // The escape %20 becomes a space, while the query and the fragment are cut from the path. Field
  // names match in any case and values lose their outer spaces. An empty field and a missing one
  // both read as an empty string.
  auto head =
      HttpRequestHead::Parse("GET /v1/a%20b.txt?ran=1#x HTTP/1.1\r\nHost: x\r\nRANGE:  bytes=0-9 \r\nEmpty:");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->method, "GET");
  EXPECT_EQ(head->version, "HTTP/1.1");
  EXPECT_EQ(head->path, "/v1/a b.txt");
  EXPECT_EQ(head->header("range"), "bytes=0-9");
  EXPECT_EQ(head->header("empty"), "");
  EXPECT_EQ(head->header("missing"), "");
}

TEST(HttpRequestHead, RefusesWhatItCannotReadWithCertainty) {
  // Each head has one fault, and Parse has to give no result instead of a partly filled one.
  struct Case {
    const char* name;
    std::string head;
  } cases[] = {
      {"no target", "GET HTTP/1.1"},
      {"no version", "GET /a"},
      {"another protocol", "GET /a HTTP/2.0"},
      {"absolute form", "GET http://x/a HTTP/1.1"},
      {"space in the target", "GET /a b HTTP/1.1"},
      {"control character", std::string("GET /a\x1b[2J HTTP/1.1")},
      {"escape cut short", "GET /a%4 HTTP/1.1"},
      {"escape not hex", "GET /a%zz HTTP/1.1"},
      {"field without a colon", "GET /a HTTP/1.1\r\nHost"},
      {"field without a name", "GET /a HTTP/1.1\r\n: x"},
      {"folded field", "GET /a HTTP/1.1\r\nHost: x\r\n  y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(HttpRequestHead::Parse(c.head));
  }
}

}  // namespace
