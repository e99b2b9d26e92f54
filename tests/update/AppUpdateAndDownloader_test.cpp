/*
 * Checks the updater's UpdateGame() path from the choice of a server to the files in the store. A
 * test publishes a version folder on the fixture's server, puts installed content into the store,
 * starts an update and waits for a number of callbacks. It then compares the callbacks, outcome,
 * requests and stored bytes. The updater probes the server first, then reads its listing, fetches
 * the files that differ as pending copies and moves them into place together with the new listing.
 * A failure on the way must leave the old files and the old listing as they were.
 */
#include "update/AppUpdateAndDownloader.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "update/ContentStore.h"
#include "update/FileListing.h"
#include "update/UpdateTransaction.h"
#include "update/UpdaterFixture.h"

using namespace sprout;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

// Continues the search behind the inserted text. When "\n" becomes "\r\n", the new line feed is
// therefore not found again and the loop ends. The text to replace must not be empty, since an
// empty one matches at each position.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

class UpdateGameTest : public UpdaterTest {
 protected:
  // The server's version folder of `app`: its files, its listing and the probe file.
  std::string publish(const std::string& app, int version, const Files& files,
                      const std::string& eol = "\n") {
    // All server paths follow this pattern, so version 4 of a file a.txt is served as
    // ios/test/4/a.txt.
    const std::string root = "ios/test/" + std::to_string(version) + "/";
    FileListing built;
    for (const auto& [path, content] : files) {
      server.AddFile(root + path, content);
      built.Add(path, Md5(content));
    }
    std::string listing = built.ToText();
    // Only the listing's line ends change. The digests are taken from the file contents and stay
    // valid.
    if (eol != "\n") listing = ReplaceAll(listing, "\n", eol);
    server.AddFile(root + ContentStore::ListingName(app), listing);
    // Without this file the server fails its check and the update ends before it asks for the
    // listing. The text is not a usable zip meta, so a package download gets no expected MD5 from
    // it.
    server.AddFile(root + ContentStore::ZipMetaName(ContentStore::PackageName(app)), "probe");
    return listing;
  }
  // Puts files and a matching listing straight into the store, without the updater, as the state
  // before an update. Files of an earlier call that are not named again stay where they are.
  void install(const std::string& app, const Files& files) {
    FileListing listing;
    for (const auto& [path, content] : files) {
      WriteText(store(path), content);
      listing.Add(path, Md5(content));
    }
    ASSERT_TRUE(listing.WriteFile(store(ContentStore::ListingName(app))));
  }
  // A server listing naming only a file the store holds already, so an update finds nothing new;
  // returns the listing's text.
  std::string publishInstalled(const std::string& app, int version) {
    const Files files = {{"a.txt", "a"}};
    install(app, files);
    return publish(app, version, files);
  }
  void expectInstalled(const Files& files) {
    for (const auto& [path, content] : files) {
      SCOPED_TRACE(path);
      EXPECT_EQ(ReadText(store(path)), content);
      // A pending copy has the file's name with an underscore added. One that is left behind means
      // the move into place did not finish.
      EXPECT_FALSE(fs::exists(ContentStore::PendingCopyPath(store(path))));
    }
  }
  // The last parameter is the number of callbacks to wait for and hides the fixture's list of the
  // same name. A failure after a server was chosen gives two, the failure and then a completion,
  // so such tests pass 2.
  bool update(const std::string& app = "mainapp", int version = -1, std::size_t calls = 1) {
    updater().UpdateGame(app, version);
    return runUntilCalls(calls);
  }
};

TEST_F(UpdateGameTest, IdenticalListingReportsOnlyNoUpdate) {
  EXPECT_TRUE(AppConst::SetConfig(R"({"wrapVersion": 4})"));
  Files files = {{"lua/lua.abx", "lua"}, {"mainapp/comm.abx", "comm"}};
  publish("mainapp", 4, files);
  install("mainapp", files);
  ASSERT_TRUE(update());
  settle();
  EXPECT_EQ(calls, (std::vector<std::string>{"noupdate"}));
  // Equal listings must settle the matter: no listed file is requested, and no update event is
  // raised either.
  EXPECT_EQ(server.requestCount("ios/test/4/lua/lua.abx"), 0);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(toasts, (std::vector<std::string>{"Download From:" + server.url("")}));
}

TEST_F(UpdateGameTest, FetchesWhatDiffersThenASecondCheckFindsNothing) {
  EXPECT_TRUE(AppConst::SetConfig(R"({"wrapVersion": 4})"));
  Files next = {{"a.txt", "new a"}, {"b.txt", "same b"}, {"deep/c.txt", "new c"}, {"unlisted.txt", "same"}};
  const std::string listing = publish("mainapp", 4, next);
  install("mainapp", {{"a.txt", "old a"}, {"b.txt", "same b"}});
  WriteText(store("unlisted.txt"), "same");  // right bytes, but the local listing does not name it

  ASSERT_TRUE(update());
  settle();
  EXPECT_EQ(calls, (std::vector<std::string>{"complete:mainapp"}));
  expectInstalled(next);
  EXPECT_EQ(ReadText(store("mainapp.txt")), listing);
  EXPECT_EQ(server.requestCount("ios/test/4/b.txt"), 0);
  // What counts is the local listing, not the bytes on disk. The file already has the right
  // content, but since no local entry names it, it is fetched once like a new one.
  EXPECT_EQ(server.requestCount("ios/test/4/unlisted.txt"), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"update_start", "update_completed"}));
  EXPECT_EQ(eventParams.at(0),
            (std::map<std::string, std::string>{{"food_id", "mainapp"}, {"download_from", server.url("")}}));
  ASSERT_FALSE(progress.empty());
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);

  calls.clear();
  // Nothing was published in between, so this passes only if the first run stored the server's
  // listing along with the files.
  ASSERT_TRUE(update());
  EXPECT_EQ(calls, (std::vector<std::string>{"noupdate"}));
}

