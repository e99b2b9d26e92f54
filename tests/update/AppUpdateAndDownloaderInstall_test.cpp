// Installation of the packaged content into the store.
#include <gtest/gtest.h>

#include "update/AppUpdateAndDownloader.h"
#include "update/ContentStore.h"
#include "update/FileListing.h"
#include "update/UpdaterFixture.h"

using namespace sprout;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

class InstallTest : public UpdaterTest {
 protected:
  // Writes the listing and the three packages of the main application. The tag goes into each
  // file's content, so reading a file back from the store tells which version was installed. The
  // listing names only lua/lua.abx, although the packages carry two more files that the tests
  // expect in the store.
  void packageMainApp(const std::string& tag) {
    FileListing listing;
    listing.Add("lua/lua.abx", Md5("lua " + tag));
    WriteText(packageDir() + "/" + ContentStore::kMainAppListing, listing.ToText());
    WriteZip(packageDir() + "/lua.zip", {{"lua/", ""}, {"lua/lua.abx", "lua " + tag}});
    WriteZip(packageDir() + "/mainapp.zip", {{"mainapp/comm.abx", "comm " + tag}});
    WriteZip(packageDir() + "/mainappraw.zip", {{"mainappraw/a.txt", "raw " + tag}});
  }
  // The default of 0 stands for no recorded installation, which is what the failure tests check
  // for.
  int miniVersion() { return engine().application().preferences().GetInt("MiniVersion", 0); }
};

TEST_F(InstallTest, FirstStartInstallsEveryPackageOnEachPlatform) {
  for (auto platform : {engine::RuntimePlatform::Desktop, engine::RuntimePlatform::Android}) {
    SCOPED_TRACE(engine::RuntimePlatformName(platform));
    // The second platform must begin with an empty store, or the files left by the first one would
    // satisfy the checks below.
    fs::remove_all(storeDir());
    fs::create_directories(storeDir());
    calls.clear();
    engine().application().platform = platform;
    EXPECT_TRUE(AppConst::SetConfig(R"({"resVersion": 3})"));
    packageMainApp("v3");
    updater().InitGame();
    ASSERT_TRUE(runUntilCalls(1));
    // Some further frames after the first callback, so that a second one would show up in calls.
    settle(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"complete:mainapp"}));
    EXPECT_EQ(ReadText(store("lua/lua.abx")), "lua v3");
    EXPECT_EQ(ReadText(store("mainapp/comm.abx")), "comm v3");
    EXPECT_EQ(ReadText(store("mainappraw/a.txt")), "raw v3");
    EXPECT_EQ(ReadText(store("mainapp.txt")), ReadText(packageDir() + "/mainapp.txt"));
    for (const char* zip : {"lua.zip", "mainapp.zip", "mainappraw.zip"}) EXPECT_FALSE(fs::exists(store(zip)));
    EXPECT_EQ(miniVersion(), 3);
  }
}

TEST_F(InstallTest, SecondStartCompletesAtOnceAndARaisedVersionInstallsAgain) {
  EXPECT_TRUE(AppConst::SetConfig(R"({"resVersion": 3})"));
  packageMainApp("v3");
  updater().InitGame();
  ASSERT_TRUE(runUntilCalls(1));

  // Clearing the list and checking it right after InitGame(), without a step in between, is what
  // shows that an installed version completes within the call.
  calls.clear();
  engine::LogCapture logs;
  updater().InitGame();
  EXPECT_EQ(calls, (std::vector<std::string>{"complete:mainapp"}));  // in the same frame
  EXPECT_EQ(logs.count("CopyFile: "), 0);
  EXPECT_EQ(updater().installOutcome().kind, InstallOutcome::Kind::AlreadyInstalled);

  calls.clear();
  // Only the raised number makes InitGame() install again: the recorded version is 3 and the
  // configuration now asks for 4.
  EXPECT_TRUE(AppConst::SetConfig(R"({"resVersion": 4})"));
  packageMainApp("v4");
  updater().InitGame();
  ASSERT_TRUE(runUntilCalls(1));
  EXPECT_EQ(ReadText(store("lua/lua.abx")), "lua v4");
  EXPECT_EQ(ReadText(store("mainapp.txt")), ReadText(packageDir() + "/mainapp.txt"));
  EXPECT_EQ(miniVersion(), 4);
  EXPECT_EQ(updater().installOutcome().kind, InstallOutcome::Kind::Installed);
}

TEST_F(InstallTest, MissingPackagedListingEndsWithoutCallback) {
  EXPECT_TRUE(AppConst::SetConfig(R"({"resVersion": 3})"));
  updater().InitGame();
  // There is no callback to wait for, so the test lets time pass and then checks that neither
  // completion nor failure was reported.
  settle(30);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(miniVersion(), 0);
}

