/*
 * Checks how ZipUtility::UnzipFile unpacks an archive into a store folder and what it leaves
 * behind when it refuses one. Each test builds real archives with WriteZip, some of them damaged
 * afterwards byte by byte, and then compares the result, the log lines and the files in the store.
 * Refusals based on names or declared sizes must come before the first write, whereas an entry
 * that turns out larger than declared is noticed while unpacking and must be undone. The log text
 * matters as much as the return value, because it shows which check refused the package.
 */
#include "update/ZipUtility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/ZipFiles.h"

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
  // `dir` has to stay the first member, since the initialisers of store and package call it.
  testing_support::TempDir dir;
  std::string store = dir.path("store");
  std::string package = dir.path("pkg.zip");
  void SetUp() override { fs::create_directories(store); }
};

TEST_F(ZipUtilityTest, WritesFoldersAndFilesReplacingExistingOnes) {
  // The odd 17 bytes make the last block a partial one for any power-of-two buffer. The pattern
  // repeats every 251 bytes, which does not line up with such blocks, so a lost or swapped block
  // changes the content.
  std::string big(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 % 251);
  // mainapp/empty/ has an entry of its own, while mainappraw/deep/er has none and must be created
  // for its file. lua.abx covers a file without any content.
  WriteZip(package, {{"mainapp/", ""},
                     {"mainapp/empty/", ""},
                     {"mainapp/comm.abx", "bundle"},
                     {"mainappraw/deep/er/big.bin", big},
                     {"lua/lua.abx", ""}});
  // The old text has 26 characters and the new one 6, so a file that is overwritten without being
  // cut would keep an old tail.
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
  // Opening the path for writing would follow the link and change the file outside the store. The
  // link itself has to be removed first.
  fs::create_symlink(outside, store + "/mainapp/comm.abx");
  WriteZip(package, {{"mainapp/comm.abx", "bundle"}});
  EXPECT_TRUE(ZipUtility::UnzipFile(package, store));
  EXPECT_EQ(testing_support::ReadFile(outside), "precious");
  EXPECT_FALSE(fs::is_symlink(store + "/mainapp/comm.abx"));
  EXPECT_EQ(testing_support::ReadFile(store + "/mainapp/comm.abx"), "bundle");
}

TEST_F(ZipUtilityTest, MissingEmptyAndBrokenArchivesFailWithTheirLogLines) {
  // One capture serves all three archives; each expected line either names its own file or has its
  // own wording, so the checks do not mix.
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
  // The content is stored uncompressed, so a byte of the archive is a byte of the file. The local
  // header takes 30 bytes and the name 5, so byte 100 lies in the data.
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
  // The nested forms go down one folder and up two, which ends one above the store. The backslash
  // forms must be refused even where a backslash is an ordinary character in file names.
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
    // A fresh store for each case, so a file found in it can only come from the current archive.
    fs::remove_all(store);
    fs::create_directories(store);
    // A harmless entry comes first: it must not be written either.
    WriteZip(package, {{"mainapp/first.abx", "first"}, {c.entry, "escaped"}});
    engine::LogCapture logs;
    EXPECT_FALSE(ZipUtility::UnzipFile(package, store));
    EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error,
                                "[ZipUtility.UnzipFile]: entry outside the target folder refused"));
    // The log must quote the entry as the archive spells it, before any normalising.
    EXPECT_TRUE(logs.contains(c.entry));
    EXPECT_FALSE(fs::exists(store + "/mainapp/first.abx"));
    EXPECT_FALSE(fs::exists(dir.path("escaped.txt")));
    EXPECT_FALSE(fs::exists("/tmp/sprout-escaped.txt"));
  }
}