TEST_F(UpdateGameTest, CrLfListingLinesAreTrimmedForPathAndDigest) {
  Files next = {{"a.txt", "A"}, {"b.txt", "B"}};
  const std::string listing = publish("mainapp", 0, next, "\r\n");
  ASSERT_TRUE(update());
  EXPECT_EQ(calls, (std::vector<std::string>{"complete:mainapp"}));
  expectInstalled(next);
  // An untrimmed path would have ended in a carriage return and produced a file of this name.
  EXPECT_FALSE(fs::exists(store("a.txt\r")));
  // The trimming is for reading only; the stored listing keeps the server's bytes, CR LF included.
  EXPECT_EQ(ReadText(store("mainapp.txt")), listing);
  calls.clear();
  ASSERT_TRUE(update());
  EXPECT_EQ(calls, (std::vector<std::string>{"noupdate"}));
}

TEST_F(UpdateGameTest, UpdateModeOffCompletesAtTheEndOfTheFirstFrame) {
  AppConst::UpdateMode = false;
  publish("mainapp", 0, {{"a.txt", "A"}});
  updater().UpdateGame("mainapp", -1);
  step();
  EXPECT_EQ(calls, (std::vector<std::string>{"complete:mainapp"}));
  settle();
  // With the mode off the update completes without touching the network, so not even the server
  // probe may be sent.
  EXPECT_EQ(server.requestCount("ios/test/0/mainapp.zip.txt"), 0);
  EXPECT_EQ(calls.size(), 1u);
}

// The limit is 30 changed files: a sub-app with 30 is still fetched file by file, and with 31 it
// gets its package instead. The main application is fetched file by file even with 31.
TEST_F(UpdateGameTest, SubAppSwitchesToThePackageAboveThirtyChangedFiles) {
  struct Case {
    const char* name;
    std::string app;
    int files;
    std::vector<std::string> calls;
    bool fileByFile;
  } cases[] = {
      {"sub-app, 30 files", "puzzle", 30, {"complete:puzzle"}, true},
      {"sub-app, 31 files", "farm", 31, {"complete:farm"}, false},
      {"main application, 31 files", "mainapp", 31, {"complete:mainapp"}, true},
  };
  EXPECT_TRUE(AppConst::SetConfig(R"({"wrapVersion": 3})"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    Files files;
    for (int i = 0; i < c.files; ++i)
      files[c.app + "/f" + std::to_string(i)] = "content " + std::to_string(i);
    publish(c.app, 3, files);
    std::vector<ZipEntry> entries;
    for (const auto& [path, content] : files) entries.push_back({path, content});
    WriteZip(dir.path("whole.zip"), entries);
    // The package is on the server in each case, so the way taken depends on the number of files
    // and not on what is available.
    server.AddFile("ios/test/3/" + ContentStore::PackageName(c.app), ReadText(dir.path("whole.zip")));
    engine::LogCapture logs;
    ASSERT_TRUE(update(c.app, 3, c.calls.size()));
    settle();
    EXPECT_EQ(calls, c.calls);
    // The file f0 exists in each case and stands for all of them. It is requested once when
    // fetching file by file, and not at all when the package is installed.
    EXPECT_EQ(server.requestCount("ios/test/3/" + c.app + "/f0") == 1, c.fileByFile);
    EXPECT_EQ(logs.contains("installing its package"), !c.fileByFile);
    expectInstalled(files);
    EXPECT_TRUE(AppUpdateAndDownloader::IsAppIsInstalled(c.app));
  }
}

TEST_F(UpdateGameTest, ListingRequestFailureFailsThenCompletes) {
  // Only the probe is served. The server is chosen, and then the request for its listing fails.
  server.AddFile("ios/test/0/mainapp.zip.txt", "probe");
  engine::LogCapture logs;
  ASSERT_TRUE(update("mainapp", -1, 2));
  EXPECT_EQ(calls, (std::vector<std::string>{"fail:mainapp", "complete:mainapp"}));
  // The text is matched up to the query parameter, and its value is left open.
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "AppUpdateAndDownload>> 更新失败:" + server.url("") +
                                                           "ios/test/0/mainapp.txt?ran="));
}

