/*
 * Checks that ParseJsonInput turns bad text into an error value with a reason, and that the
 * nesting limit sits exactly where expected: 256 levels parse and 257 do not.
 */
#include "engine/core/JsonInput.h"

#include <gtest/gtest.h>

#include <string>

using engine::ParseJsonInput;

namespace {

// Wraps inner in depth levels: nested(2, '[', ']') gives [[1]], and nested(2, '{', '}') gives
// {"a":{"a":1}}. Objects are built in a loop because each level needs a key, so the prepared run
// of braces is thrown away.
std::string nested(int depth, char open, char close, const std::string& inner = "1") {
  std::string s(static_cast<std::size_t>(depth), open);
  if (open == '{') {
    s.clear();
    for (int i = 0; i < depth; ++i) s += R"({"a":)";
    return s + inner + std::string(static_cast<std::size_t>(depth), '}');
  }
  return s + inner + std::string(static_cast<std::size_t>(depth), close);
}

}  // namespace

TEST(JsonInput, EveryFailureIsAnErrorWithItsReason) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  } cases[] = {
      {"syntax", "{\"a\": }", "parse error"},
      {"empty", "", "parse error"},
      {"number beyond double range", R"({"v": 1e400})", "number overflow"},
      {"negative beyond double range", "[-1e999]", "number overflow"},
      {"arrays 30000 deep", nested(30000, '[', ']'), "nested deeper than 256"},
      {"objects 20000 deep", nested(20000, '{', '}'), "nested deeper than 256"},
      {"one past the limit", nested(257, '[', ']'), "nested deeper than 256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = ParseJsonInput(c.text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find(c.error), std::string::npos) << parsed.error();
  }
}

TEST(JsonInput, DocumentsWithinTheLimitParse) {
  auto atLimit = ParseJsonInput(nested(256, '[', ']'));
  ASSERT_TRUE(atLimit.ok()) << atLimit.error();
  auto objects = ParseJsonInput(nested(256, '{', '}', "\"x\""));
  ASSERT_TRUE(objects.ok()) << objects.error();
  auto plain = ParseJsonInput(R"({"a": [1, 2.5, "s", null, true], "b": {}})");
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ((*plain)["a"][1], 2.5);
  // Three levels against a limit of 2: text that parses under the default limit is refused under a
  // lower one.
  auto lower = ParseJsonInput("[[[1]]]", 2);
  EXPECT_FALSE(lower.ok()) << "the caller may set a lower limit";
}
