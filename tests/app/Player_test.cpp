// `sprout run` as a library: the built sample installed into a fresh store, updated from the
// sample's content server, then started in Lua.
#include "app/Player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "BuildSettings.h"
#include "app/Cli.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "resources/Util.h"
#include "support/FaultServer.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "update/FileListing.h"
#include "update/Obfuscator.h"
#include "update/ServerList.h"
#include "update/ZipMeta.h"

using namespace app;
namespace fs = std::filesystem;

namespace {

// The built sample: "package" holds what ships with the app, "server" what the content server
// offers.
const std::string kSample = std::string(build_settings::kBinaryDir) + "/sample";
// The files whose listed MD5 differs between package and server. SampleContentTest compares this
// set with the real listings, and other tests expect its size, 3, as the number of updated files,
// so a change to the sample has to be repeated here and in their literal texts.
const std::set<std::string> kChangedOnServer = {"mainapp/mainapp_comm.abx", "mainappraw/news.txt",
                                                "mainappraw/events.json"};

std::string ReadText(const fs::path& path) { return testing_support::ReadFile(path.string()); }

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Returns an empty listing after a failed read, because ASSERT macros need a void function; the
// EXPECT marks the test as failed and names the path.
sprout::FileListing Listing(const fs::path& path) {
  auto listing = sprout::FileListing::ReadFile(path.string());
  EXPECT_TRUE(listing) << path;
  return listing ? *listing : sprout::FileListing{};
}

// Paths whose entry differs between the two listings, or that only one of them has.
std::set<std::string> Differences(const sprout::FileListing& a, const sprout::FileListing& b) {
  std::set<std::string> paths;
  // The first loop finds changed entries and those missing from b, the second those missing from
  // a. With x:1, y:2 in one and x:9, z:3 in the other the result is x, y, z.
  for (const auto& e : a.entries())
    if (const auto* other = b.Find(e.path); !other || other->md5 != e.md5) paths.insert(e.path);
  for (const auto& e : b.entries())
    if (!a.Find(e.path)) paths.insert(e.path);
  return paths;
}

// Gives each test its own temporary folder, and with it an empty store under "data". Two Players
// made from options() in one test share that store, which is how a second start is tested.
class PlayerTest : public ::testing::Test {
 protected:
  RunOptions options(const std::string& platform = "desktop") {
    RunOptions o;
    o.dataFolder = dir.path("data");
    o.platform = platform;
    o.seconds = 30;  // a hung launch fails the test instead of the whole run
    return o;
  }
  fs::path store(const std::string& relative) const { return fs::path(dir.path("data")) / relative; }
  // Every file of the store's listing has the MD5 the listing gives.
  void expectStoreMatchesItsListing() {
    const sprout::FileListing listing = Listing(store("mainapp.txt"));
    // An empty listing would let the loop below pass without checking a file.
    ASSERT_FALSE(listing.entries().empty());
    for (const auto& e : listing.entries()) {
      SCOPED_TRACE(e.path);
      ASSERT_TRUE(fs::exists(store(e.path)));
      EXPECT_EQ(sprout::Util::md5file(store(e.path).string()), e.md5);
      // A name with "_" appended is a pending copy, which must be gone once the file is in place.
      EXPECT_FALSE(fs::exists(store(e.path + "_")));
    }
  }