TEST_F(UpdateGameTest, FailedFileLeavesInstalledContentAndListing) {
  Files installed = {{"a.txt", "old a"}, {"b.txt", "old b"}};
  install("mainapp", installed);
  const std::string oldListing = ReadText(store("mainapp.txt"));
  publish("mainapp", 0, {{"a.txt", "new a"}, {"b.txt", "new b"}});
  // Only one of the two files fails. The other can be downloaded, yet it must not be moved into
  // place, because an update goes in as a whole or not at all.
  server.SetFault("ios/test/0/b.txt", {.status = 404});
  ASSERT_TRUE(update("mainapp", -1, 2));
  settle();
  EXPECT_EQ(calls, (std::vector<std::string>{"fail:mainapp", "complete:mainapp"}));
  EXPECT_EQ(events, (std::vector<std::string>{"update_start", "update_fail"}));
  EXPECT_EQ(ReadText(store("a.txt")), "old a");
  EXPECT_EQ(ReadText(store("b.txt")), "old b");
  EXPECT_EQ(ReadText(store("mainapp.txt")), oldListing);
}

TEST_F(UpdateGameTest, DownloadNotMatchingTheListingIsNotMovedIntoPlace) {
  install("mainapp", {{"a.txt", "old a"}, {"b.txt", "old b"}});
  const std::string oldListing = ReadText(store("mainapp.txt"));
  publish("mainapp", 0, {{"a.txt", "new a"}, {"b.txt", "new b"}});
  // Published last, so it replaces the content while the listing keeps the digest of the old one.
  // The download itself succeeds and only the MD5 comparison can stop the file.
  server.AddFile("ios/test/0/b.txt", "tampered b");  // the listing still names "new b"
  engine::LogCapture logs;
  ASSERT_TRUE(update("mainapp", -1, 2));
  EXPECT_EQ(calls, (std::vector<std::string>{"fail:mainapp", "complete:mainapp"}));
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "DownloadSingleFiles>> error:" + store("b.txt_")));
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "MD5 " + Md5("tampered b") + " is not the expected"));
  // A file that failed its digest is never also reported as a success.
  EXPECT_FALSE(logs.contains("DownloadSingleFiles>> success:" + store("b.txt_")));
  EXPECT_EQ(events.back(), "update_fail");
  EXPECT_EQ(ReadText(store("a.txt")), "old a");
  EXPECT_EQ(ReadText(store("b.txt")), "old b");
  EXPECT_FALSE(fs::exists(store("b.txt_")));
  EXPECT_EQ(ReadText(store("mainapp.txt")), oldListing);
}

TEST_F(UpdateGameTest, ListingPathsReachingOutsideTheStoreAreRefused) {
  struct Case {
    const char* path;
    const char* why;
  } cases[] = {
      {"../escaped.txt", "outside the content store refused"},
      {"/tmp/sprout-escaped.txt", "outside the content store refused"},
      {"lua\\..\\..\\escaped.txt", "outside the content store refused"},
      {"C:/x.txt", "outside the content store refused"},
      // A folder of the store: the move would fail half-way through the update.
      {"mainapp", "a folder in the content store refused"},
      {"prefs.json", "the host's own files refused"},
      {"data.db", "the host's own files refused"},
      {"mainapp.txt", "the host's own files refused"},
      {".update-journal", "the host's own files refused"},
  };
  for (const Case& c : cases) {
    const char* path = c.path;
    SCOPED_TRACE(path);
    // Makes the name a folder in the store, which the entry "mainapp" in the table relies on.
    fs::create_directories(store("mainapp"));
    calls.clear();
    install("mainapp", {{"a.txt", "old a"}});
    const std::string oldListing = ReadText(store("mainapp.txt"));
    server.AddFile("ios/test/0/mainapp.zip.txt", "probe");
    // This entry is valid, served and different from the installed file. A request count of 0
    // therefore shows that one bad path refuses the whole listing before the first download.
    server.AddFile("ios/test/0/a.txt", "new a");
    FileListing listing;
    listing.Add("a.txt", Md5("new a"));
    listing.Add(path, Md5("escaped"));
    server.AddFile("ios/test/0/mainapp.txt", listing.ToText());
    engine::LogCapture logs;
    ASSERT_TRUE(update("mainapp", -1, 2));
    settle(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"fail:mainapp", "complete:mainapp"}));
    EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, c.why));
    EXPECT_EQ(server.requestCount("ios/test/0/a.txt"), 0);  // refused before anything is fetched
    EXPECT_EQ(updater().updateOutcome().kind, UpdateOutcome::Kind::Failed);
    EXPECT_EQ(ReadText(store("a.txt")), "old a");
    EXPECT_EQ(ReadText(store("mainapp.txt")), oldListing);
    // The two relative paths would end up in the folder above the store, so that is where the test
    // looks for a stray file.
    EXPECT_FALSE(fs::exists(dir.path("escaped.txt")));
    EXPECT_FALSE(fs::exists("/tmp/sprout-escaped.txt"));
  }
}

TEST_F(UpdateGameTest, LeftoverPendingCopiesAreUsedWhenRightAndReplacedWhenWrong) {
  install("mainapp", {{"a.txt", "old a"}, {"b.txt", "old b"}});
  publish("mainapp", 0, {{"a.txt", "new a"}, {"b.txt", "new b"}});
  WriteText(store("a.txt_"), "new a");       // what the listing asks for
  WriteText(store("b.txt_"), "new b, cut");  // a partial copy from a killed run
  ASSERT_TRUE(update());
  EXPECT_EQ(calls, (std::vector<std::string>{"complete:mainapp"}));
  expectInstalled({{"a.txt", "new a"}, {"b.txt", "new b"}});
  // A pending copy is judged by its digest. The one for a.txt already matches the listing and is
  // used without a request; the cut one for b.txt does not match and is fetched once.
  EXPECT_EQ(server.requestCount("ios/test/0/a.txt"), 0);
  EXPECT_EQ(server.requestCount("ios/test/0/b.txt"), 1);
}

