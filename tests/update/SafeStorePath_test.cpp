/*
 * Runs a table of paths through SafeStorePath::Check and compares the verdict, expecting a reason
 * with each refusal.
 */
#include "update/SafeStorePath.h"

#include <gtest/gtest.h>

using namespace sprout;

TEST(SafeStorePath, AcceptsStoreRelativePathsOnly) {
  // Two dots count only as a whole path part: "a..b/c" passes, "a/.." fails. The explicit length 3
  // keeps the NUL inside the string.
  struct Case {
    std::string path;
    bool ok;
  } cases[] = {
      {"mainapp/comm.abx", true},
      {"a..b/c", true},
      {"./lua/lua.abx", true},
      {"dir/", true},
      {"", false},
      {"..", false},
      {"a/../b", false},
      {"a/..", false},
      {"/etc/passwd", false},
      {"C:/x", false},
      {"c:x", false},
      {"a\\b", false},
      {"..\\x", false},
      {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto checked = SafeStorePath::Check(c.path);
    EXPECT_EQ(checked.ok(), c.ok);
    if (!checked) {
      EXPECT_FALSE(checked.error().empty());
    }
  }
}