TEST_F(ZipUtilityTest, ReportsProgressPerEntry) {
  // The folder entry counts like a file, so the total is 3 and the callback must report 1, 2 and
  // 3.
  WriteZip(package, {{"a/", ""}, {"a/b.txt", "b"}, {"c.txt", "c"}});
  std::vector<long long> done;
  EXPECT_TRUE(ZipUtility::UnzipFile(package, store, "", [&](long long d, long long total) {
    EXPECT_EQ(total, 3);
    done.push_back(d);
  }));
  EXPECT_EQ(done, (std::vector<long long>{1, 2, 3}));
}

// Rewrites the uncompressed size that the local and central headers of `entry` declare, as a
// hostile server would, leaving the data as it is.
void declareSize(std::string& zip, const std::string& entry, std::uint32_t size) {
  // ZIP stores numbers with the lowest byte first: 1000 is 0x3e8 and is written as e8 03 00 00.
  auto le32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
  };
  // The casts to unsigned char keep a byte above 127 from being sign-extended and spoiling the
  // length.
  auto le16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(zip[at]) |
                                    static_cast<unsigned char>(zip[at + 1]) << 8);
  };
  int patched = 0;
  // Searches every offset instead of following the archive's structure. 46 is the length of a
  // central header without its name, so the fields read below stay inside the string.
  for (std::size_t at = 0; at + 46 < zip.size(); ++at) {
    // In a local header the size is at 22, the name length at 26 and the name at 30; in a central
    // one they are at 24, 28 and 46. Comparing the length as well excludes entries whose names
    // only begin with `entry`.
    if (zip.compare(at, 4, std::string("PK\3\4", 4)) == 0 && zip.compare(at + 30, entry.size(), entry) == 0 &&
        le16(at + 26) == entry.size()) {
      le32(at + 22, size);
      ++patched;
    } else if (zip.compare(at, 4, std::string("PK\1\2", 4)) == 0 &&
               zip.compare(at + 46, entry.size(), entry) == 0 && le16(at + 28) == entry.size()) {
      le32(at + 24, size);
      ++patched;
    }
  }
  // An entry has one header of each kind. Any other count means that a header was missed or that
  // the data happened to match.
  ASSERT_EQ(patched, 2) << "both headers of " << entry;
}

// Bytes that deflate can hardly shrink, so the size limits are tested without meeting the ratio
// limit. The fixed start value gives the same data in every run; it must not be zero, because
// shifts and XORs would keep it zero.
std::string noise(std::size_t size) {
  std::string data(size, '\0');
  std::uint32_t x = 2463534242u;
  for (char& c : data) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x);
  }
  return data;
}