TEST_F(UpdateGameTest, RunKilledMidUpdateEndsWithEveryFileMatchingOnRestart) {
  Files next;
  // Size and letter both differ from file to file, from 1000 bytes of 'a' to 1011 bytes of 'l', so
  // content that lands under the wrong name is noticed.
  for (int i = 0; i < 12; ++i) next["f" + std::to_string(i) + ".bin"] = std::string(1000 + i, char('a' + i));
  install("mainapp", {{"f0.bin", "old"}});
  publish("mainapp", 0, next);
  server.SetFault("ios/test/0/f3.bin", {.delaySeconds = 4});  // never arrives before the "kill"
  updater().UpdateGame("mainapp", -1);
  // The wait ends while f3.bin is still held back. This works because the files are not fetched
  // strictly one after the other, so f11.bin can arrive first.
  ASSERT_TRUE(runUntil([&] { return fs::exists(store("f11.bin_")) && fs::exists(store("f0.bin_")); }));
  WriteText(store("f5.bin_"), "torn");  // as if the process died while writing it

  // The process dies: no cancel, no clean-up; a new process starts on the same store.
  engine_.reset();
  engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
  // The same package and store folders as before, so that the new engine finds the pending copies
  // of the first run. With another store the test would only show a plain update.
  engine().application().paths().Set({packageDir(), storeDir(), dir.path("cache"), dir.path("data")});
  // Lifts the delay, so the restarted run can fetch the one file that never arrived.
  server.SetFault("ios/test/0/f3.bin", {});
  calls.clear();
  // A fresh component: re-wire the callbacks.
  auto* u = AppUpdateAndDownloader::Instance(services);
  u->OnComplete = [this](std::string app) { calls.push_back("complete:" + app); };
  u->OnFail = [this](std::string app) { calls.push_back("fail:" + app); };
  u->OnNoUpdate = [this] { calls.push_back("noupdate"); };
  u->UpdateGame("mainapp", -1);
  ASSERT_TRUE(runUntilCalls(1));
  EXPECT_EQ(calls, (std::vector<std::string>{"complete:mainapp"}));
  expectInstalled(next);
}

TEST_F(UpdateGameTest, ListingThatDiffersIsWrittenEvenWhenNoFileDoes) {
  // Same files, but the stored listing lacks one (as a run killed before writing it left it).
  Files files = {{"a.txt", "a"}, {"b.txt", "b"}};
  const std::string listing = publish("mainapp", 0, files);
  install("mainapp", {{"a.txt", "a"}});
  WriteText(store("b.txt"), "b");
  // Replaces the listing written by install(). It names both files correctly and also a
  // removed.txt that the server's listing does not have, so the listings differ while there is
  // nothing to fetch.
  FileListing stale;
  stale.Add("a.txt", Md5("a"));
  stale.Add("b.txt", Md5("b"));
  stale.Add("removed.txt", Md5("r"));
  ASSERT_TRUE(stale.WriteFile(store("mainapp.txt")).ok());
  ASSERT_TRUE(update());
  // The run counts as an update and not as "noupdate", because the stored listing had to be
  // replaced. The next check then finds both listings equal.
  EXPECT_EQ(calls, (std::vector<std::string>{"complete:mainapp"}));
  EXPECT_EQ(ReadText(store("mainapp.txt")), listing);
  EXPECT_EQ(server.requestCount("ios/test/0/a.txt") + server.requestCount("ios/test/0/b.txt"), 0);
  calls.clear();
  ASSERT_TRUE(update());
  EXPECT_EQ(calls, (std::vector<std::string>{"noupdate"}));
}

TEST_F(UpdateGameTest, UpperCaseDigestsMatchTheirFiles) {
  install("mainapp", {{"a.txt", "a"}});
  server.AddFile("ios/test/0/mainapp.zip.txt", "probe");
  std::string upper = Md5("a");
  // The cast to unsigned char is needed because std::toupper is undefined for negative values
  // other than EOF.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  FileListing listing;
  listing.Add("a.txt", upper);
  server.AddFile("ios/test/0/mainapp.txt", listing.ToText());
  // Overwrites the lower-case listing from install(), so both sides now spell the digest in
  // capitals, while Md5() of the file itself gives small letters.
  ASSERT_TRUE(listing.WriteFile(store("mainapp.txt")).ok());
  ASSERT_TRUE(update());
  EXPECT_EQ(calls, (std::vector<std::string>{"noupdate"}));
  EXPECT_EQ(server.requestCount("ios/test/0/a.txt"), 0);
}

