// Whole-file and package downloads with the zip meta check, and unpacking on a worker.
#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "update/AppUpdateAndDownloader.h"
#include "update/ListingSignature.h"
#include "update/UpdaterFixture.h"
#include "update/ZipMeta.h"

using namespace sprout;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

class PackageTest : public UpdaterTest {
 protected:
  // An update of "puzzle" that finds nothing picks the server and version 1 for the tasks below.
  PackageTest() {
    // The server check asks for this file. It has the name of the zip meta of puzzle.zip, so a
    // test that downloads that package replaces the text with a real meta.
    server.AddFile("ios/test/1/puzzle.zip.txt", "probe");
    const std::string listing = "a.txt|" + Md5("a") + "\n";
    server.AddFile("ios/test/1/puzzle.txt", listing);
    WriteText(store("a.txt"), "a");
    WriteText(store("puzzle.txt"), listing);
    // Version 1 is the reason why the files in the tests below are served from ios/test/1/, and
    // the name puzzle is what their failure callbacks report.
    updater().UpdateGame("puzzle", 1);
    // The checks are EXPECT because gtest's ASSERT macros return from the function, which a
    // constructor does not allow.
    EXPECT_TRUE(runUntilCalls(1));
    EXPECT_EQ(calls, (std::vector<std::string>{"noupdate"}));
    calls.clear();
  }
  // Runs one of the component's tasks to its end.
  void run(engine::FrameTaskBase task) {
    engine::TaskHandle h = updater().StartTask(std::move(task));
    // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
    ASSERT_TRUE(runUntil([&] { return h.done(); }));
  }
  // Goes through a file on disk because the tests need the finished archive as bytes, to serve it
  // and to compute its MD5 and size.
  std::string zipBytes(const std::vector<ZipEntry>& entries) {
    WriteZip(dir.path("made.zip"), entries);
    return ReadText(dir.path("made.zip"));
  }
  // Awaits the unpacking the way the installer does, keeping what it returned.
  engine::FrameTask<> unzip(std::string zip, engine::Status* result) {
    *result = co_await updater().UnZip(std::move(zip), storeDir());
  }
  // Kept apart from calls: _DownLoad() reports through the two callbacks passed to it, while
  // DownloadZip() reports a failure through the updater's own.
  std::vector<std::string> outcome;
  std::function<void()> completed() {
    return [this] { outcome.push_back("complete"); };
  }
  std::function<void()> failed() {
    return [this] { outcome.push_back("fail"); };
  }
};

TEST_F(PackageTest, PackageMatchingTheMetaIsNotDownloadedAgain) {
  const std::string zip = zipBytes({{"puzzle/a.abx", "a"}});
  server.AddFile("ios/test/1/puzzle.zip", zip);
  server.AddFile("ios/test/1/puzzle.zip.txt", ZipMeta{Md5(zip), zip.size()}.ToText());
  // The store already holds the same bytes, so MD5 and size both agree with the meta and the
  // package itself need not be requested. One progress value is still reported for the step.
  WriteText(store("puzzle.zip"), zip);
  engine::LogCapture logs;
  run(updater().DownloadZip("puzzle.zip", "puzzle.zip", 2, 3, true));
  EXPECT_EQ(server.requestCount("ios/test/1/puzzle.zip"), 0);
  EXPECT_TRUE(logs.contains("Download...和本地相同:" + store("puzzle.zip")));
  EXPECT_EQ(progress, (std::vector<float>{0.5f}));
}

TEST_F(PackageTest, ProgressIsMappedIntoTheStepsWindow) {
  const std::string zip = zipBytes({{"big.bin", std::string(3 << 20, 'z')}});
  server.AddFile("ios/test/1/p.zip", zip);
  server.AddFile("ios/test/1/p.zip.txt", ZipMeta{Md5(zip), zip.size()}.ToText());
  run(updater().DownloadZip("p.zip", "p.zip", 2, 2, true));
  ASSERT_FALSE(progress.empty());
  // The download's own 0 to 1 is squeezed into the range from 0.5 to 0.9 for these step arguments.
  // The small tolerance at the top allows for float rounding.
  for (float p : progress) {
    EXPECT_GE(p, 0.5f);
    EXPECT_LE(p, 0.9f + 1e-6f);
  }
  EXPECT_FLOAT_EQ(progress.back(), 0.9f);
  EXPECT_EQ(ReadText(store("p.zip")), zip);
  EXPECT_EQ(updater().totalSize(), static_cast<std::int64_t>(zip.size()));
}