// Small archives stand in for huge ones: the limits shrink with them.
TEST_F(ZipUtilityTest, PackagesOverTheLimitsAreRefusedBeforeAnyWrite) {
  constexpr std::uint64_t kMiB = 1 << 20;
  struct Case {
    const char* name;
    std::vector<testing_support::ZipEntry> entries;
    ZipUtility::Limits limits;
    const char* logged;
  };
  // The base for the other limits: 1 MiB an entry, 2 MiB in all and plenty of free space. Each
  // copy changes only what its case needs, so the intended check is the one that refuses.
  ZipUtility::Limits small;
  small.maxEntryBytes = kMiB;
  small.maxTotalBytes = 2 * kMiB;
  small.reserveBytes = 0;
  small.freeBytes = [](const std::string&) { return 100 * kMiB; };
  ZipUtility::Limits diskAlmostFull = small;
  diskAlmostFull.freeBytes = [](const std::string&) { return kMiB / 2; };
  ZipUtility::Limits reserveTaken = small;
  // Leaves 1000 bytes of the 100 MiB for unpacking, too little for the 2000-byte entry although
  // the disk has room for it.
  reserveTaken.reserveBytes = 100 * kMiB - 1000;
  // 4 MiB of zeros stay within these 8 MiB limits, which leaves the compression ratio as the only
  // reason to refuse them.
  ZipUtility::Limits roomy = small;
  roomy.maxEntryBytes = 8 * kMiB;
  roomy.maxTotalBytes = 8 * kMiB;
  // In the total case no entry exceeds 1 MiB alone, but two of 1 MiB already fill the 2 MiB, so
  // the small ones go over it.
  Case cases[] = {
      {"entry over the entry limit",
       {{"mainapp/huge.bin", noise(kMiB + 1)}},
       small,
       "more than the limit of 1048576"},
      {"entries over the total limit",
       {{"mainapp/a.bin", noise(kMiB)}, {"mainapp/b.bin", noise(kMiB)}, {"mainapp/c.bin", noise(1)}},
       small,
       "in all"},
      {"compression ratio over the limit",
       {{"mainapp/zeros.bin", std::string(4 * kMiB, '\0')}},
       roomy,
       "times"},
      {"more than the disk has free", {{"mainapp/a.bin", noise(kMiB)}}, diskAlmostFull, "free"},
      {"eating into the reserve", {{"mainapp/a.bin", noise(2000)}}, reserveTaken, "spare"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(store);
    fs::create_directories(store);
    // A harmless entry comes first. If the limits were checked entry by entry while unpacking, it
    // would be in the store when the refusal came.
    std::vector<testing_support::ZipEntry> entries{{"lua/first.abx", "first"}};
    entries.insert(entries.end(), c.entries.begin(), c.entries.end());
    WriteZip(package, entries);
    engine::LogCapture logs;
    EXPECT_FALSE(ZipUtility::UnzipFile(package, store, "", nullptr, c.limits));
    EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "[ZipUtility.UnzipFile]: "));
    EXPECT_TRUE(logs.contains(c.logged));
    EXPECT_TRUE(fs::is_empty(store));
  }
}

TEST_F(ZipUtilityTest, SmallRunsOfZerosAndPackagesWithinTheLimitsUnpack) {
  ZipUtility::Limits limits;
  limits.maxEntryBytes = 1 << 20;
  limits.freeBytes = [](const std::string&) { return std::uint64_t{1} << 30; };
  // Highly compressible but below the size at which the ratio is judged.
  WriteZip(package, {{"mainapp/zeros.bin", std::string(limits.ratioFloorBytes, '\0')}});
  EXPECT_TRUE(ZipUtility::UnzipFile(package, store, "", nullptr, limits));
  EXPECT_EQ(fs::file_size(store + "/mainapp/zeros.bin"), limits.ratioFloorBytes);
}

TEST_F(ZipUtilityTest, EntryHoldingMoreThanItDeclaresStopsAndTakesBackWhatWasWritten) {
  writeFile(store + "/mainapp/kept.abx", "not in the package");
  // Compressed and stored data are both tried, since the excess has to be noticed whether or not
  // the entry is inflated.
  for (std::int32_t method : {ZIP_CM_DEFLATE, ZIP_CM_STORE}) {
    SCOPED_TRACE(method);
    WriteZip(package, {{"lua/first.abx", "first"}, {"mainappraw/new/liar.bin", std::string(3 << 20, 'x')}},
             method);
    std::string bytes = testing_support::ReadFile(package);
    // Both headers now claim 1000 bytes for 3 MiB of content. The checks made before writing see
    // only the small number, so the excess can show only while the data is read.
    declareSize(bytes, "mainappraw/new/liar.bin", 1000);
    writeFile(package, bytes);
    engine::LogCapture logs;
    EXPECT_FALSE(ZipUtility::UnzipFile(package, store));
    EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "[ZipUtility.UnzipFile]: "));
    EXPECT_FALSE(fs::exists(store + "/lua/first.abx"));
    // The folders created for this package must go as well, not just the files. mainapp was there
    // before and has to keep its content.
    EXPECT_FALSE(fs::exists(store + "/lua"));
    EXPECT_FALSE(fs::exists(store + "/mainappraw"));
    EXPECT_EQ(testing_support::ReadFile(store + "/mainapp/kept.abx"), "not in the package");
  }
}

}  // namespace
