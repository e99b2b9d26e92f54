/*
 * Builds a small content tree and checks the three things made from it: zip packages, listings
 * with checksums, and a server folder of versions that can be signed. Packages are opened with
 * libzip and listings are read as plain text, so the results are checked without the packer's
 * help. A server folder has to be laid out before it is signed, because signing looks for listings
 * already in place. The same steps are then run through the sprout command, and the last test
 * verifies the sample server that comes with the build.
 */
#include "tools/ContentPacker.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BuildSettings.h"
#include "engine/core/Files.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "update/ListingSignature.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const fs::path& path) { return testing_support::ReadFile(path.string()); }

// Returns the names in the order the archive stores them, so comparisons check the order too. An
// archive that cannot be opened gives one marker name instead of an empty list, which keeps a
// broken file from passing for an empty package.
std::vector<std::string> Entries(const fs::path& zipPath) {
  std::vector<std::string> names;
  int code = 0;
  zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY, &code);
  if (!archive) return {"<cannot open>"};
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
    names.emplace_back(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
  zip_close(archive);
  return names;
}

// The tree has two content folders plus two dot names, lua/.built and .stage, which must not reach
// any package or listing. Contents of one letter keep the checksums easy to reproduce.
class ContentPackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Write(tree / "mainapp/comm.abx", "comm");
    Write(tree / "mainappraw/a.txt", "a");
    Write(tree / "mainappraw/deep/b.txt", "b");
    Write(tree / "lua/.built", "");
    Write(tree / ".stage/x.txt", "x");
  }
  // Has to stay above tree: members are initialised in the order of declaration, and tree is
  // computed from dir.
  testing_support::TempDir dir;
  fs::path tree = dir.path("tree");
};

TEST_F(ContentPackerTest, PackageEntriesAreStoreRelativeAndOnlyTheSelection) {
  ASSERT_TRUE(tools::PackPackage(tree, {"mainappraw"}, dir.path("raw.zip")));
  EXPECT_EQ(Entries(dir.path("raw.zip")),
            (std::vector<std::string>{"mainappraw/a.txt", "mainappraw/deep/b.txt"}));
  // An empty selection stands for the whole tree, without the names that begin with a dot.
  ASSERT_TRUE(tools::PackPackage(tree, {}, dir.path("all.zip")));
  EXPECT_EQ(Entries(dir.path("all.zip")),
            (std::vector<std::string>{"mainapp/comm.abx", "mainappraw/a.txt", "mainappraw/deep/b.txt"}));
  // A folder holding only build stamps still gives a readable, empty package.
  ASSERT_TRUE(tools::PackPackage(tree, {"lua"}, dir.path("lua.zip")));
  EXPECT_TRUE(Entries(dir.path("lua.zip")).empty());
  // "mainappraw" only starts like the selection "mainapp"; it is not part of it.
  ASSERT_TRUE(tools::PackPackage(tree, {"mainapp"}, dir.path("a.zip")));
  EXPECT_EQ(Entries(dir.path("a.zip")), (std::vector<std::string>{"mainapp/comm.abx"}));
  // Same input, same bytes.
  ASSERT_TRUE(tools::PackPackage(tree, {"mainapp"}, dir.path("b.zip")));
  EXPECT_EQ(Read(dir.path("a.zip")), Read(dir.path("b.zip")));
}

TEST_F(ContentPackerTest, SelectionOutsideTheTreeIsRefusedAndNothingWritten) {
  // The first choice climbs out and comes back to a folder that exists in the tree, and is refused
  // all the same. The second is absolute, and joining it to the tree with the path operator would
  // drop the tree. The third is simply not there.
  for (const char* chosen : {"../tree/mainapp", "/etc", "missing"}) {
    SCOPED_TRACE(chosen);
    auto packed = tools::PackPackage(tree, {chosen}, dir.path("out.zip"));
    ASSERT_FALSE(packed);
    EXPECT_FALSE(packed.error().empty());
    EXPECT_FALSE(fs::exists(dir.path("out.zip")));
  }
}

