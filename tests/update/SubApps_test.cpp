// Installing, removing and queueing sub-apps against the loopback content server.
#include <gtest/gtest.h>

#include "update/AppBackgroundDownload.h"
#include "update/AppUpdateAndDownloader.h"
#include "update/ContentStore.h"
#include "update/ListingSignature.h"
#include "update/UpdaterFixture.h"

using namespace sprout;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Adds the background queue's callbacks to what UpdaterTest records. They go into lists of their
// own, so a test can tell whether the queue or the foreground updater reported an event.
class SubAppTest : public UpdaterTest {
 protected:
  SubAppTest() {
    updater();  // wires the callbacks and makes the background downloader on the same services
    AppBackgroundDownload* bg = background();
    bg->OnBGDProgress = [this](float p) { bgProgress.push_back(p); };
    bg->OnBGDComplete = [this](std::string app) { bgCalls.push_back("complete:" + app); };
    bg->OnBGDFail = [this](std::string app) { bgCalls.push_back("fail:" + app); };
  }
  // Runs before ~UpdaterTest, while the engine and the server still exist. The callbacks set in
  // the constructor capture `this`, so the queue has to stop before bgCalls and bgProgress are
  // destroyed.
  ~SubAppTest() override {
    if (AppBackgroundDownload::IsInited()) background()->BGDCancelDownload();
  }
  AppBackgroundDownload* background() { return AppBackgroundDownload::Instance(); }

  // The server's version folder for `app`: its packages (a folder `app` with one file in each
  // package's target), the listing and the foreground's probe file.
  void publish(const std::string& app, int version, bool lua = true, bool raw = true) {
    const std::string root = "ios/test/" + std::to_string(version) + "/";
    server.AddFile(root + app + ".zip", zip({{app + "/scene.abx", "scene of " + app}}));
    // With all three flags on, "farm" gets farm.zip, farmlua.zip and farmraw.zip. The lua archive
    // unpacks into the common lua folder, the raw one into farmraw.
    if (lua) server.AddFile(root + app + "lua.zip", zip({{"lua/" + app + ".lua", "-- " + app}}));
    if (raw) server.AddFile(root + app + "raw.zip", zip({{app + "raw/pic.png", "png"}}));
    // A listing line is the path, a "|" and the MD5 of the content. Only the main package's file
    // is listed, so the listing stays valid when the lua and raw packages are left out.
    server.AddFile(root + app + ".txt", app + "/scene.abx|" + Md5("scene of " + app) + "\n");
    server.AddFile(root + app + ".zip.txt", "probe");
  }
  // Every archive is made in the same scratch file. WriteZip truncates it and the bytes are read
  // back at once, so nothing of an earlier archive remains.
  std::string zip(const std::vector<ZipEntry>& entries) {
    WriteZip(dir.path("made.zip"), entries);
    return ReadText(dir.path("made.zip"));
  }
  bool installed(const std::string& app) { return AppUpdateAndDownloader::IsAppIsInstalled(app); }
  // Counts the callbacks since bgCalls was last cleared. It also returns when more than `n` have
  // come, so tests compare the whole list afterwards.
  bool runUntilBg(std::size_t n) { return runUntil([&] { return bgCalls.size() >= n; }); }

  std::vector<std::string> bgCalls;
  std::vector<float> bgProgress;
};