TEST_F(PackageTest, MetaWithOneFieldIsIgnoredAndTheDownloadHasNoExpectedSize) {
  server.AddFile("ios/test/1/p.zip", "package bytes");
  // A meta is an MD5 and a size separated by a bar. With the MD5 alone it is not used, so the
  // total size stays 0 and the download still completes.
  server.AddFile("ios/test/1/p.zip.txt", Md5("package bytes"));
  run(updater()._DownLoad("p.zip", "p.zip", nullptr, completed(), failed(), true, false));
  EXPECT_EQ(outcome, (std::vector<std::string>{"complete"}));
  EXPECT_EQ(updater().totalSize(), 0);
  EXPECT_EQ(ReadText(store("p.zip")), "package bytes");
}

TEST_F(PackageTest, PackageNotMatchingItsMetaIsDeletedAndFails) {
  server.AddFile("ios/test/1/p.zip", "corrupted in transit");
  // The served text is also exactly 20 bytes long, so the size agrees and only the MD5 can reveal
  // the wrong content.
  server.AddFile("ios/test/1/p.zip.txt", Md5("the real package") + "|20");
  engine::LogCapture logs;
  run(updater().DownloadZip("p.zip", "p.zip", 1, 3, true));
  EXPECT_EQ(calls, (std::vector<std::string>{"fail:puzzle"}));
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "does not match its zip meta"));
  EXPECT_FALSE(fs::exists(store("p.zip")));
  EXPECT_FLOAT_EQ(progress.back(), 0.1f);
}

TEST_F(PackageTest, AutoMoveWithZipLeavesThePendingCopyAndPlainFilesAreMoved) {
  server.AddFile("ios/test/1/p.zip", "package");
  server.AddFile("ios/test/1/tmp/x.bin", "plain");
  // The last argument asks for the move into place and the one before it marks a package. For a
  // package the move is left to the caller, so the bytes stay under the name ending in an
  // underscore.
  run(updater()._DownLoad("p.zip", "p.zip", nullptr, completed(), failed(), true, true));
  EXPECT_EQ(ReadText(store("p.zip_")), "package");
  EXPECT_FALSE(fs::exists(store("p.zip")));
  // A relative local path lands under the store.
  run(updater()._DownLoad("tmp/x.bin", "tmp/x.bin", nullptr, completed(), failed(), false, true));
  EXPECT_EQ(ReadText(store("tmp/x.bin")), "plain");
  EXPECT_FALSE(fs::exists(store("tmp/x.bin_")));
  EXPECT_EQ(outcome, (std::vector<std::string>{"complete", "complete"}));
}

TEST_F(PackageTest, FailedDownloadDeletesThePartialFile) {
  server.AddFile("ios/test/1/p.zip", std::string(100000, 'p'));
  server.SetFault("ios/test/1/p.zip", {.truncateAfter = 5000});
  // The older copy does not survive either: after a failed download no file is left under that
  // name, old or partial.
  WriteText(store("p.zip"), "an older copy");
  run(updater()._DownLoad("p.zip", "p.zip", nullptr, completed(), failed(), true, false));
  EXPECT_EQ(outcome, (std::vector<std::string>{"fail"}));
  EXPECT_FALSE(fs::exists(store("p.zip")));
}