TEST_F(UpdateGameTest, FileNamesThatNeedEncodingAreDownloaded) {
  // Left as they are, '#' would end the URL's path, '?' would begin a query and '%' would begin an
  // escape. The second name adds bytes outside ASCII.
  Files files = {{"mainappraw/my file #1 100%.txt", "spaced"}, {"mainappraw/\xe4\xb8\xad?.txt", "wide"}};
  publish("mainapp", 0, files);
  ASSERT_TRUE(update());
  EXPECT_EQ(calls, (std::vector<std::string>{"complete:mainapp"}));
  expectInstalled(files);
}

TEST_F(UpdateGameTest, ListedFileOverTheLimitFailsTheUpdateAndLeavesNothing) {
  install("mainapp", {{"a.txt", "old a"}});
  const std::string oldListing = ReadText(store("mainapp.txt"));
  for (bool announced : {true, false}) {
    SCOPED_TRACE(announced);
    calls.clear();
    publish("mainapp", 0, {{"a.txt", std::string(5000, 'x')}});
    // With a Content-Length the size can be refused before the body is read. Without one, the
    // limit has to be applied to the bytes as they arrive, so both ways are run.
    server.SetFault("ios/test/0/a.txt", {.noContentLength = !announced});
    // The file has 5000 bytes, 904 more than this limit allows.
    updater().setListedFileLimit(4096);
    engine::LogCapture logs;
    ASSERT_TRUE(update("mainapp", -1, 2));
    EXPECT_EQ(calls, (std::vector<std::string>{"fail:mainapp", "complete:mainapp"}));
    EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "larger than the limit of 4096 bytes"));
    EXPECT_NE(updater().updateOutcome().error.find("4096"), std::string::npos);
    EXPECT_EQ(ReadText(store("a.txt")), "old a");
    EXPECT_EQ(ReadText(store("mainapp.txt")), oldListing);
    EXPECT_FALSE(fs::exists(store("a.txt_")));
  }
  // The build's ceiling bounds any limit asked for.
  updater().setListedFileLimit(build_settings::kMaxListedFileBytes * 2);
  EXPECT_EQ(updater().listedFileLimit(), build_settings::kMaxListedFileBytes);
}

TEST_F(UpdateGameTest, ListingThatDoesNotParseWholeIsRefusedBeforeAnyDownload) {
  const std::string md5 = Md5("new a");
  const KeyPair keys = MakeKeys(dir, "studio");
  struct Case {
    const char* name;
    std::string body;
    const char* why;
    // The two cut bodies are sent without a length, so the transfer looks complete and only
    // reading the lines can show that the end is missing.
    bool noLength = false;
    // A valid signature does not replace parsing: the signed error page must be refused for the
    // same reason as the unsigned one.
    bool signedListing = false;
  } cases[] = {
      {"error page served with 200", "<html>\n<body>502 Bad Gateway</body>\n</html>\n",
       "line 1 has no \"|\": \"<html>\""},
      {"empty body", "", "the listing is empty"},
      {"blank lines only", "\n\r\n\n", "no line of the listing names a file"},
      {"empty MD5", "a.txt|" + md5 + "\nb.txt|\n", "line 2 has no 32-digit hexadecimal MD5: \"b.txt|\""},
      {"cut inside the MD5, no length", "a.txt|" + md5 + "\nb.txt|" + md5.substr(0, 9),
       "line 2 has no 32-digit hexadecimal MD5", true},
      {"cut inside the path, no length", "a.txt|" + md5 + "\nmainapp/b.t", "line 2 has no \"|\"", true},
      {"three fields", "a.txt|" + md5 + "|x\n", "line 1 has more than two fields"},
      {"no path", "|" + md5 + "\n", "line 1 has no path"},
      {"signed, but an error page", "<html>\n", "line 1 has no \"|\"", false, true},
  };
  install("mainapp", {{"a.txt", "old a"}});
  const std::string oldListing = ReadText(store("mainapp.txt"));
  server.AddFile("ios/test/0/mainapp.zip.txt", "probe");
  // This file differs from the installed one and would be fetched if a broken listing were used
  // line by line. In the second line of several cases the fault comes after a perfectly good entry
  // for it.
  server.AddFile("ios/test/0/a.txt", "new a");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    ListingSignature::SetTrustedKey(c.signedListing ? keys.publicPem : "");
    server.AddFile("ios/test/0/mainapp.txt", c.body);
    // The signature is served in each case and is made from that case's body; whether it is
    // checked depends on the key set just above.
    server.AddFile("ios/test/0/mainapp.txt.sig", SignOrDie(keys.privatePem, "ios/test/0/mainapp.txt", c.body));
    server.SetFault("ios/test/0/mainapp.txt", {.noContentLength = c.noLength});
    engine::LogCapture logs;
    ASSERT_TRUE(update("mainapp", -1, 2));
    settle(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"fail:mainapp", "complete:mainapp"}));
    EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "listing refused, installed content kept: "
                                                         "ios/test/0/mainapp.txt: " + std::string(c.why)));
    EXPECT_EQ(updater().updateOutcome().kind, UpdateOutcome::Kind::Failed);
    EXPECT_NE(updater().updateOutcome().error.find(c.why), std::string::npos) << updater().updateOutcome().error;
    EXPECT_EQ(server.requestCount("ios/test/0/a.txt"), 0);
    EXPECT_EQ(ReadText(store("a.txt")), "old a");
    EXPECT_FALSE(fs::exists(store("a.txt_")));
    EXPECT_EQ(ReadText(store("mainapp.txt")), oldListing);
  }
}

