// A run of the updater against a real loopback content server: a package folder, a content store,
// the services of a device that offers the test server as its remote server list, and a record of
// the callbacks in the order they came.
#pragma once

#include <openssl/evp.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "config/AppConst.h"
#include "support/EngineFixture.h"
#include "support/FaultServer.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "update/AppUpdateAndDownloader.h"
#include "update/ListingSignature.h"
#include "support/ZipFiles.h"
#include "update/UpdaterServices.h"

namespace testing_support {

// Returns the digest as 32 lower-case hex digits, the form the tests write into listings. Each
// byte gives its high half first, so 0x3f becomes "3f".
inline std::string Md5(const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) out += {hex[digest[i] >> 4], hex[digest[i] & 15]};
  return out;
}

inline std::string ReadText(const std::string& path) { return ReadFile(path); }

// Creates missing parent folders, so tests can write "farm/a.abx" into an empty store. The stream
// is a temporary that closes at the end of the statement, so the file is complete on return.
inline void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Both members hold the PEM text itself, not the names of the files it was read from.
struct KeyPair {
  std::string privatePem, publicPem;
};

// GenerateKeyPair writes files, so the pair goes through `dir` and is read back. Pairs made in the
// same folder need different names.
inline KeyPair MakeKeys(const TempDir& dir, const std::string& name) {
  const std::string privateFile = dir.path(name + ".key.pem"), publicFile = dir.path(name + ".pub.pem");
  engine::Status made = sprout::ListingSignature::GenerateKeyPair(privateFile, publicFile);
  EXPECT_TRUE(made.ok()) << (made ? "" : made.error());
  return {engine::ReadFileBytes(privateFile).value(), engine::ReadFileBytes(publicFile).value()};
}

// A failed signing does not stop the test: it is recorded as a failure and an empty string is
// returned.
inline std::string SignOrDie(const std::string& privatePem, const std::string& path, const std::string& listing) {
  auto signature = sprout::ListingSignature::Sign(privatePem, path, listing);
  EXPECT_TRUE(signature.ok()) << (signature ? "" : signature.error());
  return signature ? *signature : "";
}

// The entries must be finished JSON objects, as Entry makes them. Both keys get the same list, so
// the servers offered do not depend on test mode.
inline std::string ServerJson(const std::vector<std::string>& entries) {
  std::string list;
  for (const auto& e : entries) list += (list.empty() ? "" : ",") + e;
  return "{\"urls\": [" + list + "], \"test_urls\": [" + list + "]}";
}

// The arguments are inserted without escaping, so they must not contain quotes or backslashes.
inline std::string Entry(const std::string& url, const std::string& slash = "/",
                         const std::string& suffix = "") {
  return "{\"url\": \"" + url + "\", \"slash\": \"" + slash + "\", \"suffix\": \"" + suffix + "\"}";
}

// The constructor sets up paths, global settings and services, but the updater is made only at the
// first updater() call. A test can therefore still change `services` or `remoteConfig` in its
// first lines.
class UpdaterTest : public EngineTest {
 protected:
  UpdaterTest() {
    std::filesystem::create_directories(packageDir());
    std::filesystem::create_directories(storeDir());
    engine().application().paths().Set({packageDir(), storeDir(), dir.path("cache"), dir.path("data")});
    sprout::AppConst::SetTestModeQuery([] { return true; });
    EXPECT_TRUE(sprout::AppConst::SetConfig("{}"));
    sprout::AppConst::UpdateMode = true;
    sprout::AppConst::DebugMode = true;
    // Runs as a build without a listing key; the tests of signed listings set one.
    sprout::ListingSignature::SetTrustedKey("");
    sprout::UpdaterServices& s = services;
    s.isInCN = [] { return false; };
    // Reads the member at each call, so a test may also assign a new remoteConfig after the
    // updater exists.
    s.getMainAppUrls = [this] { return remoteConfig; };
    s.makeToast = [this](const std::string& m) { toasts.push_back(m); };
    s.sendEvent = [this](const std::string& e, const std::map<std::string, std::string>& p) {
      events.push_back(e);
      eventParams.push_back(p);
    };
    remoteConfig = ServerJson({Entry(server.url(""))});
  }
  ~UpdaterTest() override {
    if (auto* u =
            sprout::AppUpdateAndDownloader::IsInited() ? sprout::AppUpdateAndDownloader::Instance() : nullptr)
      u->CancelDownload();
    // Transfers are cancelled first, then the engine goes while this class's members are still
    // alive, because the callbacks write into them. The settings restored below are global and
    // would otherwise leak into the next test.
    engine_.reset();
    sprout::ListingSignature::SetTrustedKey(build_settings::kListingPublicKey);
    sprout::AppConst::SetTestModeQuery(nullptr);
    EXPECT_TRUE(sprout::AppConst::SetConfig("{}"));
    sprout::AppConst::UpdateMode = false;
    sprout::AppConst::DebugMode = true;
  }

  std::string packageDir() const { return dir.path("package"); }
  std::string storeDir() const { return dir.path("store"); }
  std::string store(const std::string& relative) const { return storeDir() + "/" + relative; }

  // The updater, on this fixture's services, with every callback recorded into `calls`.
  sprout::AppUpdateAndDownloader& updater() {
    auto* u = wired_ ? sprout::AppUpdateAndDownloader::Instance()
                     : sprout::AppUpdateAndDownloader::Instance(services);
    // The callbacks are set once only, so a test that replaces one keeps its own through later
    // updater() calls.
    if (!wired_) {
      wired_ = true;
      u->OnProgress = [this](float p) { progress.push_back(p); };
      u->OnComplete = [this](std::string app) { calls.push_back("complete:" + app); };
      u->OnFail = [this](std::string app) { calls.push_back("fail:" + app); };
      u->OnNoUpdate = [this] { calls.push_back("noupdate"); };
    }
    return *u;
  }

  // Steps frames (0.05 s each) while transfers run in real time, until `done` or a real-time limit.
  bool runUntil(const std::function<bool()>& done, double limitSeconds = 30) {
    // The limit is measured on the real clock because the transfers run on it, while the frames
    // advance engine time by 0.05 s a pass. If `done` holds at the start, no frame is stepped.
    auto start = std::chrono::steady_clock::now();
    while (!done()) {
      if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(limitSeconds))
        return false;
      step(1, 0.05);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool runUntilCalls(std::size_t n, double limitSeconds = 30) {
    return runUntil([&] { return calls.size() >= n; }, limitSeconds);
  }
  // A few more frames, to see that nothing else arrives.
  void settle(int frames = 20) {
    // The default 20 frames are one second of engine time but only about 40 ms of real time.
    for (int i = 0; i < frames; ++i) {
      step(1, 0.05);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // Members are destroyed in reverse order, so the folder and the server outlive the services and
  // records declared after them.
  TempDir dir;
  FaultServer server;
  std::string remoteConfig;
  // What the updater asks of the device; changes after updater() apply through updater().services().
  sprout::UpdaterServices services = sprout::UpdaterServices::Defaults();
  std::vector<std::string> calls;
  std::vector<float> progress;
  std::vector<std::string> toasts;
  std::vector<std::string> events;
  // Entry i belongs to events[i]; a test that clears one list and not the other loses that match.
  std::vector<std::map<std::string, std::string>> eventParams;

 private:
  bool wired_ = false;
};

}  // namespace testing_support
