/*
 * Pins the exact strings UrlBuilder produces for an update server. A root such as
 * android/production/12/ is joined with a file name, its slashes are respelled with the server's
 * separator, and the result goes between the server's base address and its optional query suffix.
 * Requests for the listing and for listed files also carry a ran parameter. Expected values are
 * whole literals, so one changed character in the layout fails here.
 */
#include "update/UrlBuilder.h"

#include <gtest/gtest.h>

using namespace sprout;

TEST(UrlBuilder, ResRootPathPicksPlatformModeAndBuildFlavour) {
  EXPECT_EQ(UrlBuilder::ResRootPath(true, false, false, 12), "android/production/12/");
  // The third flag only puts huawei- before the number; the platform and mode folders stay the
  // same.
  EXPECT_EQ(UrlBuilder::ResRootPath(true, false, true, 12), "android/production/huawei-12/");
  EXPECT_EQ(UrlBuilder::ResRootPath(false, true, false, 0), "ios/test/0/");
}

// Only a final dotted part of exactly hw counts: hwx is too long, hw in the middle is ignored, and
// a bare hw without a dot does not match.
TEST(UrlBuilder, HuaweiIsDecidedByTheLastDottedPart) {
  EXPECT_TRUE(UrlBuilder::IsHuaweiIdentifier("com.kto.mainapp.hw"));
  EXPECT_FALSE(UrlBuilder::IsHuaweiIdentifier("com.kto.mainapp.hwx"));
  EXPECT_FALSE(UrlBuilder::IsHuaweiIdentifier("com.hw.mainapp"));
  EXPECT_FALSE(UrlBuilder::IsHuaweiIdentifier("hw"));
}

TEST(UrlBuilder, EncodeCollapsesDoubleSlashesOnceThenSpellsTheSeparator) {
  EXPECT_EQ(UrlBuilder::EncodeURL("a//b/c", "/"), "a/b/c");
  EXPECT_EQ(UrlBuilder::EncodeURL("a///b", "/"), "a//b");  // one pass, left to right
  EXPECT_EQ(UrlBuilder::EncodeURL("a//b/c", "%2F"), "a%2Fb%2Fc");
  EXPECT_EQ(UrlBuilder::EncodeURL("a//b/c", ""), "abc");
}

TEST(UrlBuilder, EveryRequestFollowsTheServersLayout) {
  const std::string root = "android/production/12/";
  struct Case {
    const char* name;
    ConfigUrls server;
    // The ran parameter is joined with ? when the server has no suffix and with & after ?sig=1.
    // Probe and meta agree except for an empty separator, where the probe keeps plain slashes and
    // the other four URLs lose them.
    std::string probe, listing, file, meta, package;
  } cases[] = {
      {"ordinary",
       {"http://h/file/zq904/", "/", ""},
       "http://h/file/zq904/android/production/12/mainapp.zip.txt",
       "http://h/file/zq904/android/production/12/mainapp.txt?ran=20263015011530",
       "http://h/file/zq904/android/production/12/lua/lua.abx?ran=0123abcd",
       "http://h/file/zq904/android/production/12/mainapp.zip.txt",
       "http://h/file/zq904/android/production/12/mainapp.zip"},
      {"suffix",
       {"http://h/", "/", "sig=1"},
       "http://h/android/production/12/mainapp.zip.txt?sig=1",
       "http://h/android/production/12/mainapp.txt?sig=1&ran=20263015011530",
       "http://h/android/production/12/lua/lua.abx?sig=1&ran=0123abcd",
       "http://h/android/production/12/mainapp.zip.txt?sig=1",
       "http://h/android/production/12/mainapp.zip?sig=1"},
      {"escaped separator",
       {"http://h/o/", "%2F", ""},
       "http://h/o/android%2Fproduction%2F12%2Fmainapp.zip.txt",
       "http://h/o/android%2Fproduction%2F12%2Fmainapp.txt?ran=20263015011530",
       "http://h/o/android%2Fproduction%2F12%2Flua%2Flua.abx?ran=0123abcd",
       "http://h/o/android%2Fproduction%2F12%2Fmainapp.zip.txt",
       "http://h/o/android%2Fproduction%2F12%2Fmainapp.zip"},
      {"empty separator",
       {"http://h/", "", ""},
       "http://h/android/production/12/mainapp.zip.txt",
       "http://h/androidproduction12mainapp.txt?ran=20263015011530",
       "http://h/androidproduction12lualua.abx?ran=0123abcd",
       "http://h/androidproduction12mainapp.zip.txt",
       "http://h/androidproduction12mainapp.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UrlBuilder::ProbeUrl(c.server, root, "mainapp"), c.probe);
    EXPECT_EQ(UrlBuilder::ListingUrl(c.server, root, "mainapp", "20263015011530"), c.listing);
    EXPECT_EQ(UrlBuilder::ListedFileUrl(c.server, root, "lua/lua.abx", "0123abcd"), c.file);
    EXPECT_EQ(UrlBuilder::ZipMetaUrl(c.server, root, "mainapp"), c.meta);
    EXPECT_EQ(UrlBuilder::PackageUrl(c.server, root, "mainapp"), c.package);
  }
}

// The separator must not be escaped again, or %2F would turn into %252F. Escaping works on bytes,
// so one three-byte UTF-8 character becomes %E4%B8%AD.
TEST(UrlBuilder, ListedFileNamesArePercentEncodedSegmentBySegment) {
  const std::string root = "ios/test/2/";
  struct Case {
    const char* path;
    const char* slash;
    const char* url;
  } cases[] = {
      {"mainappraw/my file.txt", "/", "http://h/ios/test/2/mainappraw/my%20file.txt?ran=ab"},
      {"raw/what?.txt", "/", "http://h/ios/test/2/raw/what%3F.txt?ran=ab"},
      {"raw/#1 100%.txt", "/", "http://h/ios/test/2/raw/%231%20100%25.txt?ran=ab"},
      {"raw/\xe4\xb8\xad.txt", "/", "http://h/ios/test/2/raw/%E4%B8%AD.txt?ran=ab"},
      {"raw/a b/c d.txt", "%2F", "http://h/ios%2Ftest%2F2%2Fraw%2Fa%20b%2Fc%20d.txt?ran=ab"},
      {"raw//x y", "/", "http://h/ios/test/2/raw/x%20y?ran=ab"},  // "//" still collapses once
      {"lua/lua_comm-1.abx", "/", "http://h/ios/test/2/lua/lua_comm-1.abx?ran=ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ConfigUrls server{"http://h/", c.slash, ""};
    EXPECT_EQ(UrlBuilder::ListedFileUrl(server, root, c.path, "ab"), c.url);
  }
}

TEST(UrlBuilder, StampHasFourteenDigitsWithTheMinuteWhereTheMonthWouldBe) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;  // not part of the stamp
  t.tm_mday = 9;
  t.tm_hour = 0;
  t.tm_min = 7;
  t.tm_sec = 5;
  // Reads as year 2026, minute 07, day 09, hour 12, minute 07, second 05. The clock has twelve
  // hours: 0 is written as 12 and 13 as 01, so midnight and noon give the same stamp.
  EXPECT_EQ(UrlBuilder::Stamp(t), "20260709120705");
  t.tm_hour = 13;
  EXPECT_EQ(UrlBuilder::Stamp(t), "20260709010705");
  t.tm_hour = 12;
  EXPECT_EQ(UrlBuilder::Stamp(t), "20260709120705");
  // The digits depend on the current time, so only the length is checked.
  EXPECT_EQ(UrlBuilder::StampNow().size(), 14u);
}