TEST_F(UpdateGameTest, ListingPastItsLimitIsStoppedWhileItArrives) {
  install("mainapp", {{"a.txt", "old a"}});
  const std::string oldListing = ReadText(store("mainapp.txt"));
  server.AddFile("ios/test/0/mainapp.zip.txt", "probe");
  // Well-formed lines, so only the size can refuse it.
  std::string lines;
  // Stops at the first line that passes 4096 bytes. Lines take 36 bytes up to f9, 37 up to f99 and
  // 38 from f100 on, so 111 lines give 4108 bytes, only 12 above the limit.
  for (int i = 0; lines.size() <= 4096; ++i) lines += "f" + std::to_string(i) + "|" + Md5("x") + "\n";
  struct Case {
    const char* name;
    std::string body;
    std::int64_t limit;  // 0: the build's
    bool announced;
  } cases[] = {
      {"announced length past the limit", lines, 4096, true},
      {"no length announced", lines, 4096, false},
      {"one endless line past the build's limit", std::string(build_settings::kMaxListingBytes + 1, 'x'), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    server.AddFile("ios/test/0/mainapp.txt", c.body);
    server.SetFault("ios/test/0/mainapp.txt", {.noContentLength = !c.announced});
    updater().setListingLimit(c.limit);
    // Mirrors how the updater reads a limit of 0, because the message must name the limit that was
    // really applied.
    const std::int64_t limit = c.limit ? c.limit : build_settings::kMaxListingBytes;
    engine::LogCapture logs;
    ASSERT_TRUE(update("mainapp", -1, 2));
    EXPECT_EQ(calls, (std::vector<std::string>{"fail:mainapp", "complete:mainapp"}));
    const std::string why = fmt::format("is larger than the limit of {} bytes", limit);
    EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, why));
    EXPECT_NE(updater().updateOutcome().error.find(why), std::string::npos) << updater().updateOutcome().error;
    EXPECT_EQ(ReadText(store("a.txt")), "old a");
    EXPECT_EQ(ReadText(store("mainapp.txt")), oldListing);
  }
  // The build's ceiling bounds any limit asked for.
  updater().setListingLimit(build_settings::kMaxListingBytes * 2);
  EXPECT_EQ(updater().listingLimit(), build_settings::kMaxListingBytes);
}

TEST_F(UpdateGameTest, OutcomeCountsDownloadsAndPendingCopiesApart) {
  install("mainapp", {{"a.txt", "old a"}, {"b.txt", "old b"}, {"c.txt", "old c"}});
  publish("mainapp", 0, {{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}});
  WriteText(store("a.txt_"), "new a");
  WriteText(store("b.txt_"), "new b");
  ASSERT_TRUE(update());
  EXPECT_EQ(calls, (std::vector<std::string>{"complete:mainapp"}));
  const UpdateOutcome& outcome = updater().updateOutcome();
  EXPECT_EQ(outcome.kind, UpdateOutcome::Kind::Updated);
  // The copies of a.txt and b.txt are already there and right, so only c.txt is downloaded. The
  // two counters together make up the three files of the update.
  EXPECT_EQ(outcome.downloaded, 1);
  EXPECT_EQ(outcome.fromPending, 2);
  expectInstalled({{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}});
}

TEST_F(UpdateGameTest, ProgressEventsCountArrivedFiles) {
  publish("mainapp", 0, {{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}});
  std::vector<std::pair<int, int>> seen;
  updater().OnProgressEvent = [&](const UpdaterProgress& p) {
    EXPECT_EQ(p.stage, UpdaterProgress::Stage::Updating);
    seen.emplace_back(p.done, p.total);
  };
  ASSERT_TRUE(update());
  // One event for each file, counted by files and not by bytes. The count rises by one each time,
  // whichever file arrives first.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

TEST_F(UpdateGameTest, ASubAppsListingMayNotNameItsOwnListing) {
  // Not installed yet, so no folder tells that puzzle.txt is a listing; the job knows.
  server.AddFile("ios/test/3/puzzle.zip.txt", "probe");
  FileListing listing;
  // A valid entry ahead of the refused one. It is served too, so the missing request shows that
  // the listing was refused as a whole.
  listing.Add("puzzle/a.abx", Md5("a"));
  listing.Add("puzzle.txt", Md5("x"));
  server.AddFile("ios/test/3/puzzle.txt", listing.ToText());
  server.AddFile("ios/test/3/puzzle/a.abx", "a");
  engine::LogCapture logs;
  ASSERT_TRUE(update("puzzle", 3, 2));
  EXPECT_EQ(calls, (std::vector<std::string>{"fail:puzzle", "complete:puzzle"}));
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "the host's own files refused"));
  EXPECT_FALSE(fs::exists(store("puzzle.txt")));
  EXPECT_EQ(server.requestCount("ios/test/3/puzzle/a.abx"), 0);
}