TEST_F(SubAppTest, APackageInstallsAndItsListingComesLast) {
  publish("farm", 2);
  updater().DownloadSonApp("farm", 2);
  ASSERT_TRUE(runUntilCalls(1));
  // The wait ends with the first callback. The extra frames give a second one time to arrive, so
  // the exact comparison below also shows that completion is reported once.
  settle();
  EXPECT_EQ(calls, (std::vector<std::string>{"complete:farm"}));
  EXPECT_TRUE(installed("farm"));
  EXPECT_EQ(ReadText(store("farm/scene.abx")), "scene of farm");
  EXPECT_FALSE(fs::exists(store("farm.zip")));
  EXPECT_EQ(events, (std::vector<std::string>{"download_start", "download_completed"}));
  // sendEvent appends to events and eventParams together, so index 0 holds the parameters of
  // "download_start" and index 1 those of "download_completed".
  EXPECT_EQ(eventParams[0].at("download_from"), server.url(""));
  EXPECT_LE(std::stoi(eventParams[1].at("download_time")), 30);  // whole seconds
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST_F(SubAppTest, AFailedInstallNeverLeavesAListingBehind) {
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    bool oldListingStays;  // nothing was touched
  };
  // The first two cases fail after the install has begun, when the old listing must already be
  // gone. Without a package there is nothing to install, so the old listing is expected to
  // survive.
  const Case cases[] = {
      {"package does not unpack", [&] { server.AddFile("ios/test/2/farm.zip", "not a zip"); }, false},
      {"listing missing", [&] { fs::remove(server.folder() + "/ios/test/2/farm.txt"); }, false},
      {"package missing", [&] { fs::remove(server.folder() + "/ios/test/2/farm.zip"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(store("farm"));
    // Publishing again restores whatever the previous case broke on the server, so each case has
    // exactly one fault. It must come before breakIt, which would otherwise be undone.
    publish("farm", 2);
    // An earlier installation's listing must not vouch for what a failed reinstall left.
    WriteText(store("farm.txt"), "old listing");
    c.breakIt();
    calls.clear();
    events.clear();
    updater().DownloadSonApp("farm", 2);
    ASSERT_TRUE(runUntilCalls(1));
    settle();
    // Only the last call is fixed; the count on the next line rules out a completion anywhere
    // before it.
    EXPECT_EQ(calls.back(), "fail:farm");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "complete:farm"), 0);
    EXPECT_EQ(events.back(), "download_fail");
    EXPECT_EQ(fs::exists(store("farm.txt")), c.oldListingStays);
    if (!c.oldListingStays) {
      EXPECT_FALSE(installed("farm"));
    }
  }
}

TEST_F(SubAppTest, ABuildWithAListingKeyInstallsOnlyASubAppWhoseListingVerifies) {
  const KeyPair keys = MakeKeys(dir, "studio");
  // The trusted key is global state that outlives the test. ~UpdaterTest puts the build's own key
  // back.
  ListingSignature::SetTrustedKey(keys.publicPem);
  const std::string listing = "farm/scene.abx|" + Md5("scene of farm") + "\n";
  const std::string signature = SignOrDie(keys.privatePem, "ios/test/2/farm.txt", listing);
  // Each refusal has a different cause. The second case serves changed text with the signature of
  // the original text; the last one is signed correctly for what it serves, so only the missing
  // "|" can refuse it.
  struct Case {
    const char* name;
    std::string served, signature;
    const char* why;  // empty: installed
  } cases[] = {
      {"signed", listing, signature, ""},
      {"changed after signing", listing + "farm/extra.abx|" + Md5("x") + "\n", signature,
       "ListingSignature>> listing refused, installed content kept: the signature at"},
      {"not signed", listing, "", "ListingSignature>> listing refused, installed content kept: no signature"},
      {"signed, but not a listing", "<html>\n", SignOrDie(keys.privatePem, "ios/test/2/farm.txt", "<html>\n"),
       "listing refused, installed content kept: ios/test/2/farm.txt: line 1 has no \"|\""},
  };
  // The four cases run once through the foreground and once through the queue, eight runs on one
  // store and one server. Each run therefore starts by deleting the sub-app and publishing it
  // afresh.
  for (bool inBackground : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (inBackground ? ", background" : ", foreground"));
      updater().DeleteApp("farm");
      publish("farm", 2, false, false);
      server.AddFile("ios/test/2/farm.txt", c.served);
      // A signature left by the previous case would still be served, and "not signed" would then
      // test a wrong signature instead of a missing one.
      fs::remove(fs::path(server.folder()) / "ios/test/2/farm.txt.sig");
      if (!c.signature.empty()) server.AddFile("ios/test/2/farm.txt.sig", c.signature);
      // The package's zip meta is signed too in such a build.
      const std::string meta = ReadText(server.folder() + "/ios/test/2/farm.zip.txt");
      server.AddFile("ios/test/2/farm.zip.txt.sig", SignOrDie(keys.privatePem, "ios/test/2/farm.zip.txt", meta));
      // The same server answers all the runs, so the check at the end compares with the count
      // before this run, not with zero.
      const int packageRequests = server.requestCount("ios/test/2/farm.zip");
      calls.clear();
      bgCalls.clear();
      engine::LogCapture logs;
      if (inBackground) {
        updater().BGDDownloadSonApp({"farm"}, {"2"}, 2, "", "");
        ASSERT_TRUE(runUntilBg(1));
      } else {
        updater().DownloadSonApp("farm", 2);
        ASSERT_TRUE(runUntilCalls(1));
      }
      settle();
      // The foreground and the queue report into different lists; from here on the checks are the
      // same for both.
      const std::vector<std::string>& seen = inBackground ? bgCalls : calls;
      if (std::string(c.why).empty()) {
        EXPECT_EQ(seen, (std::vector<std::string>{"complete:farm"}));
        EXPECT_TRUE(installed("farm"));
        EXPECT_EQ(ReadText(store("farm.txt")), listing);
        continue;
      }
      EXPECT_EQ(seen.back(), "fail:farm");
      EXPECT_EQ(std::count(seen.begin(), seen.end(), "complete:farm"), 0);
      EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, c.why));
      EXPECT_FALSE(installed("farm"));
      EXPECT_FALSE(fs::exists(store("farm.txt")));
      EXPECT_FALSE(fs::exists(store("farm/scene.abx")));  // nothing of it unpacked
      EXPECT_FALSE(fs::exists(store("farm.zip")));
      // The queue judges the listing before it downloads anything.
      if (inBackground) {
        EXPECT_EQ(server.requestCount("ios/test/2/farm.zip"), packageRequests);
      }
    }
  }
}

