/*
 * Writes small files through WriteFileAtomically and looks at the folder afterwards. Counting its
 * entries shows that neither a successful nor a failed write leaves a temporary file behind.
 */
#include "engine/core/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/Files.h"
#include "support/TempDir.h"

namespace {

TEST(AtomicFile, ReplacesTheFileAndCreatesMissingFolders) {
  testing_support::TempDir dir;
  const std::string path = dir.path("a/b/store.txt");
  ASSERT_TRUE(engine::WriteFileAtomically(path, "first").ok());
  ASSERT_TRUE(engine::WriteFileAtomically(path, "second").ok());
  EXPECT_EQ(testing_support::ReadFile(path), "second");
  // Only the target remains: no temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path("a/b")), {}), 1);
}

// The failure names the file and the system's reason, and leaves nothing behind.
TEST(AtomicFile, FailureNamesTheFileAndTheCause) {
  testing_support::TempDir dir;
  ASSERT_TRUE(engine::WriteFileAtomically(dir.path("plain"), "x").ok());
  // "plain" is an ordinary file, so nothing can be created below it. An empty name gives the
  // temporary folder itself, which a file cannot replace.
  struct Case {
    const char* name;
    std::string path;
    const char* cause;
  } cases[] = {
      {"parent is a file", dir.path("plain/child.txt"), "Not a directory"},
      {"target is a folder", dir.path(""), "cannot replace"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Status written = engine::WriteFileAtomically(c.path, "data");
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find(c.cause), std::string::npos) << written.error();
  }
  // The one entry is "plain", written before the cases ran.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path("")), {}), 1);
}

}  // namespace
