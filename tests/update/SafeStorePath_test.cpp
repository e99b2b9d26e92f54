#include "update/SafeStorePath.h"

#include <gtest/gtest.h>

using namespace sprout;

TEST(SafeStorePath, AcceptsStoreRelativePathsOnly) {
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
    std::string reason;
    EXPECT_EQ(SafeStorePath::Check(c.path, &reason), c.ok);
    EXPECT_EQ(reason.empty(), c.ok);
  }
}