TEST_F(ContentPackerTest, ListingNamesEveryFileWithItsMd5) {
  ASSERT_TRUE(tools::WriteListing(tree, dir.path("mainapp.txt")));
  // Each line is the path inside the tree, a bar and the MD5 of the file's bytes, sorted by path.
  // For a.txt that is the MD5 of the single letter a.
  EXPECT_EQ(Read(dir.path("mainapp.txt")),
            "mainapp/comm.abx|8f92005eb185b07f4031afafbf08f3ee\n"
            "mainappraw/a.txt|0cc175b9c0f1b6a831c399e269772661\n"
            "mainappraw/deep/b.txt|92eb5ffee6ae2fec3ad71c777531578f\n");
}

TEST_F(ContentPackerTest, ServerFolderHasAVersionFolderPerRootPlatformAndMode) {
  tools::ServerLayout layout;
  layout.version = 7;
  // Two roots, one platform and one mode give two version folders. The empty root puts its
  // platforms directly below the output folder.
  layout.roots = {"file/zq904", ""};
  layout.platforms = {"android"};
  layout.modes = {"production"};
  const fs::path out = dir.path("server");
  ASSERT_TRUE(tools::BuildServerFolder(tree, out, layout));
  for (const fs::path& version : {out / "file/zq904/android/production/7", out / "android/production/7"}) {
    SCOPED_TRACE(version.string());
    EXPECT_EQ(Read(version / "mainappraw/deep/b.txt"), "b");
    EXPECT_NE(Read(version / "mainapp.txt").find("mainappraw/a.txt|"), std::string::npos);
    for (const char* zip : {"mainapp.zip", "mainappraw.zip"}) {
      // The text after the bar is the zip's size in bytes, so it has to match the file lying next
      // to it.
      const std::string meta = Read(version / (std::string(zip) + ".txt"));
      EXPECT_EQ(meta.substr(meta.find('|') + 1), std::to_string(fs::file_size(version / zip)));
    }
  }
  EXPECT_FALSE(fs::exists(out / "ios"));
  EXPECT_FALSE(fs::exists(out / ".build"));

  // Without a folder named after the app the probe could never succeed.
  layout.app = "other";
  auto built = tools::BuildServerFolder(tree, dir.path("server2"), layout);
  ASSERT_FALSE(built);
  EXPECT_NE(built.error().find("other.zip.txt"), std::string::npos);
}

TEST_F(ContentPackerTest, SigningAServerFolderSignsEveryListingInEveryVersionFolder) {
  tools::ServerLayout layout;
  layout.version = 7;
  layout.platforms = {"android", "ios"};
  layout.modes = {"production"};
  const fs::path out = dir.path("server");
  ASSERT_TRUE(tools::BuildServerFolder(tree, out, layout));
  // Added by hand after the layout, to show that a version folder whose name is not a plain number
  // is signed too.
  Write(out / "ios/production/huawei-7/mainapp.txt", "a|b\n");
  const std::string privateKey = dir.path("key.pem"), publicKey = dir.path("pub.pem");
  ASSERT_TRUE(sprout::ListingSignature::GenerateKeyPair(privateKey, publicKey).ok());
  auto count = tools::SignServerFolder(out, privateKey);
  ASSERT_TRUE(count) << count.error();
  // 2 roots x 2 platforms x (mainapp.txt + 2 zip metas), and the huawei version folder.
  EXPECT_EQ(*count, 13);
  const std::string pem = engine::ReadFileBytes(publicKey).value();
  for (const char* listing : {"file/zq904/android/production/7/mainapp.txt",
                              "ios/production/7/mainappraw.zip.txt", "ios/production/huawei-7/mainapp.txt"}) {
    SCOPED_TRACE(listing);
    // Signed for where the host asks for it: below the server's base, whatever the root.
    std::string served = listing;
    // The prefix file/zq904/ is 11 characters long, so the first listing is verified as
    // android/production/7/mainapp.txt. Verifying with the path on disk would not match what was
    // signed.
    if (served.starts_with("file/zq904/")) served = served.substr(11);
    EXPECT_TRUE(sprout::ListingSignature::Verify(pem, served, Read(out / listing),
                                                 Read(out / (std::string(listing) + ".sig")))
                    .ok());
  }
  // Content files that happen to end in .txt are not listings.
  EXPECT_FALSE(fs::exists(out / "ios/production/7/mainappraw/a.txt.sig"));

  // The plain tree does contain .txt files, but none in the place of a listing, so there is
  // nothing to sign.
  auto unsignedTree = tools::SignServerFolder(tree, privateKey);
  ASSERT_FALSE(unsignedTree);
  EXPECT_NE(unsignedTree.error().find("no listing"), std::string::npos);
  auto wrongKey = tools::SignServerFolder(out, publicKey);
  ASSERT_FALSE(wrongKey);
  EXPECT_NE(wrongKey.error().find("cannot sign"), std::string::npos);
}

