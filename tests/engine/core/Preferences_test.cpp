/*
 * Saves preferences to a file and reads them back through a fresh object, then checks that a
 * corrupt file and a failed save do no lasting harm.
 */
#include "engine/core/Preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

using engine::Preferences;

TEST(Preferences, SavedValuesComeBackWithTheirTypes) {
  testing_support::TempDir dir;
  std::string file = dir.path("prefs.json");
  {
    Preferences p;
    p.Open(file);
    p.SetInt("MiniVersion", 12);
    p.SetFloat("volume", 0.25f);
    p.SetString("lang", "zh");
    ASSERT_TRUE(p.Save());
  }
  // A second object, so the values must come from the file and not from memory.
  Preferences p;
  p.Open(file);
  EXPECT_EQ(p.GetInt("MiniVersion"), 12);
  EXPECT_FLOAT_EQ(p.GetFloat("volume"), 0.25f);
  EXPECT_EQ(p.GetString("lang"), "zh");
  EXPECT_EQ(p.GetInt("lang", -1), -1) << "a key of another type reads as the fallback";
  EXPECT_EQ(p.GetInt("missing", 5), 5);
  p.DeleteKey("lang");
  EXPECT_FALSE(p.HasKey("lang"));
}

TEST(Preferences, CorruptFileStartsEmptyAndFailedSaveKeepsTheOldFile) {
  testing_support::TempDir dir;
  std::string file = dir.path("prefs.json");
  std::ofstream(file) << "{not json";
  Preferences p;
  p.Open(file);
  EXPECT_FALSE(p.HasKey("x"));
  p.SetInt("x", 1);
  ASSERT_TRUE(p.Save());

  // A save into a folder that cannot be written fails and leaves the saved file as it was.
  Preferences q;
  q.Open(dir.path("missing/deeper/prefs.json"));
  // Without write permission on the root, the missing folders cannot be created, so the save has
  // to fail.
  std::filesystem::permissions(dir.root(),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  q.SetInt("y", 2);
  bool saved = q.Save();
  // Restored before the checks, so the temporary folder can be removed again.
  std::filesystem::permissions(dir.root(), std::filesystem::perms::owner_all);
  // Root is not held back by permission bits, so its save may succeed.
  if (geteuid() != 0) {
    EXPECT_FALSE(saved);
  }
  Preferences r;
  r.Open(file);
  EXPECT_EQ(r.GetInt("x"), 1);
}