  testing_support::TempDir dir;
};

// Runs the launch twice on one store. The first start must unpack the package and then fetch the
// changed files; the second must find nothing new and do neither.
TEST_F(PlayerTest, FirstStartInstallsAndUpdatesSecondStartFindsNothingNew) {
  Player first(options());
  ASSERT_EQ(first.Run(), kExitOk);
  EXPECT_TRUE(first.report().installed);
  EXPECT_EQ(first.report().update, LaunchReport::Update::Updated);
  EXPECT_EQ(first.report().filesUpdated, static_cast<int>(kChangedOnServer.size()));
  EXPECT_TRUE(first.report().luaStarted);
  EXPECT_EQ(first.report().Summary(),
            "installed packaged content, updated 3 files, follow-up check: no update, Lua main started");
  // The update must leave the server's listing in the store in place of the packaged one.
  EXPECT_EQ(ReadText(store("mainapp.txt")), ReadText(kSample + "/server/file/zq904/ios/test/2/mainapp.txt"));
  EXPECT_EQ(ReadText(store("mainappraw/news.txt")),
            ReadText(kSample + "/server/ios/test/2/mainappraw/news.txt"));
  expectStoreMatchesItsListing();
  for (const char* zip : {"lua.zip", "mainapp.zip", "mainappraw.zip"}) EXPECT_FALSE(fs::exists(store(zip)));

  // Captured from here on, so the zero counts below concern the second start alone.
  engine::LogCapture logs;
  Player second(options());
  ASSERT_EQ(second.Run(), kExitOk);
  EXPECT_FALSE(second.report().installed);
  EXPECT_EQ(second.report().update, LaunchReport::Update::NoUpdate);
  EXPECT_TRUE(second.report().luaStarted);
  EXPECT_EQ(logs.count("CopyFile: "), 0);
  EXPECT_EQ(logs.count("DownloadSingleFiles>> start load:"), 0);
  EXPECT_TRUE(logs.contains("sprout: packaged content already installed, no update, Lua main started"));
}

TEST_F(PlayerTest, TheWholeRoadFromLaunchToSubAppAndBackRunsInOrder) {
  engine::LogCapture logs;
  RunOptions o = options();
  o.quitAfterSeconds = 0.2;
  Player player(o);
  ASSERT_EQ(player.Run(), kExitOk);
  EXPECT_EQ(player.report().finishReason, "normal");
  const std::vector<std::string> road = {
      "======Enter Game========",
      "Copy Sub Finish",
      "AddNetworkCheckCallBack",
      "Network is OK",
      "MainAppLauch 更新完成",
      "Sample>> Lua main started",
      "Sample>> home screen shown",
      "Sample>> installing the sub-app garden",
      "Sample>> sub-app garden installed; entering it",
      "Garden>> flowers planted",
      "Garden>> back to the main app",
      "Sample>> Lua main started",
      "Sample>> the loading page started the game again",
      "Sample>> back home from the garden sub-app",
      "Sample>> done, asking the engine to quit",
  };
  std::size_t next = 0;
  for (const auto& line : logs.lines())
    if (next < road.size() && line.message.find(road[next]) != std::string::npos) ++next;
  EXPECT_EQ(next, road.size()) << "the road stopped before: " << (next < road.size() ? road[next] : "");
  // Every folder of bundles ships its manifest bundle, so no load looks for one in vain.
  EXPECT_EQ(logs.count("文件不存在"), 0);
  EXPECT_EQ(logs.count("has no event system"), 0) << "the home screen's door is routed";
  // The sub-app is installed with its listing; its package is gone.
  EXPECT_TRUE(fs::exists(store("garden.txt")));
  EXPECT_TRUE(fs::exists(store("garden/garden_assets.abx")));
  EXPECT_TRUE(fs::exists(store("lua/lua_garden.abx")));
  EXPECT_FALSE(fs::exists(store("garden.zip")));
}

TEST_F(PlayerTest, UnreachableServerStillStartsLua) {
  // One endpoint (the mainland list) on a port nothing listens on: three refused probes.
  WriteText(dir.path("profile.json"), R"({"isCN": true})");
  RunOptions o = options("android");
  o.noServer = true;
  o.endpoints =
      sprout::ServerList::Endpoints{"http://127.0.0.1:1/", "http://127.0.0.1:1/", "http://127.0.0.1:1/"};
  o.sdkProfile = dir.path("profile.json");
  Player player(o);
  int code = player.Run();
  EXPECT_EQ(code, kExitOk);
  EXPECT_TRUE(player.report().installed);
  EXPECT_EQ(player.report().update, LaunchReport::Update::Failed);
  // On a device the Lua bundles come from the store, so this also proves the installation.
  EXPECT_TRUE(player.report().luaStarted);
  EXPECT_EQ(
      player.report().Summary(),
      "installed packaged content, update failed, Lua main started, Lua from the store's bundles, installed "
      "from the package's lua.zip");
  EXPECT_EQ(ReadText(store("mainapp.txt")), ReadText(kSample + "/package/mainapp.txt"));
}

// The sample's server behind a server whose faults a test sets.
class PlayerOnFaultServerTest : public PlayerTest {
 protected:
  // The tests work on a copy of the server tree, so the shared sample output stays unchanged.
  PlayerOnFaultServerTest() { fs::copy(kSample + "/server", server.folder(), fs::copy_options::recursive); }
  RunOptions faultServerOptions() {
    RunOptions o = options();
    o.noServer = true;
    const std::string base = server.url("");
    // The sample has the same version under two roots, the top folder and "file/zq904/", and the
    // middle endpoint points to the second.
    o.endpoints = sprout::ServerList::Endpoints{base, base + "file/zq904/", base};
    return o;
  }
  testing_support::FaultServer server;
};

TEST_F(PlayerOnFaultServerTest, FailedFollowUpCheckDoesNotUndoTheUpdate) {
  // The update's listing request works; the follow-up check's fails.
  server.SetFault("file/zq904/ios/test/2/mainapp.txt", {.status = 500, .fromRequest = 2});
  Player player(faultServerOptions());
  ASSERT_EQ(player.Run(), kExitOk);
  EXPECT_EQ(player.report().update, LaunchReport::Update::Updated);
  EXPECT_EQ(player.report().filesUpdated, 3);
  // The run still exits with success: a failed follow-up is reported in its own field and leaves
  // the update's result as it was.
  EXPECT_EQ(player.report().followUp, LaunchReport::Update::Failed);
  EXPECT_EQ(player.report().Summary(),
            "installed packaged content, updated 3 files, follow-up check failed, Lua main started");
  expectStoreMatchesItsListing();
}

TEST_F(PlayerOnFaultServerTest, SlowFollowUpCheckTimesOutWithoutUndoingTheUpdate) {
  // Every probe after the first hangs, so the follow-up check outlasts the launch's time limit.
  server.SetFault("file/zq904/ios/test/2/mainapp.zip.txt", {.delaySeconds = 40, .fromRequest = 2});
  // Slow from its first request, so the opening check has to succeed through the other root.
  server.SetFault("ios/test/2/mainapp.zip.txt", {.delaySeconds = 40});
  RunOptions o = faultServerOptions();
  // 60 seconds replace the fixture's 30, which would be over before a single 40-second delay ends.
  o.seconds = 60;
  Player player(o);
  ASSERT_EQ(player.Run(), kExitOk);
  EXPECT_EQ(player.report().update, LaunchReport::Update::Updated);
  EXPECT_EQ(player.report().filesUpdated, 3);
  EXPECT_EQ(player.report().followUp, LaunchReport::Update::TimedOut);
  EXPECT_EQ(player.report().Summary(),
            "installed packaged content, updated 3 files, follow-up check timed out, Lua main started");
  expectStoreMatchesItsListing();
}

TEST_F(PlayerOnFaultServerTest, FilesFromPendingCopiesCountAsUpdated) {
  // Two of the three changed files arrived in an earlier run that did not get to install them.
  const std::string served = server.folder() + "/file/zq904/ios/test/2/";
  for (const char* file : {"mainappraw/news.txt", "mainappraw/events.json"}) {
    fs::create_directories(store(file).parent_path());
    // The served version is stored under the pending name, for example news.txt_, with the content
    // the server's listing describes.
    fs::copy_file(served + file, store(std::string(file) + "_"));
  }
  Player player(faultServerOptions());
  ASSERT_EQ(player.Run(), kExitOk);
  // filesUpdated includes the pending ones: 2 were already in the store and 1 was downloaded. The
  // request count of 0 confirms that news.txt was not fetched again.
  EXPECT_EQ(player.report().filesUpdated, 3);
  EXPECT_EQ(player.report().filesFromPending, 2);
  EXPECT_EQ(server.requestCount("file/zq904/ios/test/2/mainappraw/news.txt"), 0);
  EXPECT_EQ(
      player.report().Summary(),
      "installed packaged content, updated 3 files (2 from pending copies), follow-up check: no update, "
      "Lua main started");
  expectStoreMatchesItsListing();
}

TEST(LaunchReportTest, SummarySaysWhatEachStepDid) {
  using U = LaunchReport::Update;
  using I = LaunchReport::Install;
  // Each row pairs a report with its whole sentence. Together they cover the singular "1 file",
  // the bracket that appears when copies were pending, the follow-up part that is dropped for
  // NotRun, and a launch in which nothing worked.
  struct Case {
    I install;
    U update;
    int files, fromPending;
    U followUp;
    bool lua;
    const char* summary;
  } cases[] = {
      {I::Installed, U::Updated, 1, 0, U::NoUpdate, true,
       "installed packaged content, updated 1 file, follow-up check: no update, Lua main started"},
      {I::AlreadyInstalled, U::Updated, 3, 2, U::TimedOut, true,
       "packaged content already installed, updated 3 files (2 from pending copies), follow-up check timed "
       "out, Lua main started"},
      {I::Failed, U::Failed, 0, 0, U::NotRun, false,
       "packaged content not installed, update failed, Lua not started"},
      {I::AlreadyInstalled, U::TimedOut, 0, 0, U::NotRun, true,
       "packaged content already installed, update timed out, Lua main started"},
      {I::Installed, U::Updated, 4, 0, U::Updated, true,
       "installed packaged content, updated 4 files, follow-up check found more files, Lua main started"},
  };
  for (const Case& c : cases) {
    LaunchReport r;
    r.install = c.install;
    // Derived from the enum so that the two fields cannot contradict each other in a row.
    r.installed = c.install == I::Installed;
    r.update = c.update;
    r.filesUpdated = c.files;
    r.filesFromPending = c.fromPending;
    r.followUp = c.followUp;
    r.luaStarted = c.lua;
    EXPECT_EQ(r.Summary(), c.summary);
  }
}

TEST_F(PlayerTest, EncodedPackagesAreDecodedOnIos) {
  const fs::path package = dir.path("package");
  // EncodeFile works on files in this copy, so the sample package that other tests install stays
  // plain.
  fs::copy(kSample + "/package", package, fs::copy_options::recursive);
  for (const char* zip : {"lua.zip", "mainapp.zip", "mainappraw.zip"})
    ASSERT_TRUE(sprout::Obfuscator::EncodeFile((package / zip).string()));
  RunOptions o = options("ios");
  o.packageFolder = package.string();
  engine::LogCapture logs;
  Player player(o);
  ASSERT_EQ(player.Run(), kExitOk);
  EXPECT_EQ(logs.count("####CopyEncodedFile: "), 3);
  EXPECT_EQ(player.report().filesUpdated, 3);
  EXPECT_TRUE(player.report().luaStarted);
  expectStoreMatchesItsListing();
  // Looks at the top level of the store, where the packages land, for leftovers that still carry
  // the encoded suffix.
  for (const auto& entry : fs::directory_iterator(dir.path("data")))
    EXPECT_EQ(entry.path().string().find(sprout::Obfuscator::encoded_file_suffix()), std::string::npos)
        << entry.path();
}

TEST_F(PlayerTest, UnusablePackageOrServerFolderFailsBeforeRunning) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& package)> spoil;
    std::string serverFolder;
    const char* error;
  };
  // The configuration cases fail at different stages: an unquoted key with no closing brace is not
  // JSON, "[2]" is valid JSON but no object, and 1e400 is a well-formed number above the largest
  // double, about 1.8e308.
  const std::vector<Case> cases = {
      {"no config.json", [](const fs::path& p) { fs::remove(p / "config.json"); }, "",
       "has no readable config.json"},
      {"config.json not JSON", [](const fs::path& p) { WriteText(p / "config.json", "{wrapVersion: 2"); }, "",
       "is not a usable configuration"},
      {"config.json not an object", [](const fs::path& p) { WriteText(p / "config.json", "[2]"); }, "",
       "is not a usable configuration"},
      {"config.json number beyond double range",
       [](const fs::path& p) { WriteText(p / "config.json", R"({"wrapVersion": 1e400})"); }, "",
       "is not a usable configuration"},
      {"no mainapp.txt", [](const fs::path& p) { fs::remove(p / "mainapp.txt"); }, "", "has no mainapp.txt"},
      {"no server folder", [](const fs::path&) {}, "/nonexistent/server", "content-server folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The distance of the element from the start of the vector is its index, so the copies are
    // named package-0 to package-5 and no case sees another's damage. It works because c is a
    // reference into cases.
    const fs::path package = dir.path(std::string("package-") + std::to_string(&c - cases.data()));
    fs::copy(kSample + "/package", package, fs::copy_options::recursive);
    c.spoil(package);
    RunOptions o = options();
    o.packageFolder = package.string();
    o.serverFolder = c.serverFolder;
    engine::LogCapture logs;
    EXPECT_EQ(Player(o).Run(), kExitFailure);
    EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, c.error));
    EXPECT_FALSE(logs.contains("Lua main started"));
  }
}