TEST_F(ContentPackerTest, PackCommandsMakeAKeyPairAndSignTheServerTheyLayOut) {
  const std::string sprout = std::string(SPROUT_BINARY_DIR) + "/sprout";
  const fs::path out = dir.path("server");
  auto run = [&](const std::string& args) {
    // A result of zero means that the shell ran and the command exited with zero. The output is
    // thrown away, so only the exit status is judged.
    return std::system((sprout + " " + args + " >/dev/null 2>&1").c_str());
  };
  ASSERT_EQ(run("pack keygen " + dir.path("k.pem") + " " + dir.path("p.pem")), 0);
  ASSERT_EQ(run("pack server " + tree.string() + " " + out.string() +
                " --version 3 --platform ios --mode test --key " + dir.path("k.pem")),
            0);
  const std::string pem = Read(dir.path("p.pem"));
  // No root is given on the command line, so the default ones apply. Both copies must verify for
  // the same served path.
  for (const char* listing : {"ios/test/3/mainapp.txt", "file/zq904/ios/test/3/mainapp.txt"}) {
    SCOPED_TRACE(listing);
    EXPECT_TRUE(sprout::ListingSignature::Verify(pem, "ios/test/3/mainapp.txt", Read(out / listing),
                                                 Read(out / (std::string(listing) + ".sig")))
                    .ok());
  }
  // Signing needs a key and a folder with listings in it.
  EXPECT_NE(run("pack sign " + out.string()), 0);
  EXPECT_NE(run("pack sign " + tree.string() + " --key " + dir.path("k.pem")), 0);
}

// The default build signs its sample server with the development key it trusts.
TEST(SampleServerTest, EveryListingVerifiesWithTheBuildsKey) {
  if (std::string(build_settings::kListingPublicKey).empty()) GTEST_SKIP() << "built without a listing key";
  const fs::path server = fs::path(SPROUT_BINARY_DIR) / "sample/server";
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(server)) {
    const std::string relative = fs::relative(entry.path(), server).generic_string();
    if (!relative.ends_with(".txt.sig")) continue;
    // Takes off the four characters of .sig, which leaves the name of the listing the signature
    // belongs to.
    const std::string listing = relative.substr(0, relative.size() - 4);
    const std::string served = listing.starts_with("file/zq904/") ? listing.substr(11) : listing;
    SCOPED_TRACE(listing);
    EXPECT_TRUE(sprout::ListingSignature::Verify(build_settings::kListingPublicKey, served,
                                                 Read(server / listing), Read(entry.path()))
                    .ok());
    ++checked;
  }
  // The floor is 32 signatures. Without it an empty sample folder would pass, since the loop would
  // have checked nothing.
  EXPECT_GE(checked, 2 * 2 * 2 * 4);
}

}  // namespace
