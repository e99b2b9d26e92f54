/*
 * Pins down which HTTP request heads the parser accepts and what it makes of them. The input is
 * the request line and its fields joined by CRLF, without the blank line that ends a head. One
 * test reads the parsed parts back, the other goes through a table of malformed heads that must
 * all be refused.
 */
#include "tools/HttpRequestHead.h"

#include <gtest/gtest.h>

namespace {

using tools::HttpRequestHead;

TEST(HttpRequestHead, ReadsLineAndFieldsDecodingThePath) {
  // The path loses its query and fragment and has %20 decoded to a space. Field names match in any
  // case, and blanks around a value are dropped.
  auto head =
      HttpRequestHead::Parse("GET /v1/a%20b.txt?ran=1#x HTTP/1.1\r\nHost: x\r\nRANGE:  bytes=0-9 \r\nEmpty:");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->method, "GET");
  EXPECT_EQ(head->version, "HTTP/1.1");
  EXPECT_EQ(head->path, "/v1/a b.txt");
  EXPECT_EQ(head->header("range"), "bytes=0-9");
  EXPECT_EQ(head->header("empty"), "");
  // A missing field and an empty one both read as "", so header() alone cannot tell them apart.
  EXPECT_EQ(head->header("missing"), "");
  // A tab inside a value and one length are plain fields.
  auto tabbed = HttpRequestHead::Parse("GET /a HTTP/1.1\r\nUser-Agent: a\tb\r\nContent-Length: 0");
  ASSERT_TRUE(tabbed);
  EXPECT_EQ(tabbed->header("user-agent"), "a\tb");
}

TEST(HttpRequestHead, RefusesWhatItCannotReadWithCertainty) {
  struct Case {
    const char* name;
    // A std::string rather than a C string, because the NUL cases need the bytes after the zero.
    // Their explicit lengths, 26 and 25, count the whole literal and must be updated if the text
    // changes.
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
      // Shapes that a proxy in front of the server could frame otherwise.
      {"two lengths", "GET /a HTTP/1.1\r\nContent-Length: 0\r\nContent-Length: 5"},
      {"two lengths in other cases", "GET /a HTTP/1.1\r\ncontent-length: 5\r\nCONTENT-LENGTH: 5"},
      {"length beside a transfer coding", "GET /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 3"},
      {"length not a number", "GET /a HTTP/1.1\r\nContent-Length: 3, 3"},
      {"bare LF in a value", "GET /a HTTP/1.1\r\nX-A: a\nContent-Length: 5"},
      {"bare CR in a value", "GET /a HTTP/1.1\r\nX-A: a\rb"},
      {"space before the colon", "GET /a HTTP/1.1\r\nContent-Length : 5"},
      {"tab before the colon", "GET /a HTTP/1.1\r\nHost\t: x"},
      {"NUL in a value", std::string("GET /a HTTP/1.1\r\nHost: x\0y", 26)},
      {"NUL in a name", std::string("GET /a HTTP/1.1\r\nHo\0st: x", 25)},
      {"escape byte in a value", "GET /a HTTP/1.1\r\nHost: x\x1by"},
      {"DEL in a value", "GET /a HTTP/1.1\r\nHost: x\x7f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the refusal is checked, not its reason, so a new case should be wrong in just one way.
    EXPECT_FALSE(HttpRequestHead::Parse(c.head));
  }
}

}  // namespace