// "FaRm" must remove the folders and archives of "farm". "farmer" starts with the same letters and
// has to stay, which fails if the deletion goes by prefix.
TEST_F(SubAppTest, DeleteAppRemovesTheLowerCasedSubApp) {
  for (const char* path : {"farm/a.abx", "farmraw/b.png", "farmlua.zip", "farm.zip", "farmraw.zip", "farm.txt",
                           "farmer/keep.abx"})
    WriteText(store(path), "x");
  ASSERT_TRUE(installed("farm"));
  updater().DeleteApp("FaRm");
  for (const char* gone : {"farm", "farmraw", "farmlua.zip", "farm.zip", "farmraw.zip", "farm.txt"})
    EXPECT_FALSE(fs::exists(store(gone))) << gone;
  EXPECT_TRUE(fs::exists(store("farmer/keep.abx")));
  EXPECT_FALSE(installed("farm"));
}

TEST_F(SubAppTest, DownloadAFileNeedsAPathAndMovesTheFileIntoPlace) {
  // An update that finds nothing picks the server the file comes from.
  server.AddFile("ios/test/1/farm.zip.txt", "probe");
  const std::string listing = "a.txt|" + Md5("a") + "\n";
  server.AddFile("ios/test/1/farm.txt", listing);
  WriteText(store("a.txt"), "a");
  WriteText(store("farm.txt"), listing);
  // The store already holds a.txt with the MD5 the listing gives, so the update ends in
  // "noupdate".
  updater().UpdateGame("farm", 1);
  ASSERT_TRUE(runUntilCalls(1));
  ASSERT_EQ(calls, (std::vector<std::string>{"noupdate"}));
  server.AddFile("ios/test/1/farm/extra.json", "{}");
  std::vector<std::string> seen;
  updater().DownloadAFile("farm", "extra.json", "farm/extra.json", nullptr, [&] { seen.push_back("done"); },
                          [&] { seen.push_back("fail"); });
  // "extra.json" has no folder part. Such a call is expected to do nothing: neither callback runs
  // and the server sees no request.
  settle(5);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(server.requestCount("ios/test/1/farm/extra.json"), 0);
  updater().DownloadAFile("farm", "farm/extra.json", "farm/extra.json", nullptr, [&] { seen.push_back("done"); },
                          [&] { seen.push_back("fail"); });
  ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"done"}));
  EXPECT_EQ(ReadText(store("farm/extra.json")), "{}");
  // The name with the trailing underscore must not remain once the file is in its final place.
  EXPECT_FALSE(fs::exists(store("farm/extra.json_")));
}