TEST_F(InstallTest, PackageWithAnEntryOutsideTheStoreIsNotUnpacked) {
  EXPECT_TRUE(AppConst::SetConfig(R"({"resVersion": 1})"));
  packageMainApp("v1");
  // Replaces the good mainapp.zip written just before and leaves the other two packages as they
  // are. The harmless entry comes first on purpose of the check below: mainapp/comm.abx must be
  // absent too, so the archive is refused as a whole.
  WriteZip(packageDir() + "/mainapp.zip", {{"mainapp/comm.abx", "comm"}, {"../../escaped.txt", "x"}});
  engine::LogCapture logs;
  updater().InitGame();
  ASSERT_TRUE(runUntilCalls(1));
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "entry outside the target folder refused"));
  EXPECT_FALSE(fs::exists(store("mainapp/comm.abx")));
  EXPECT_FALSE(fs::exists(dir.path("escaped.txt")));
  EXPECT_FALSE(fs::exists(store("mainapp.zip")));
  EXPECT_EQ(ReadText(store("lua/lua.abx")), "lua v1");  // the other packages still go in
  // Not reported or marked installed: the next start installs the packaged content again.
  EXPECT_EQ(updater().installOutcome().kind, InstallOutcome::Kind::Failed);
  EXPECT_NE(updater().installOutcome().error.find("mainapp.zip"), std::string::npos);
  EXPECT_EQ(miniVersion(), 0);
  EXPECT_FALSE(fs::exists(store("mainapp.txt")));
}

TEST_F(InstallTest, BuiltInSubAppsReportProgressPerPackageAndSkipInstalledOnes) {
  engine().application().platform = engine::RuntimePlatform::Android;
  // Both platform lists are filled with different names, so taking the iOS one here would look for
  // a sub-app that has no package.
  EXPECT_TRUE(AppConst::SetConfig(R"({"androidLocalPro": "puzzle,farm,zoo", "iosLocalPro": "other"})"));
  for (std::string app : {"puzzle", "farm", "zoo"}) {
    FileListing listing;
    listing.Add(app + "/a.abx", Md5(app));
    WriteText(packageDir() + "/" + ContentStore::ListingName(app), listing.ToText());
    WriteZip(packageDir() + "/" + app + "lua.zip", {{"lua/" + app + ".abx", "lua"}});
    WriteZip(packageDir() + "/" + app + ".zip", {{app + "/a.abx", app}});
    // no raw package: skipped without unpacking, progress still reported
  }
  // A listing in the store marks a sub-app as installed. This text is no real listing, so finding
  // it unchanged at the end shows that zoo was left alone.
  WriteText(store("zoo.txt"), "installed");
  updater().InitSubApp();
  ASSERT_TRUE(runUntilCalls(1));
  EXPECT_EQ(calls, (std::vector<std::string>{"complete:AllSubApp"}));
  // The divisor counts all three names, the skipped one included. Each sub-app owns a third, split
  // again over its three packages: puzzle reports 1/9, 2/9 and 3/9, farm 4/9, 5/9 and 6/9. Zoo
  // reports nothing, so the last value is 2/3 and not 1, and callers must rely on the completion
  // callback.
  const float n = 3;
  std::vector<float> expected = {1 / 3.f / n,         2 / 3.f / n,         3 / 3.f / n,
                                 1 / n + 1 / 3.f / n, 1 / n + 2 / 3.f / n, 1 / n + 3 / 3.f / n};
  ASSERT_EQ(progress.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(progress[i], expected[i], 1e-6);
  EXPECT_EQ(ReadText(store("puzzle/a.abx")), "puzzle");
  EXPECT_EQ(ReadText(store("farm.txt")), ReadText(packageDir() + "/farm.txt"));
  EXPECT_EQ(ReadText(store("zoo.txt")), "installed");
  EXPECT_FALSE(fs::exists(store("zoo/a.abx")));
  EXPECT_FALSE(fs::exists(store("puzzle.zip")));
}

// No built-in sub-apps leaves one empty name: it asks for no listing, so the installation ends
// with its closing wait alone (a request would cost a frame of every launch).
TEST_F(InstallTest, NoBuiltInSubAppsEndsWithTheClosingWaitAlone) {
  // The platform is not set in this test, and the iOS entry is the one that applies.
  EXPECT_TRUE(AppConst::SetConfig(R"({"iosLocalPro": ""})"));
  WriteText(packageDir() + "/" + ContentStore::ListingName(""), "");
  updater().InitSubApp();
  step(1, 0.05);  // its first frame's end: the wait begins
  step(1, 0.05);
  EXPECT_TRUE(calls.empty());
  step(1, 0.05);  // 0.1 s on
  EXPECT_EQ(calls, (std::vector<std::string>{"complete:AllSubApp"}));
  EXPECT_FALSE(fs::exists(store(ContentStore::ListingName(""))));
}

TEST_F(InstallTest, TwoBuiltInSubAppsGoFromOneSixthToOne) {
  EXPECT_TRUE(AppConst::SetConfig(R"({"iosLocalPro": "a,b"})"));
  for (std::string app : {"a", "b"}) {
    WriteText(packageDir() + "/" + app + ".txt", "");
    for (std::string zip : {app + "lua.zip", app + ".zip", app + "raw.zip"})
      WriteZip(packageDir() + "/" + zip, {{app + "/" + zip, "x"}});
  }
  updater().InitSubApp();
  ASSERT_TRUE(runUntilCalls(1));
  ASSERT_EQ(progress.size(), 6u);
  // Two sub-apps with three packages each give six equal steps, from 1/6 for the first package to
  // 6/6 for the last.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(progress[i], (i + 1) / 6.0, 1e-6);
  // This is the unpacked entry b/braw.zip, not the package braw.zip, which would lie directly in
  // the store.
  EXPECT_TRUE(fs::exists(store("b/braw.zip")));
}

}  // namespace
