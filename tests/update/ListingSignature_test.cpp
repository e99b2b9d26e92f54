#include "update/ListingSignature.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/core/Files.h"
#include "update/UpdaterFixture.h"

using namespace sprout;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

class ListingSignatureTest : public ::testing::Test {
 protected:
  TempDir dir;
  KeyPair keys = MakeKeys(dir, "studio");
  KeyPair other = MakeKeys(dir, "other");
};

TEST_F(ListingSignatureTest, KeyFilesArePemAndThePrivateOneIsTheOwnersOnly) {
  EXPECT_TRUE(keys.privatePem.starts_with("-----BEGIN PRIVATE KEY-----"));
  EXPECT_TRUE(keys.publicPem.starts_with("-----BEGIN PUBLIC KEY-----"));
  EXPECT_NE(keys.publicPem, other.publicPem);
  struct stat info {};
  ASSERT_EQ(::stat(dir.path("studio.key.pem").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ListingSignatureTest, OnlyTheSignedListingAtItsOwnPlaceVerifies) {
  const std::string path = "ios/test/4/mainapp.txt";
  const std::string listing = "lua/lua.abx|0123456789abcdef0123456789abcdef\n";
  const std::string signature = SignOrDie(keys.privatePem, path, listing);
  std::string flipped = signature;
  flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
  struct Case {
    const char* name;
    std::string publicPem, path, listing, signature;
    bool verifies;
  } cases[] = {
      {"as signed", keys.publicPem, path, listing, signature, true},
      {"signature with a CR LF", keys.publicPem, path, listing, signature.substr(0, 88) + "\r\n", true},
      {"another key's", other.publicPem, path, listing, signature, false},
      {"one digit changed", keys.publicPem, path, "lua/lua.abx|1123456789abcdef0123456789abcdef\n", signature,
       false},
      {"a line added", keys.publicPem, path, listing + "evil.lua|0123456789abcdef0123456789abcdef\n",
       signature, false},
      {"another application's place", keys.publicPem, "ios/test/4/other.txt", listing, signature, false},
      {"another version's place", keys.publicPem, "ios/test/5/mainapp.txt", listing, signature, false},
      {"another platform's place", keys.publicPem, "android/test/4/mainapp.txt", listing, signature, false},
      {"a flipped signature byte", keys.publicPem, path, listing, flipped, false},
      {"a cut signature", keys.publicPem, path, listing, signature.substr(0, 60), false},
      {"an empty signature", keys.publicPem, path, listing, "", false},
      {"an HTML error page", keys.publicPem, path, listing, "<html>404</html>", false},
      {"no trusted key", "", path, listing, signature, false},
      {"a private key as the trusted key", keys.privatePem, path, listing, signature, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Status verdict = ListingSignature::Verify(c.publicPem, c.path, c.listing, c.signature);
    EXPECT_EQ(verdict.ok(), c.verifies) << (verdict ? "" : verdict.error());
  }
}

TEST_F(ListingSignatureTest, SigningWithAnUnusableKeyIsAClearError) {
  for (const std::string& key : {std::string(), std::string("not a key"), keys.publicPem}) {
    auto signature = ListingSignature::Sign(key, "ios/test/4/mainapp.txt", "a|b");
    ASSERT_FALSE(signature.ok());
    EXPECT_NE(signature.error().find("cannot sign ios/test/4/mainapp.txt"), std::string::npos);
  }
}

// The updater with a listing key: it trusts a listing only with a matching signature beside it.
class SignedUpdateTest : public UpdaterTest {
 protected:
  SignedUpdateTest() {
    EXPECT_TRUE(AppConst::SetConfig(R"({"wrapVersion": 4})"));
    installed = {{"a.txt", "old a"}};
    std::string local;
    for (const auto& [path, content] : installed) {
      WriteText(store(path), content);
      local += path + "|" + Md5(content) + "\n";
    }
    WriteText(store("mainapp.txt"), local);
    listing = "a.txt|" + Md5("new a") + "\n";
    server.AddFile(kRoot + "a.txt", "new a");
    server.AddFile(kRoot + "mainapp.txt", listing);
    server.AddFile(kRoot + "mainapp.zip.txt", "probe");
  }
  bool update() {
    updater().UpdateGame("mainapp", -1);
    return runUntilCalls(1);
  }

  static inline const std::string kRoot = "ios/test/4/";
  TempDir keyDir;
  KeyPair keys = MakeKeys(keyDir, "studio");
  std::map<std::string, std::string> installed;
  std::string listing;
};

TEST_F(SignedUpdateTest, ListingSignedWithTheTrustedKeyIsInstalled) {
  ListingSignature::SetTrustedKey(keys.publicPem);
  server.AddFile(kRoot + "mainapp.txt.sig", SignOrDie(keys.privatePem, kRoot + "mainapp.txt", listing));
  ASSERT_TRUE(update());
  settle();
  EXPECT_EQ(calls, (std::vector<std::string>{"complete:mainapp"}));
  EXPECT_EQ(ReadText(store("a.txt")), "new a");
  EXPECT_EQ(ReadText(store("mainapp.txt")), listing);
}

TEST_F(SignedUpdateTest, UnsignedOrWronglySignedListingIsRefusedAndTheInstalledContentKept) {
  const KeyPair stranger = MakeKeys(keyDir, "stranger");
  struct Case {
    const char* name;
    std::string signature;  // empty: none on the server
  } cases[] = {
      {"no signature", ""},
      {"signed with another key", SignOrDie(stranger.privatePem, kRoot + "mainapp.txt", listing)},
      {"signed for another version", SignOrDie(keys.privatePem, "ios/test/3/mainapp.txt", listing)},
      {"signature of another listing", SignOrDie(keys.privatePem, kRoot + "mainapp.txt", "a.txt|x\n")},
      {"not a signature", "hello"},
  };
  ListingSignature::SetTrustedKey(keys.publicPem);
  const std::string localListing = ReadText(store("mainapp.txt"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    fs::remove(fs::path(server.folder()) / (kRoot + "mainapp.txt.sig"));
    if (!c.signature.empty()) server.AddFile(kRoot + "mainapp.txt.sig", c.signature);
    engine::LogCapture logs;
    ASSERT_TRUE(update());
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"fail:mainapp", "complete:mainapp"}));
    EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "ListingSignature>> listing refused"));
    EXPECT_EQ(ReadText(store("a.txt")), "old a");
    EXPECT_FALSE(fs::exists(store("a.txt_")));
    EXPECT_EQ(ReadText(store("mainapp.txt")), localListing);
    EXPECT_EQ(server.requestCount(kRoot + "a.txt"), 0);
  }
}

TEST_F(SignedUpdateTest, WithoutAKeyNoSignatureIsAskedFor) {
  ListingSignature::SetTrustedKey("");
  ASSERT_TRUE(update());
  settle();
  EXPECT_EQ(calls, (std::vector<std::string>{"complete:mainapp"}));
  EXPECT_EQ(ReadText(store("a.txt")), "new a");
  EXPECT_EQ(server.requestCount(kRoot + "mainapp.txt.sig"), 0);
}

}  // namespace
