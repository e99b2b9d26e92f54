// The built sample's server folder published on nginx, as studios publish theirs: what the updater
// does against a real web server rather than our own.
#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "resources/Util.h"
#include "update/AppUpdateAndDownloader.h"
#include "update/ContentStore.h"
#include "update/FileListing.h"
#include "update/ListingSignature.h"
#include "update/NginxServer.h"
#include "update/UpdaterFixture.h"

using namespace sprout;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const std::string kSample = std::string(build_settings::kBinaryDir) + "/sample";

class NginxUpdateTest : public UpdaterTest {
 protected:
  // Every file the store's listing of `app` names has the listed MD5, and no pending copy is left.
  void expectStoreMatches(const std::string& app) {
    auto listing = FileListing::ReadFile(store(ContentStore::ListingName(app)));
    ASSERT_TRUE(listing);
    ASSERT_FALSE(listing->entries().empty());
    for (const auto& e : listing->entries()) {
      SCOPED_TRACE(e.path);
      EXPECT_EQ(Util::md5file(store(e.path)), e.md5);
      EXPECT_FALSE(fs::exists(store(e.path + "_")));
    }
  }
  bool runJob(const std::function<void()>& start) {
    calls.clear();
    start();
    return runUntilCalls(1, 60);
  }
};

TEST_F(NginxUpdateTest, SampleFolderInstallsUpdatesAddsASubAppThenFindsNothingNew) {
  if (NginxServer::Binary().empty()) GTEST_SKIP() << "nginx is not installed (scripts/setup installs nginx-light)";
  NginxServer nginx(kSample + "/server");
  ASSERT_TRUE(nginx.started()) << ReadText(nginx.errorLog());
  const std::string server = kSample + "/server/ios/test/2/";

  fs::copy(kSample + "/package", packageDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // The sample's configuration, asking the device for its servers: nginx.
  ASSERT_TRUE(AppConst::SetConfig(R"({"wrapVersion": 2, "resVersion": 2, "testLocalUrl": false})"));
  remoteConfig = ServerJson({Entry(nginx.url())});
  // The sample's server folder is signed with the build's key (a keyless build leaves it unsigned).
  ListingSignature::SetTrustedKey(build_settings::kListingPublicKey);

  ASSERT_TRUE(runJob([&] { updater().InitGame(); }));
  EXPECT_EQ(updater().installOutcome().kind, InstallOutcome::Kind::Installed) << updater().installOutcome().error;

  // First update: the files that differ on the server.
  ASSERT_TRUE(runJob([&] { updater().UpdateGame("mainapp", -1); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"complete:mainapp"}));
  EXPECT_EQ(updater().updateOutcome().kind, UpdateOutcome::Kind::Updated) << updater().updateOutcome().error;
  const FileListing packaged = FileListing::ReadFile(packageDir() + "/mainapp.txt").value();
  const FileListing served = FileListing::ReadFile(server + "mainapp.txt").value();
  int differing = 0;
  for (const auto& e : served.entries())
    if (const auto* old = packaged.Find(e.path); !old || old->md5 != e.md5) ++differing;
  ASSERT_GT(differing, 0);
  EXPECT_EQ(updater().updateOutcome().downloaded, differing);
  EXPECT_EQ(ReadText(store("mainapp.txt")), ReadText(server + "mainapp.txt"));
  expectStoreMatches("mainapp");

  // A sub-app from its package, its listing verified.
  ASSERT_TRUE(runJob([&] { updater().DownloadSonApp("garden", -1); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"complete:garden"}));
  EXPECT_TRUE(AppUpdateAndDownloader::IsAppIsInstalled("garden"));
  EXPECT_EQ(ReadText(store("garden.txt")), ReadText(server + "garden.txt"));
  EXPECT_FALSE(fs::exists(store("garden.zip")));
  expectStoreMatches("garden");

  // Nothing new on a second run, for either.
  ASSERT_TRUE(runJob([&] { updater().UpdateGame("mainapp", -1); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"noupdate"}));
  ASSERT_TRUE(runJob([&] { updater().UpdateGame("garden", -1); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"noupdate"}));

  // It was nginx that answered, listings included.
  const std::string log = ReadText(nginx.accessLog());
  EXPECT_NE(log.find("GET /ios/test/2/mainapp.txt?ran="), std::string::npos) << log.substr(0, 2000);
  EXPECT_NE(log.find("GET /ios/test/2/garden.zip "), std::string::npos);
  if (!ListingSignature::TrustedKey().empty()) {
    EXPECT_NE(log.find("GET /ios/test/2/mainapp.txt.sig?ran="), std::string::npos);
    EXPECT_NE(log.find("GET /ios/test/2/garden.txt.sig?ran="), std::string::npos);
  }
}

}  // namespace