TEST_F(UpdateGameTest, CreatingTheUpdaterUndoesAnInstallAKilledRunLeftHalfDone) {
  install("mainapp", {{"a.txt", "old a"}, {"b.txt", "old b"}});
  const std::string oldListing = ReadText(store("mainapp.txt"));
  WriteText(store("a.txt_"), "new a");
  WriteText(store("b.txt_"), "new b");
  FileListing next;
  next.Add("a.txt", Md5("new a"));
  next.Add("b.txt", Md5("new b"));
  // A type of its own, so that EXPECT_THROW below can only be satisfied by the simulated kill and
  // not by an exception from the install itself.
  struct Killed {};
  int renames = 0;
  UpdateTransaction::Hooks hooks;
  // Lets the transaction do real renames until the third, which throws before it touches the disk.
  // The exception leaves Install() as a dying process would, with its journal and half-moved files
  // still in the store.
  hooks.rename = [&](const std::string& from, const std::string& to, std::error_code& ec) {
    if (++renames == 3) throw Killed{};  // after a is in place, before b is
    fs::rename(from, to, ec);
  };
  UpdateTransaction killed(storeDir(), hooks);
  EXPECT_THROW((void)killed.Install({"a.txt", "b.txt"}, "mainapp.txt", next), Killed);
  // Confirms the half-done state first. Without it the checks for the old content could pass on a
  // store that had never been changed.
  ASSERT_EQ(ReadText(store("a.txt")), "new a");  // new a under the old listing

  engine::LogCapture logs;
  // No update is started. Creating the updater is enough to find the journal and put the old files
  // back, so this has to happen before anything else reads the store.
  updater();  // a new run's updater
  EXPECT_TRUE(logs.contains("undoing the update an earlier run left unfinished"));
  EXPECT_EQ(ReadText(store("a.txt")), "old a");
  EXPECT_EQ(ReadText(store("b.txt")), "old b");
  EXPECT_EQ(ReadText(store("mainapp.txt")), oldListing);
  EXPECT_FALSE(fs::exists(store(ContentStore::kUpdateJournal)));
}

class CheckUrlTest : public UpdateGameTest {};

TEST_F(CheckUrlTest, FailedProbeSaysWhichUrlAndWhy) {
  server.SetFault("ios/test/0/mainapp.zip.txt", {.status = 503});
  remoteConfig = ServerJson({Entry(server.url("")), Entry("http://127.0.0.1:1/")});
  engine::LogCapture logs;
  updater().UpdateGame("mainapp", -1);
  // A longer limit than usual, since six attempts on two servers have to fail first.
  ASSERT_TRUE(runUntilCalls(1, 60));
  // Only the failure is reported. When no server was ever chosen, no completion follows it, unlike
  // a failure later in the update.
  EXPECT_EQ(calls, (std::vector<std::string>{"fail:mainapp"}));
  EXPECT_EQ(updater().updateOutcome().kind, UpdateOutcome::Kind::NoServer);
  const std::string probe = server.url("ios/test/0/mainapp.zip.txt");
  // Two servers with three attempts each. The messages tell a server that answered with a bad
  // status from one that did not respond at all.
  EXPECT_EQ(logs.count("CheckURL failed (attempt "), 6);
  EXPECT_TRUE(logs.contains("CheckURL failed (attempt 1 of 3): \"" + probe + "\": HTTP status 503"));
  EXPECT_TRUE(logs.contains("\"http://127.0.0.1:1/ios/test/0/mainapp.zip.txt\": no response: \""));
}

TEST_F(CheckUrlTest, FallsBackAfterThreeFailedProbesAndFailsAloneWhenNoneAnswers) {
  publishInstalled("mainapp", 0);
  // The folder down/ does not exist on the test server, so one running server can play the broken
  // one and the working one.
  remoteConfig = ServerJson({Entry(server.url("down/")), Entry(server.url(""))});
  ASSERT_TRUE(update());
  EXPECT_EQ(server.requestCount("down/ios/test/0/mainapp.zip.txt"), 3);
  EXPECT_EQ(updater().currUrls().url, server.url(""));
  EXPECT_EQ(calls, (std::vector<std::string>{"noupdate"}));

  calls.clear();
  remoteConfig = ServerJson({Entry(server.url("down/")), Entry(server.url("gone/"))});
  ASSERT_TRUE(update());
  // The extra time would let a wrongly added completion arrive before the list is compared.
  settle(60);
  EXPECT_EQ(calls, (std::vector<std::string>{"fail:mainapp"}));
  EXPECT_EQ(server.requestCount("gone/ios/test/0/mainapp.zip.txt"), 3);
}

TEST_F(CheckUrlTest, UnreadableServerListRunsTheFailCallback) {
  publishInstalled("mainapp", 0);
  // The texts are valid JSON with a number too large for a double, unclosed nested arrays, and
  // such a number in place of the list. No usable list was adopted before in this test, so there
  // is nothing to fall back on.
  for (const char* text : {R"({"urls": [{"url": 1e400}]})", "[[[[[[[[", "{\"urls\": 1e400}"}) {
    SCOPED_TRACE(text);
    calls.clear();
    remoteConfig = text;
    ASSERT_TRUE(update());
    settle(60);
    EXPECT_EQ(calls, (std::vector<std::string>{"fail:mainapp"}));
  }
}