TEST_F(SubAppTest, TheQueueInstallsInOrderWithProgressInEachPackagesWindow) {
  publish("farm", 3);
  publish("zoo", 4);
  WriteText(store("pond.txt"), "");  // installed already (type 1: the listing is enough)
  WriteText(store("pond/x"), "");
  // Names and versions are matched by position: pond 1, farm 3, zoo 4. Type 7 makes the queue take
  // the main, lua and raw packages, while the tests that pass 2 publish the main one alone.
  updater().BGDDownloadSonApp({"pond", "farm", "zoo"}, {"1", "3", "4"}, 7, "", "");
  ASSERT_TRUE(runUntilBg(1));
  // By the time farm's completion is seen here, the queue has already moved on to the next
  // sub-app.
  EXPECT_EQ(background()->getNowDownloadingApp(), "zoo");
  ASSERT_TRUE(runUntilBg(2));
  settle();
  EXPECT_EQ(bgCalls, (std::vector<std::string>{"complete:farm", "complete:zoo"}));
  EXPECT_EQ(background()->getNowDownloadingApp(), "");
  EXPECT_TRUE(AppBackgroundDownload::BGDCheckSubAppInstalled("farm", 7, "", ""));
  EXPECT_TRUE(fs::exists(store("lua/farm.lua")));
  EXPECT_FALSE(fs::exists(store("farmraw.zip")));
  // Three packages: 0..0.1, 0.1..0.5, 0.5..0.9, then 1; each window's end is reported.
  std::vector<float> ends;
  // The window ends are compared exactly, so they must be reported as these very values. Repeats
  // in a row count once: 0.1, 0.1, 0.5 gives 0.1, 0.5.
  for (float p : bgProgress)
    if ((p == 0.1f || p == 0.5f || p == 0.9f || p == 1.0f) && (ends.empty() || ends.back() != p)) ends.push_back(p);
  ASSERT_GE(ends.size(), 4u);
  // zoo goes through the same windows after farm, so the list goes on after 1.0 and only the first
  // four ends are compared.
  EXPECT_EQ(std::vector<float>(ends.begin(), ends.begin() + 4), (std::vector<float>{0.1f, 0.5f, 0.9f, 1.0f}));
  // An installed sub-app is skipped without a request, and bgCalls above holds no callback for it
  // either.
  EXPECT_EQ(server.requestCount("ios/test/1/pond.txt"), 0);
}

TEST_F(SubAppTest, AFailureEndsTheQueueAndNothingIsLeftToReport) {
  publish("farm", 1, false, false);
  publish("zoo", 1, false, false);
  publish("park", 1, false, false);
  // Replaces the good package that publish made. zoo stands between two good sub-apps, so the test
  // shows that the one before it stays installed and the one after it is not requested.
  server.AddFile("ios/test/1/zoo.zip", "not a zip");
  updater().BGDDownloadSonApp({"farm", "zoo", "park"}, {"1", "1", "1"}, 2, "", "");
  ASSERT_TRUE(runUntilBg(2));
  // Time for a third callback; neither a completion of park nor a second failure may follow.
  settle();
  EXPECT_EQ(bgCalls, (std::vector<std::string>{"complete:farm", "fail:zoo"}));
  EXPECT_EQ(background()->getNowDownloadingApp(), "");
  EXPECT_EQ(server.requestCount("ios/test/1/park.zip"), 0);
  EXPECT_FALSE(fs::exists(store("zoo.txt")));
}

