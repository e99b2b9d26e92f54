#include "update/Obfuscator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/EngineFixture.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "update/ContentStore.h"

namespace {

namespace fs = std::filesystem;
using sprout::Obfuscator;

std::string Read(const std::string& path) { return testing_support::ReadFile(path); }

class ObfuscatorTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    engine().application().paths().Set(
        {dir.path("S"), dir.path("P"), dir.path("cache"), dir.path("proj/Assets")});
    fs::create_directories(dir.path("P"));
    fs::create_directories(dir.path("proj/Assets"));
  }
  void write(const std::string& relative, const std::string& text) {
    fs::create_directories(fs::path(dir.path(relative)).parent_path());
    std::ofstream(dir.path(relative), std::ios::binary) << text;
  }
  testing_support::TempDir dir;
  engine::LogCapture logs;
};

TEST_F(ObfuscatorTest, EncodeThenDecodeGivesBackTheFile) {
  const std::string bytes("PK\x03\x04\x00\xff binary \x5a\x5a", 16);
  write("P/lua.zip", bytes);
  ASSERT_TRUE(Obfuscator::EncodeFile(dir.path("P/lua.zip")));
  std::string encodedPath = dir.path("P/lua.zip") + Obfuscator::encoded_file_suffix();
  EXPECT_FALSE(fs::exists(dir.path("P/lua.zip")));
  std::string encoded = Read(encodedPath);
  ASSERT_EQ(encoded.size(), bytes.size());
  EXPECT_EQ(static_cast<std::uint8_t>(encoded[0]), static_cast<std::uint8_t>('P' ^ Obfuscator::encode_key()));
  EXPECT_TRUE(logs.contains("####will encode file: " + dir.path("P/lua.zip")));

  ASSERT_TRUE(Obfuscator::DecodeFile(encodedPath));
  EXPECT_EQ(Read(dir.path("P/lua.zip")), bytes);
  EXPECT_FALSE(fs::exists(encodedPath));
  EXPECT_TRUE(logs.contains("####will decode file: " + encodedPath));
  EXPECT_EQ(Obfuscator::encoded_file_suffix().size(), 22u);
}

TEST_F(ObfuscatorTest, DecodingAPathWithoutTheSuffixChangesNothing) {
  write("P/plain.zip", "plain");
  EXPECT_FALSE(Obfuscator::DecodeFile(dir.path("P/plain.zip")));
  EXPECT_EQ(Read(dir.path("P/plain.zip")), "plain");
  EXPECT_EQ(fs::directory_iterator(dir.path("P")) != fs::directory_iterator(), true);
  EXPECT_FALSE(Obfuscator::DecodeFile(dir.path("P/absent.zip")));
  EXPECT_FALSE(Obfuscator::EncodeFile(dir.path("P/absent.zip")));
}

TEST_F(ObfuscatorTest, DecodeFilesOnlyOnIOS) {
  write("P/mainapp.zip", "zip bytes");
  ASSERT_TRUE(Obfuscator::EncodeFile(dir.path("P/mainapp.zip")));
  EXPECT_TRUE(Obfuscator::DecodeFiles("mainapp.zip").ok());  // desktop: nothing
  EXPECT_FALSE(fs::exists(dir.path("P/mainapp.zip")));
  engine().application().platform = engine::RuntimePlatform::IPhone;
  EXPECT_TRUE(Obfuscator::DecodeFiles("absent.zip").ok());
  EXPECT_TRUE(logs.contains("####encodedFilename: absent.zip" + Obfuscator::encoded_file_suffix()));
  EXPECT_TRUE(Obfuscator::DecodeFiles("mainapp.zip").ok());
  EXPECT_EQ(Read(dir.path("P/mainapp.zip")), "zip bytes");
  EXPECT_TRUE(logs.contains("####encodedFilePath: " + dir.path("P") + "/mainapp.zip" +
                            Obfuscator::encoded_file_suffix()));
}