TEST_F(PackageTest, UnzipRunsOnAWorkerWhileFramesGoOnAndDeletesABrokenPackage) {
  std::vector<ZipEntry> entries;
  // Two hundred files of 20000 bytes make about 4 MB of work, enough for frames to pass meanwhile.
  // File 27 is filled with the letter at 27 % 26 = 1, the 'b' expected below.
  for (int i = 0; i < 200; ++i)
    entries.push_back({"pkg/f" + std::to_string(i), std::string(20000, char('a' + i % 26))});
  WriteZip(store("pkg.zip"), entries);
  const auto before = engine().time().frameCount;
  // Starts as a failure, so an ok status afterwards proves that the task ran and wrote its result.
  engine::Status unpacked = engine::Fail("not run");
  run(unzip(store("pkg.zip"), &unpacked));
  EXPECT_TRUE(unpacked.ok());
  EXPECT_GT(engine().time().frameCount, before);
  EXPECT_EQ(ReadText(store("pkg/f27")), std::string(20000, 'b'));
  EXPECT_TRUE(fs::exists(store("pkg.zip")));  // the caller deletes a package that unpacked

  WriteText(store("broken.zip"), "not a zip");
  run(unzip(store("broken.zip"), &unpacked));
  ASSERT_FALSE(unpacked.ok());
  EXPECT_NE(unpacked.error().find("broken.zip"), std::string::npos);
  EXPECT_FALSE(fs::exists(store("broken.zip")));
}

// A build with a listing key trusts a package only through a zip meta signed for its place.
TEST_F(PackageTest, SignedBuildDownloadsOnlyPackagesWhoseMetaVerifies) {
  const std::string privateFile = dir.path("k.key.pem"), publicFile = dir.path("k.pub.pem");
  ASSERT_TRUE(ListingSignature::GenerateKeyPair(privateFile, publicFile));
  const std::string privatePem = engine::ReadFileBytes(privateFile).value();
  const std::string zip = zipBytes({{"puzzle/a.abx", "a"}});
  const std::string meta = ZipMeta{Md5(zip), zip.size()}.ToText();
  // The signature covers the server path as well as the text. That is why the same meta signed for
  // q.zip.txt is refused when it is served for p.zip.
  auto sign = [&](const std::string& path, const std::string& text) {
    auto signature = ListingSignature::Sign(privatePem, path, text);
    EXPECT_TRUE(signature.ok());
    return signature ? *signature : std::string();
  };
  struct Case {
    const char* name;
    bool hasMeta;
    std::string signature;  // empty: none on the server
    bool downloads;
  } cases[] = {
      {"signed meta", true, sign("ios/test/1/p.zip.txt", meta), true},
      {"unsigned meta", true, "", false},
      {"meta signed for another package", true, sign("ios/test/1/q.zip.txt", meta), false},
      {"no meta at all", false, "", false},
  };
  // The trusted key is static state that later tests share. The destructor sets it again even when
  // an ASSERT leaves the test early.
  struct KeyForThisTest {
    explicit KeyForThisTest(std::string pem) { ListingSignature::SetTrustedKey(std::move(pem)); }
    ~KeyForThisTest() { ListingSignature::SetTrustedKey(""); }
  } key(engine::ReadFileBytes(publicFile).value());
  server.AddFile("ios/test/1/p.zip", zip);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(fs::path(server.folder()) / "ios/test/1/p.zip.txt");
    // Each case must start without the files of the one before. The meta text is the same
    // throughout, so a signature left by the first case would make the unsigned one verify.
    fs::remove(fs::path(server.folder()) / "ios/test/1/p.zip.txt.sig");
    fs::remove(store("p.zip"));
    if (c.hasMeta) server.AddFile("ios/test/1/p.zip.txt", meta);
    if (!c.signature.empty()) server.AddFile("ios/test/1/p.zip.txt.sig", c.signature);
    calls.clear();
    // The server's counter runs on over all cases, so only the difference belongs to this one.
    const int before = server.requestCount("ios/test/1/p.zip");
    run(updater().DownloadZip("p.zip", "p.zip", 1, 3, true));
    EXPECT_EQ(fs::exists(store("p.zip")), c.downloads);
    EXPECT_EQ(server.requestCount("ios/test/1/p.zip") - before, c.downloads ? 1 : 0);
    // DownloadZip() calls back only on failure; a success leaves calls empty.
    EXPECT_EQ(calls, c.downloads ? std::vector<std::string>{} : std::vector<std::string>{"fail:puzzle"});
  }
}

}  // namespace