TEST_F(PlayerTest, PackagedContentThatCannotBeInstalledEndsTheRun) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& package, const fs::path& data)> spoil;
  };
  const std::vector<Case> cases = {
      // Stands in for a read-only data folder (root may write anywhere): no package unpacks.
      {"store folders taken by files",
       [](const fs::path&, const fs::path& data) {
         fs::create_directories(data);
         for (const char* name : {"lua", "mainapp", "mainappraw"}) WriteText(data / name, "");
       }},
      {"empty listing and no packages",
       [](const fs::path& package, const fs::path&) {
         WriteText(package / "mainapp.txt", "");
         for (const char* zip : {"lua.zip", "mainapp.zip", "mainappraw.zip"}) fs::remove(package / zip);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string n = std::to_string(&c - cases.data());
    const fs::path package = dir.path("package-" + n);
    const fs::path data = dir.path("data-" + n);
    fs::copy(kSample + "/package", package, fs::copy_options::recursive);
    c.spoil(package, data);
    RunOptions o = options();
    o.packageFolder = package.string();
    o.dataFolder = data.string();
    engine::LogCapture logs;
    Player player(o);
    EXPECT_EQ(player.Run(), kExitFailure);
    EXPECT_TRUE(
        logs.containsAt(engine::LogLevel::Error, "sprout: the packaged content cannot be installed ("));
    EXPECT_TRUE(logs.contains("cannot be unpacked"));
    EXPECT_EQ(player.report().install, LaunchReport::Install::Failed);
    EXPECT_FALSE(logs.contains("no launch page"));
    EXPECT_FALSE(logs.contains("Lua main started"));
  }
}

TEST_F(PlayerTest, DeviceSummarySaysWhereTheScriptsCameFrom) {
  // New scripts packed into a package's lua folder reach a fresh store through its lua.zip.
  const fs::path package = dir.path("package");
  const fs::path sources = dir.path("lua");
  fs::copy(kSample + "/package", package, fs::copy_options::recursive);
  fs::copy(std::string(build_settings::kSourceDir) + "/content/sample/lua", sources,
           fs::copy_options::recursive);
  std::string main = ReadText(sources / "Comm/Main.lua");
  const std::string started = "Sample>> Lua main started";
  ASSERT_NE(main.find(started), std::string::npos);
  main.replace(main.find(started), started.size(), "Sample>> Lua main of the new scripts started");
  WriteText(sources / "Comm/Main.lua", main);
  std::vector<std::string> args = {"sprout", "pack", "lua", sources.string(), (package / "lua").string()};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  ASSERT_EQ(app::RunCli(static_cast<int>(argv.size()), argv.data()), kExitOk);

  struct Case {
    const char* name;
    std::string luaFolder;
    const char* source;
  };
  const Case cases[] = {
      {"fresh store", "", "Lua from the store's bundles, installed from the package's lua.zip"},
      {"store already installed", "", "Lua from the store's bundles"},
      {"source folder", sources.string(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions o = options("android");
    o.packageFolder = package.string();
    o.luaFolder = c.luaFolder;

    // No server answers: an update would bring the server's scripts over the new ones.
    o.noServer = true;
    o.endpoints =
        sprout::ServerList::Endpoints{"http://127.0.0.1:1/", "http://127.0.0.1:1/", "http://127.0.0.1:1/"};
    engine::LogCapture logs;
    // Stopped once the home screen is up: without a server the sub-app would never come.
    std::atomic<bool> stop{false};
    int token = engine::Log::AddListener([&stop](engine::LogLevel, const std::string& message) {
      if (message.find("Sample>> home screen shown") != std::string::npos) stop = true;
    });
    Player player(o);
    EXPECT_EQ(player.Run(&stop), kExitInterrupted);
    engine::Log::RemoveListener(token);
    EXPECT_TRUE(logs.contains("Sample>> Lua main of the new scripts started"));
    const std::string source = c.source ? c.source : "Lua from " + c.luaFolder;
    EXPECT_TRUE(player.report().Summary().ends_with("Lua main started, " + source))
        << player.report().Summary();
  }
}

TEST(LaunchReportTest, SummaryTellsHowTheLuaMainEnded) {
  struct Case {
    bool started, failed, mainFailed;
    const char* ending;
  };
  // For a started Lua the main's flag decides on "failed", and luaFailed tells whether the frame
  // work stopped with it. If Lua never started, luaFailed separates a host that broke from one
  // with no failure to report.
  const Case cases[] = {
      {true, false, false, ", Lua main started"},
      {true, true, true, ", Lua main failed"},
      {true, false, true, ", Lua main failed (its frame work keeps running)"},
      {false, true, false, ", Lua host failed to start"},
      {false, false, false, ", Lua not started"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    LaunchReport report;
    report.luaStarted = c.started;
    report.luaFailed = c.failed;
    report.luaMainFailed = c.mainFailed;
    // Compares the end alone, as the rest of the sentence comes from fields left at their
    // defaults.
    EXPECT_TRUE(report.Summary().ends_with(c.ending)) << report.Summary();
  }
}

TEST_F(PlayerTest, LogFileFolderIsCreatedOrAClearUsageError) {
  RunOptions o = options();
  o.frames = 2;
  o.noServer = true;
  o.logFile = dir.path("logs/nested/run.log");
  Player(o).Run();
  engine::Log::SetFile("");
  EXPECT_NE(ReadText(o.logFile).find("sprout: running"), std::string::npos);

  WriteText(dir.path("plain"), "a file, not a folder");
  o.logFile = dir.path("plain/run.log");
  engine::LogCapture logs;
  EXPECT_EQ(Player(o).Run(), kExitUsage);
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "--log-file"));
}

TEST(SampleContentTest, ServerVersionDiffersFromThePackageInTheIntendedFiles) {
  const sprout::FileListing packaged = Listing(kSample + "/package/mainapp.txt");
  // Two roots, two platforms and two modes make eight version folders, such as
  // server/file/zq904/android/test/2, and each must offer the same set of changes.
  for (const char* root : {"file/zq904/", ""})
    for (const char* platform : {"android", "ios"})
      for (const char* mode : {"test", "production"}) {
        const fs::path version =
            fs::path(kSample) / "server" / (std::string(root) + platform + "/" + mode + "/2");
        SCOPED_TRACE(version.string());
        const sprout::FileListing served = Listing(version / "mainapp.txt");
        EXPECT_EQ(Differences(packaged, served), kChangedOnServer);
        for (const auto& e : served.entries()) {
          SCOPED_TRACE(e.path);
          EXPECT_EQ(sprout::Util::md5file((version / e.path).string()), e.md5);
        }
        for (const char* zip : {"lua.zip", "mainapp.zip", "mainappraw.zip"}) {
          SCOPED_TRACE(zip);
          // Parse gives no value for a malformed text, so the ASSERT below must come before the
          // fields are read.
          auto meta = sprout::ZipMeta::Parse(ReadText(version / (std::string(zip) + ".txt")));
          ASSERT_TRUE(meta);
          EXPECT_EQ(meta->md5, sprout::Util::md5file((version / zip).string()));
          EXPECT_EQ(meta->size, fs::file_size(version / zip));
        }
      }
  // The changed files really differ in content, not only in their listed digest.
  EXPECT_NE(ReadText(kSample + "/server/ios/test/2/mainappraw/news.txt"),
            ReadText(kSample + "/stage/packaged/mainappraw/news.txt"));
}

}  // namespace

TEST_F(PlayerTest, ScreenshotShowsTheSampleSpriteAndMesh) {
  RunOptions o = options();
  o.frames = 5;
  o.screenWidth = 90;
  o.screenHeight = 160;
  o.screenshot = dir.path("shot.png");
  Player player(o);
  ASSERT_EQ(player.Run(), kExitOk);
  std::string png = ReadText(o.screenshot);
  ASSERT_FALSE(png.empty());
  engine::Texture2D shot(0, 0);
  ASSERT_TRUE(shot.LoadImage({reinterpret_cast<const uint8_t*>(png.data()), png.size()}));
  ASSERT_EQ(shot.width(), 90);
  ASSERT_EQ(shot.height(), 160);
  // Allows each colour channel to be off by up to 23 and ignores alpha: a wanted 140 accepts 117
  // to 163, so slight rendering differences pass.
  auto near = [](engine::Color32 got, engine::Color32 want) {
    return std::abs(got.r - want.r) < 24 && std::abs(got.g - want.g) < 24 && std::abs(got.b - want.b) < 24;
  };
  // Rows count from the bottom: sky at the top, the ground's mesh at the bottom, the sprite's stem
  // in the middle.
  EXPECT_TRUE(near(shot.GetPixel(45, 150).ToColor32(), {140, 199, 242, 255})) << shot.GetPixel(45, 150);
  engine::Color32 ground = shot.GetPixel(45, 10).ToColor32();
  EXPECT_GT(ground.g, ground.r + 30) << ground;
  EXPECT_TRUE(near(shot.GetPixel(45, 71).ToColor32(), {60, 140, 40, 255})) << shot.GetPixel(45, 71);
}

TEST(ScreenSize, OnlyWidthByHeightInRangeIsAccepted) {
  struct Case {
    const char* text;
    bool ok;
    int w = 0, h = 0;
  };
  for (const Case& c : {Case{"720x1280", true, 720, 1280}, Case{"1x1", true, 1, 1}, Case{"16384x2", true, 16384, 2},
                        Case{"0x10", false}, Case{"16385x10", false}, Case{"720", false}, Case{"x720", false},
                        Case{"720x", false}, Case{"-5x5", false}, Case{"5x5x5", false}, Case{"99999999x1", false}}) {
    SCOPED_TRACE(c.text);
    int w = 0, h = 0;
    EXPECT_EQ(ParseScreenSize(c.text, &w, &h), c.ok);
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
}

TEST_F(PlayerTest, ScreenshotOfAFrameNeverReachedFails) {
  RunOptions o = options();
  o.frames = 3;
  o.screenWidth = 8;
  o.screenHeight = 8;
  o.screenshot = dir.path("late.png");
  // The run ends after 3 frames, so frame 10 never comes and the requested picture cannot be
  // taken.
  o.screenshotFrame = 10;
  engine::LogCapture logs;
  EXPECT_EQ(Player(o).Run(), kExitFailure);
  EXPECT_TRUE(logs.contains("the run ended before frame 10; no screenshot was written"));
  EXPECT_FALSE(fs::exists(o.screenshot));
}

TEST_F(PlayerTest, BackFromTheGardenTheHomeScreenHasItsGroundAndPot) {
  RunOptions o = options();
  o.quitAfterSeconds = 0.2;
  o.screenWidth = 90;
  o.screenHeight = 160;
  o.screenshot = dir.path("back.png");
  engine::LogCapture logs;
  Player player(o);
  ASSERT_EQ(player.Run(), kExitOk);
  ASSERT_TRUE(logs.contains("Sample>> back home from the garden sub-app"));
  std::string png = ReadText(o.screenshot);
  engine::Texture2D shot(0, 0);
  ASSERT_TRUE(shot.LoadImage({reinterpret_cast<const uint8_t*>(png.data()), png.size()}));
  // Rows from the bottom: the ground's mesh low down, the pot under the home screen's sprout.
  engine::Color32 ground = shot.GetPixel(20, 10).ToColor32();
  EXPECT_GT(ground.g, ground.r + 30) << ground;
  engine::Color32 pot = shot.GetPixel(45, 62).ToColor32();
  EXPECT_GT(pot.r, pot.g + 30) << pot;
  EXPECT_GT(pot.r, pot.b + 60) << pot;
}

TEST_F(PlayerTest, ALandscapeScreenShowsTheWholeHomeScreen) {
  RunOptions o = options();
  o.quitAfterSeconds = 0.2;
  o.screenWidth = 640;
  o.screenHeight = 360;
  o.screenshot = dir.path("landscape.png");
  Player player(o);
  ASSERT_EQ(player.Run(), kExitOk);
  std::string png = ReadText(o.screenshot);
  engine::Texture2D shot(0, 0);
  ASSERT_TRUE(shot.LoadImage({reinterpret_cast<const uint8_t*>(png.data()), png.size()}));
  auto green = [&](int x, int y) {
    engine::Color32 c = shot.GetPixel(x, y).ToColor32();
    return c.g > c.r + 30 && c.g > c.b + 30;
  };
  auto sky = [&](int x, int y) {
    engine::Color32 c = shot.GetPixel(x, y).ToColor32();
    return c.b > c.r + 40 && c.b > c.g;
  };
  // Rows from the bottom. The layout follows the screen's height: the title's stem below the top
  // edge with sky above it, the door above the bottom edge; the ground reaches both sides.
  EXPECT_TRUE(green(320, 280)) << "the title " << shot.GetPixel(320, 280);
  EXPECT_TRUE(sky(320, 350)) << "above the title " << shot.GetPixel(320, 350);
  const std::string doorPng =
      ReadText(std::string(build_settings::kSourceDir) + "/content/sample/mainapp/mainapp_home/door.png");
  engine::Texture2D door(0, 0);
  ASSERT_TRUE(door.LoadImage({reinterpret_cast<const uint8_t*>(doorPng.data()), doorPng.size()}));
  const engine::Color32 doorCentre = door.GetPixel(door.width() / 2, door.height() / 2).ToColor32();
  const engine::Color32 seen = shot.GetPixel(382, 88).ToColor32();
  EXPECT_TRUE(std::abs(seen.r - doorCentre.r) < 16 && std::abs(seen.g - doorCentre.g) < 16 &&
              std::abs(seen.b - doorCentre.b) < 16)
      << "the door's centre " << shot.GetPixel(382, 88) << " vs "
      << door.GetPixel(door.width() / 2, door.height() / 2);
  EXPECT_TRUE(green(5, 5)) << "the ground on the left " << shot.GetPixel(5, 5);
  EXPECT_TRUE(green(634, 5)) << "the ground on the right " << shot.GetPixel(634, 5);
}
