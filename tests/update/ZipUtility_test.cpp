#include "update/ZipUtility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "update/TestZip.h"

using namespace sprout;
using testing_support::WriteZip;
namespace fs = std::filesystem;

namespace {

void writeFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class ZipUtilityTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  std::string store = dir.path("store");
  std::string package = dir.path("pkg.zip");
  void SetUp() override { fs::create_directories(store); }
};

TEST_F(ZipUtilityTest, WritesFoldersAndFilesReplacingExistingOnes) {
  std::string big(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 % 251);
  WriteZip(package, {{"mainapp/", ""},
                     {"mainapp/empty/", ""},
                     {"mainapp/comm.abx", "bundle"},
                     {"mainappraw/deep/er/big.bin", big},
                     {"lua/lua.abx", ""}});
  writeFile(store + "/mainapp/comm.abx", "an older and longer bundle");
  writeFile(store + "/mainapp/kept.abx", "not in the package");

  engine::LogCapture logs;
  EXPECT_TRUE(ZipUtility::UnzipFile(package, store));
  EXPECT_EQ(logs.count("[ZipUtility.UnzipFile]"), 0);
  EXPECT_TRUE(fs::is_directory(store + "/mainapp/empty"));
  EXPECT_EQ(testing_support::ReadFile(store + "/mainapp/comm.abx"), "bundle");
  EXPECT_EQ(testing_support::ReadFile(store + "/mainapp/kept.abx"), "not in the package");
  EXPECT_EQ(testing_support::ReadFile(store + "/mainappraw/deep/er/big.bin"), big);
  EXPECT_TRUE(fs::exists(store + "/lua/lua.abx"));
  EXPECT_EQ(fs::file_size(store + "/lua/lua.abx"), 0u);
}

TEST_F(ZipUtilityTest, ReplacesALinkInsteadOfWritingThroughIt) {
  std::string outside = dir.path("outside.txt");
  writeFile(outside, "precious");
  fs::create_directories(store + "/mainapp");
  fs::create_symlink(outside, store + "/mainapp/comm.abx");
  WriteZip(package, {{"mainapp/comm.abx", "bundle"}});
  EXPECT_TRUE(ZipUtility::UnzipFile(package, store));
  EXPECT_EQ(testing_support::ReadFile(outside), "precious");
  EXPECT_FALSE(fs::is_symlink(store + "/mainapp/comm.abx"));
  EXPECT_EQ(testing_support::ReadFile(store + "/mainapp/comm.abx"), "bundle");
}

TEST_F(ZipUtilityTest, MissingEmptyAndBrokenArchivesFailWithTheirLogLines) {
  engine::LogCapture logs;
  EXPECT_FALSE(ZipUtility::UnzipFile(dir.path("none.zip"), store));
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Warning,
                              "[ZipUtility.UnzipFile]: file not Exist:" + dir.path("none.zip")));

  writeFile(dir.path("empty.zip"), "");
  EXPECT_FALSE(ZipUtility::UnzipFile(dir.path("empty.zip"), store));
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Warning,
                              "[ZipUtility.UnzipFile]: file length <= 0:" + dir.path("empty.zip")));

  writeFile(dir.path("junk.zip"), "this is not an archive");
  EXPECT_FALSE(ZipUtility::UnzipFile(dir.path("junk.zip"), store));
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "[ZipUtility.UnzipFile]: cannot open"));
}

TEST_F(ZipUtilityTest, TruncatedArchiveFailsWithoutThrowing) {
  std::string data(200000, 'x');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7919) % 256);
  WriteZip(package, {{"a.bin", data}}, ZIP_CM_STORE);
  std::string bytes = testing_support::ReadFile(package);
  // Keep the central directory, damage the stored data so the CRC check fails.
  bytes[100] ^= 0x55;
  writeFile(package, bytes);
  engine::LogCapture logs;
  EXPECT_FALSE(ZipUtility::UnzipFile(package, store));
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "[ZipUtility.UnzipFile]: "));
}

TEST_F(ZipUtilityTest, EntriesReachingOutsideTheTargetAreRefusedBeforeAnyWrite) {
  struct Case {
    const char* name;
    const char* entry;
  } cases[] = {
      {"parent", "../escaped.txt"},
      {"nested parent", "mainapp/../../escaped.txt"},
      {"absolute", "/tmp/sprout-escaped.txt"},
      {"drive letter", "C:/escaped.txt"},
      {"backslash parent", "..\\escaped.txt"},
      {"backslash inside", "mainapp\\..\\..\\escaped.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(store);
    fs::create_directories(store);
    // A harmless entry comes first: it must not be written either.
    WriteZip(package, {{"mainapp/first.abx", "first"}, {c.entry, "escaped"}});
    engine::LogCapture logs;
    EXPECT_FALSE(ZipUtility::UnzipFile(package, store));
    EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error,
                                "[ZipUtility.UnzipFile]: entry outside the target folder refused"));
    EXPECT_TRUE(logs.contains(c.entry));
    EXPECT_FALSE(fs::exists(store + "/mainapp/first.abx"));
    EXPECT_FALSE(fs::exists(dir.path("escaped.txt")));
    EXPECT_FALSE(fs::exists("/tmp/sprout-escaped.txt"));
  }
}

TEST_F(ZipUtilityTest, ReportsProgressPerEntry) {
  WriteZip(package, {{"a/", ""}, {"a/b.txt", "b"}, {"c.txt", "c"}});
  std::vector<long long> done;
  EXPECT_TRUE(ZipUtility::UnzipFile(package, store, "", [&](long long d, long long total) {
    EXPECT_EQ(total, 3);
    done.push_back(d);
  }));
  EXPECT_EQ(done, (std::vector<long long>{1, 2, 3}));
}

}  // namespace
