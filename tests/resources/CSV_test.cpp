/*
 * Feeds short texts to the CSV decoder and compares the complete rows, covering quoting, line ends
 * and empty fields.
 */
#include "resources/CSV.h"

#include <gtest/gtest.h>

namespace {
using sprout::CSV;
using Rows = std::vector<CSV::Row>;

TEST(CSV, DecodesRowsEndedByCarriageReturns) {
  struct Case {
    const char* name;
    std::string text;
    Rows rows;
  };
  // A carriage return ends a row and takes a following line feed with it; a lone line feed stays
  // in the field, as in "d\n". Empty text gives no rows.
  const Case cases[] = {
      {"quoted middle field, CR LF", "a,\"b\"\"c\",d\r\n", {{"a", "b\"c", "d"}}},
      {"quoted middle field, bare LF", "a,\"b\"\"c\",d\n", {{"a", "b\"c", "d\n"}}},
      {"bare CR and no final break", "a,b\rc", {{"a", "b"}, {"c"}}},
      {"line breaks inside quotes", "\"x\r\ny\",z\r\n", {{"x\r\ny", "z"}}},
      {"trailing comma keeps an empty field", "a,\r\n", {{"a", ""}}},
      {"trailing comma at the end of text", "a,", {{"a", ""}}},
      {"empty quoted field", "\"\",b", {{"", "b"}}},
      {"quote inside a field is ordinary", "a\"b,c", {{"a\"b", "c"}}},
      {"empty text", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CSV::Decode(c.text), c.rows);
  }
}

}  // namespace
