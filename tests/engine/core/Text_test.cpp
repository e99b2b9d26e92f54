/*
 * Pins the exact output of the text helpers: quoting a value for a log line, cutting long ones,
 * trimming the end and comparing without ASCII case.
 */
#include "engine/core/Text.h"

#include <gtest/gtest.h>

namespace {

// The nul case passes its length, 9, since a plain literal would end at the zero byte.
TEST(QuoteForLog, EscapesWhatCouldForgeOrBreakALine) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain/path.txt", "\"plain/path.txt\""},
      {"a\nfake line", "\"a\\nfake line\""},
      {"cr\r\ttab", "\"cr\\r\\ttab\""},
      {std::string("nul\0bell\a", 9), "\"nul\\x00bell\\x07\""},
      {"esc\x1b[2J del\x7f", "\"esc\\x1b[2J del\\x7f\""},
      {"say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
      {"\xe4\xb8\xad\xe6\x96\x87", "\"\xe4\xb8\xad\xe6\x96\x87\""},  // UTF-8 stays readable
      {"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::QuoteForLog(c.in), c.out) << c.in;
}

TEST(QuoteForLog, CutsLongValuesAndShowsTheirLength) {
  const std::string huge(5000, 'x');
  // The limit counts content only: 4 of 5000 bytes stay, and the full length follows the quote.
  EXPECT_EQ(engine::QuoteForLog(huge, 4), "\"xxxx\"... (5000 bytes)");
  EXPECT_LT(engine::QuoteForLog(huge).size(), 300u);
  // A value exactly as long as the limit is not cut.
  EXPECT_EQ(engine::QuoteForLog("abcd", 4), "\"abcd\"");
}

TEST(TextHelpers, TrimAndCaseInsensitiveCompare) {
  EXPECT_EQ(engine::TrimTrailingWhitespace(" a b \r\n"), " a b");
  EXPECT_EQ(engine::TrimTrailingWhitespace(" \t"), "");
  EXPECT_TRUE(
      engine::EqualsIgnoreAsciiCase("D41D8CD98F00B204E9800998ECF8427E", "d47674ac2c7e54972b55dccb0338e717"));
  EXPECT_FALSE(engine::EqualsIgnoreAsciiCase("abc", "abd"));
  EXPECT_FALSE(engine::EqualsIgnoreAsciiCase("abc", "abcd"));
}

}  // namespace