TEST_F(ObfuscatorTest, EncodeDirectoryPicksTheNamedPackagesRecursively) {
  write("proj/proj.ios_mac/Data/Raw/lua.zip", "a");
  write("proj/proj.ios_mac/Data/Raw/mainapp.txt", "b");
  write("proj/proj.ios_mac/Data/Raw/sub/gamea.zip", "c");
  write("proj/Release/proj.ios_release/Data/Raw/mainappraw.zip", "d");
  Obfuscator::EncodeDirectory();
  const std::string suffix = Obfuscator::encoded_file_suffix();
  EXPECT_TRUE(fs::exists(dir.path("proj/proj.ios_mac/Data/Raw/lua.zip" + suffix)));
  EXPECT_TRUE(fs::exists(dir.path("proj/proj.ios_mac/Data/Raw/mainapp.txt")));
  EXPECT_TRUE(fs::exists(dir.path("proj/proj.ios_mac/Data/Raw/sub/gamea.zip" + suffix)));
  EXPECT_TRUE(fs::exists(dir.path("proj/Release/proj.ios_release/Data/Raw/mainappraw.zip" + suffix)));
}

TEST_F(ObfuscatorTest, CopyDirectorySkipsMetaAndForeignManifests) {
  write("src/Bundles/a.abx", "a");
  write("src/Bundles/a.abx.meta", "m");
  write("src/Bundles/a.manifest", "x");
  write("src/Bundles/Bundles.manifest", "keep");
  write("src/Bundles/deep/b.abx", "b");
  Obfuscator::CopyDirectory(dir.path("src/Bundles"), dir.path("out"), false);
  EXPECT_TRUE(fs::exists(dir.path("out/a.abx")));
  EXPECT_TRUE(fs::exists(dir.path("out/Bundles.manifest")));
  EXPECT_FALSE(fs::exists(dir.path("out/a.abx.meta")));
  EXPECT_FALSE(fs::exists(dir.path("out/a.manifest")));
  EXPECT_FALSE(fs::exists(dir.path("out/deep")));
  Obfuscator::CopyDirectory(dir.path("src/Bundles"), dir.path("out"), true);
  EXPECT_TRUE(fs::exists(dir.path("out/deep/b.abx")));
  Obfuscator::DeleteFolder(dir.path("out"));
  EXPECT_FALSE(fs::exists(dir.path("out")));
  Obfuscator::DeleteFolder(dir.path("never-there"));
}

TEST_F(ObfuscatorTest, CopyToReleaseProjectReplacesDataAndRaw) {
  write("proj/proj.ios_mac/Data/Raw/lua.zip", "new lua");
  write("proj/proj.ios_mac/Data/Raw/mainapp.txt", "listing");
  write("proj/proj.ios_mac/Classes/Main.mm", "code");
  write("proj/Release/proj.ios_release/Data/Raw/lua/old.abx", "old");
  write("proj/Release/proj.ios_release/Data/stale.bin", "stale");
  Obfuscator::CopyToReleaseProject();
  const std::string release = dir.path("proj/Release/proj.ios_release");
  EXPECT_EQ(Read(release + "/Data/Raw/lua.zip"), "new lua");
  EXPECT_FALSE(fs::exists(release + "/Data/stale.bin"));
  EXPECT_FALSE(fs::exists(release + "/Data/Raw/lua"));
  EXPECT_EQ(Read(release + "/Classes/Main.mm"), "code");
  EXPECT_TRUE(logs.contains("MyBuildPostProcess>>>>>>>>>>1. Replaced Release 'Data'"));
  EXPECT_TRUE(logs.contains("MyBuildPostProcess>>>>>>>>>>2. Replaced Release 'Raw' Zip"));
  EXPECT_TRUE(logs.contains("MyBuildPostProcess>>>>>>>>>>6. Replaced Release 'Packages'"));
}

TEST_F(ObfuscatorTest, StoreLayout) {
  using sprout::ContentStore;
  EXPECT_EQ(ContentStore::DataPath(), dir.path("S") + "/");
  engine().application().platform = engine::RuntimePlatform::Android;
  EXPECT_EQ(ContentStore::DataPath(), dir.path("P") + "/");
  EXPECT_FALSE(ContentStore::IsSubAppInstalled("gamea"));
  write("P/gamea.txt", "");
  EXPECT_FALSE(ContentStore::IsSubAppInstalled("gamea"));
  fs::create_directories(dir.path("P/gamea"));
  EXPECT_TRUE(ContentStore::IsSubAppInstalled("gamea"));
  EXPECT_EQ(ContentStore::PendingCopyPath("mainapp/comm.abx"), "mainapp/comm.abx_");
}

}  // namespace