TEST_F(CheckUrlTest, FirstAnsweringServerIsTheOnlyOneAsked) {
  publishInstalled("mainapp", 0);
  server.AddFile("second/ios/test/0/mainapp.zip.txt", "probe");
  // The null element and the entry after it give no server to probe and are passed over. The third
  // is the first to answer, so the fourth, although it would answer too, is not asked.
  remoteConfig = ServerJson({"null", Entry(""), Entry(server.url("")), Entry(server.url("second/"))});
  ASSERT_TRUE(update());
  EXPECT_EQ(server.requestCount("ios/test/0/mainapp.zip.txt"), 1);
  EXPECT_EQ(server.requestCount("second/ios/test/0/mainapp.zip.txt"), 0);
}

TEST_F(CheckUrlTest, ProductionModeReadsTheProductionListAndFolder) {
  AppConst::DebugMode = false;
  server.AddFile("ios/production/0/mainapp.zip.txt", "probe");
  // publishInstalled() publishes under ios/test/ and returns the listing's text, which is served
  // here a second time from the production folder.
  server.AddFile("ios/production/0/mainapp.txt", publishInstalled("mainapp", 0));
  remoteConfig = R"({"urls": [)" + Entry(server.url("")) + R"(], "test_urls": []})";
  ASSERT_TRUE(update());
  EXPECT_EQ(calls, (std::vector<std::string>{"noupdate"}));
  EXPECT_TRUE(toasts.empty());  // the toast is for test mode only
}

// The probe and the listing may come from different folders: for the main application the probe
// uses wrapVersion 5, while the listing is read from the requested version 7.
TEST_F(CheckUrlTest, ProbeUsesTheWrapVersionFolderForTheMainApplication) {
  EXPECT_TRUE(AppConst::SetConfig(R"({"wrapVersion": 5})"));
  server.AddFile("ios/test/5/mainapp.zip.txt", "probe");
  server.AddFile("ios/test/7/mainapp.txt", publishInstalled("mainapp", 7));
  ASSERT_TRUE(update("mainapp", 7));
  EXPECT_EQ(calls, (std::vector<std::string>{"noupdate"}));
  EXPECT_EQ(server.requestCount("ios/test/5/mainapp.zip.txt"), 1);
  EXPECT_EQ(server.requestCount("ios/test/7/mainapp.zip.txt"), 0);
}

TEST_F(CheckUrlTest, ServerSeparatorSpellsEveryRequestPath) {
  struct Case {
    const char* name;
    std::string slash, listingPath, filePath;
  } cases[] = {
      {"escaped", "%2F", "ios/test/0/mainapp.txt", "ios/test/0/lua/lua.abx"},  // the server decodes %2F
      {"empty", "", "iostest0mainapp.txt", "iostest0lualua.abx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    // Starts each case with an empty store. Otherwise the file from the first case would be found
    // installed and the second would end with "noupdate".
    fs::remove_all(storeDir());
    fs::create_directories(storeDir());
    server.AddFile("ios/test/0/mainapp.zip.txt", "probe");
    FileListing listing;
    listing.Add("lua/lua.abx", Md5("L"));
    server.AddFile(c.listingPath, listing.ToText());
    server.AddFile(c.filePath, "L");
    remoteConfig = ServerJson({Entry(server.url(""), c.slash)});
    engine::LogCapture logs;
    ASSERT_TRUE(update());
    EXPECT_EQ(calls, (std::vector<std::string>{"complete:mainapp"}));
    EXPECT_EQ(ReadText(store("lua/lua.abx")), "L");
    if (!c.slash.empty()) {
      EXPECT_TRUE(logs.contains("CheckURL:" + server.url("") + "ios%2Ftest%2F0%2Fmainapp.zip.txt"));
    }
  }
}

TEST_F(CheckUrlTest, LocalUrlSwitchUsesTheBuiltInListWithoutAskingTheSdk) {
  int asked = 0;
  // Replaces the service in the updater itself, so that a question to it is counted. The local
  // switch must decide before this is called.
  updater().services().getMainAppUrls = [&] {
    ++asked;
    return remoteConfig;
  };
  EXPECT_TRUE(AppConst::SetConfig(R"({"testLocalUrl": true})"));
  engine::LogCapture logs;
  updater().UpdateGame("mainapp", -1);
  step(2);
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(logs.contains(std::string("CheckURL:") + build_settings::kFileStorageUrl +
                            "ios/test/0/mainapp.zip.txt"));
  // The probe goes to the address built into the program and not to the test server, so it is
  // cancelled without waiting for an answer.
  updater().CancelDownload();
}

TEST_F(CheckUrlTest, UnreadableRemoteConfigurationKeepsThePreviousLists) {
  publishInstalled("mainapp", 0);
  ASSERT_TRUE(update());  // adopts the test server's list
  calls.clear();
  remoteConfig = "{not json";
  engine::LogCapture logs;
  // The same check as before still succeeds, because a text that cannot be read leaves the lists
  // of the first update in use. This differs from a first run with such a text, which fails.
  ASSERT_TRUE(update());
  EXPECT_EQ(calls, (std::vector<std::string>{"noupdate"}));
  EXPECT_EQ(logs.count("============RemoteConfig Error=============="), 2);
  EXPECT_TRUE(logs.contains("asdfremoteConfig:{not json"));
}

}  // namespace