TEST_F(SubAppTest, TheSameListTwiceIsOneQueueAndAllInstalledIsNothingToDo) {
  publish("farm", 1, false, false);
  updater().BGDDownloadSonApp({"farm"}, {"1"}, 2, "", "");
  // No frame runs between the two calls, so the second one meets a queue that is still busy with
  // the same list. A second queue would show as a second request for farm.zip.
  updater().BGDDownloadSonApp({"farm"}, {"1"}, 2, "", "");
  ASSERT_TRUE(runUntilBg(1));
  EXPECT_EQ(server.requestCount("ios/test/1/farm.zip"), 1);
  engine::LogCapture logs;
  // farm is installed by now. The message is expected within the call itself, as no frame is
  // stepped before the check.
  updater().BGDDownloadSonApp({"farm"}, {"1"}, 2, "", "");
  EXPECT_TRUE(logs.contains("nothing to download"));
  EXPECT_EQ(background()->getNowDownloadingApp(), "");
}

TEST_F(SubAppTest, UpdateModeOffFailsTheFirstDueSubAppAfterAFrame) {
  AppConst::UpdateMode = false;
  updater().BGDDownloadSonApp({"farm"}, {"1"}, 2, "", "");
  // The failure must not be reported from inside the call, so a caller can finish its own work
  // before OnBGDFail runs.
  EXPECT_TRUE(bgCalls.empty());
  step();
  step();
  EXPECT_EQ(bgCalls, (std::vector<std::string>{"fail:farm"}));
}

TEST_F(SubAppTest, AskingForTheSubAppTheQueueFetchesJoinsIt) {
  publish("farm", 1, false, false);
  // Slow enough that the foreground request arrives while the queue is on it.
  server.SetFault("ios/test/1/farm.zip", {.delaySeconds = 0.5});
  updater().BGDDownloadSonApp({"farm"}, {"1"}, 2, "", "");
  ASSERT_TRUE(runUntil([&] { return background()->getNowDownloadingApp() == "farm"; }));
  // farm.zip is still in transfer for the queue. The foreground has to wait for that result and
  // report it through its own callbacks, which the single request below proves.
  updater().DownloadSonApp("farm", 1);
  ASSERT_TRUE(runUntilCalls(1));
  settle();
  EXPECT_EQ(calls, (std::vector<std::string>{"complete:farm"}));
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(server.requestCount("ios/test/1/farm.zip"), 1);
  EXPECT_TRUE(installed("farm"));
}

TEST_F(SubAppTest, AJoinedQueueThatFailsIsFinishedInTheForeground) {
  publish("farm", 1, false, false);
  server.SetFault("ios/test/1/farm.zip", {.status = 500, .delaySeconds = 0.3});
  updater().BGDDownloadSonApp({"farm"}, {"1"}, 2, "", "");
  ASSERT_TRUE(runUntil([&] { return background()->getNowDownloadingApp() == "farm"; }));
  updater().DownloadSonApp("farm", 1);
  // The queue fails; the foreground downloads again, now without the fault.
  ASSERT_TRUE(runUntil([&] { return server.requestCount("ios/test/1/farm.zip") >= 1; }));
  server.SetFault("ios/test/1/farm.zip", {});
  ASSERT_TRUE(runUntilCalls(1));
  settle();
  // Other callbacks may come first, but the request has to end in a completion although the queue
  // it joined failed.
  EXPECT_EQ(calls.back(), "complete:farm");
  EXPECT_TRUE(installed("farm"));
  // At least two requests: the queue's failed one and the foreground's own.
  EXPECT_GE(server.requestCount("ios/test/1/farm.zip"), 2);
}

TEST_F(SubAppTest, DeletingWhatTheQueueFetchesStopsTheQueue) {
  publish("farm", 1, false, false);
  server.SetFault("ios/test/1/farm.zip", {.delaySeconds = 0.5});
  updater().BGDDownloadSonApp({"farm"}, {"1"}, 2, "", "");
  ASSERT_TRUE(runUntil([&] { return background()->getNowDownloadingApp() == "farm"; }));
  // The delayed answer keeps the package in transfer here. Removing the files is not enough,
  // because a queue that went on could install the sub-app again after the deletion.
  updater().DeleteApp("farm");
  settle(40);
  EXPECT_EQ(background()->getNowDownloadingApp(), "");
  EXPECT_FALSE(installed("farm"));
  EXPECT_FALSE(fs::exists(store("farm.txt")));
}

}  // namespace
