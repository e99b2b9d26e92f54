#include "config/AppConst.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "support/EngineFixture.h"

using namespace sprout;

namespace {

// Every test starts from the default configuration and the off-device test-mode answer.
class AppConstTest : public testing_support::EngineTest {
 protected:
  AppConstTest() { reset(); }
  ~AppConstTest() override { reset(); }
  static void reset() {
    AppConst::SetTestModeQuery(nullptr);
    ASSERT_TRUE(AppConst::SetConfig("{}"));
    AppConst::UpdateMode = false;
    AppConst::DebugMode = true;
  }
};

TEST_F(AppConstTest, ReadsEveryMemberAndIgnoresUnknownOnes) {
  ASSERT_TRUE(AppConst::SetConfig(R"({"wrapVersion": 12, "resVersion": 7, "prelaunch": false,
      "testLocalUrl": true, "iosLocalPro": "", "androidLocalPro": "puzzle,farm", "extra": [1, 2]})"));
  const Config& c = AppConst::config();
  EXPECT_EQ(c.wrapVersion, 12);
  EXPECT_EQ(c.resVersion, 7);
  EXPECT_FALSE(c.prelaunch);
  EXPECT_TRUE(c.testLocalUrl);
  EXPECT_EQ(AppConst::getIosLocalPro(), "");
  EXPECT_EQ(AppConst::getAndroidLocalPro(), "puzzle,farm");
  EXPECT_EQ(AppConst::wrapVersion(), 12);
  EXPECT_EQ(AppConst::resVersion(), 7);
}

TEST_F(AppConstTest, MissingMembersKeepDefaultsNotThePreviousConfiguration) {
  ASSERT_TRUE(AppConst::SetConfig(R"({"wrapVersion": 3, "androidLocalPro": "a,b"})"));
  ASSERT_TRUE(AppConst::SetConfig(R"({"resVersion": 4})"));
  EXPECT_EQ(AppConst::wrapVersion(), 0);
  EXPECT_EQ(AppConst::resVersion(), 4);
  EXPECT_EQ(AppConst::getIosLocalPro(), "");
  EXPECT_EQ(AppConst::getAndroidLocalPro(), "");
}

TEST_F(AppConstTest, UnreadableTextLeavesThePreviousConfiguration) {
  ASSERT_TRUE(AppConst::SetConfig(R"({"wrapVersion": 5, "androidLocalPro": "x"})"));
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  } cases[] = {
      {"not JSON", "{wrapVersion: 1", "parse error"},
      {"empty", "", "parse error"},
      {"array", "[1]", "not an object"},
      {"number beyond double range", R"({"wrapVersion": 1e400})", "1e400"},
      {"nested too deep", "{\"a\":" + std::string(3000, '[') + std::string(3000, ']') + "}", "nested deeper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto set = AppConst::SetConfig(c.text);
    ASSERT_FALSE(set);
    EXPECT_NE(set.error().find(c.error), std::string::npos) << set.error();
    EXPECT_EQ(AppConst::wrapVersion(), 5);
    EXPECT_EQ(AppConst::getAndroidLocalPro(), "x");
  }
}

TEST_F(AppConstTest, AMemberOfTheWrongTypeKeepsItsDefaultWithAWarning) {
  struct Case {
    const char* name;
    const char* text;
    const char* member;  // null: no warning
    int wrapVersion;
    int resVersion;
  } cases[] = {
      {"integral double", R"({"wrapVersion": 2.0, "resVersion": 4})", nullptr, 2, 4},
      {"string version", R"({"wrapVersion": "9", "resVersion": 4})", "wrapVersion", 0, 4},
      {"fractional version", R"({"wrapVersion": 9.5, "resVersion": 4})", "wrapVersion", 0, 4},
      {"version beyond int", R"({"wrapVersion": 3, "resVersion": 4294967296})", "resVersion", 3, 0},
      {"huge double", R"({"wrapVersion": 3, "resVersion": 1e300})", "resVersion", 3, 0},
      {"flag as number", R"({"wrapVersion": 3, "resVersion": 4, "prelaunch": 1})", "prelaunch", 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture logs;
    ASSERT_TRUE(AppConst::SetConfig(c.text));
    EXPECT_EQ(AppConst::wrapVersion(), c.wrapVersion);
    EXPECT_EQ(AppConst::resVersion(), c.resVersion);
    EXPECT_FALSE(AppConst::isPrelaunch());
    bool warned = false;
    for (auto& line : logs.lines())
      if (line.level == engine::LogLevel::Warning) {
        warned = true;
        EXPECT_NE(line.message.find(c.member ? c.member : "?"), std::string::npos) << line.message;
      }
    EXPECT_EQ(warned, c.member != nullptr);
  }
}

TEST_F(AppConstTest, PrelaunchInTestModeReadsVersionZero) {
  struct Case {
    const char* name;
    bool prelaunch;
    bool testMode;
    int wrapVersion;
  } cases[] = {
      {"prelaunch, test mode", true, true, 0},
      {"prelaunch, no test mode", true, false, 21},
      {"release, test mode", false, true, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppConst::SetTestModeQuery([&] { return c.testMode; });
    ASSERT_TRUE(AppConst::SetConfig(fmt::format(R"({{"wrapVersion": 21, "prelaunch": {}}})", c.prelaunch)));
    EXPECT_EQ(AppConst::wrapVersion(), c.wrapVersion);
    EXPECT_EQ(AppConst::isPrelaunch(), c.prelaunch);
  }
}

TEST_F(AppConstTest, PrintsTheConfigurationOnOneLine) {
  engine::LogCapture logs;
  ASSERT_TRUE(AppConst::SetConfig("{}"));
  ASSERT_EQ(logs.lines().size(), 1u);
  EXPECT_EQ(logs.lines()[0].message,
            "wrapVersion:0     resVersion:0   isPrelaunch:False   testLocalUrl:False  iosLocalPro:  "
            "androidLocalPro:");
  logs.clear();
  ASSERT_TRUE(AppConst::SetConfig(R"({"wrapVersion": 2, "resVersion": 3, "prelaunch": false,
      "testLocalUrl": true, "iosLocalPro": "a", "androidLocalPro": "b,c"})"));
  EXPECT_EQ(logs.lines().at(0).message,
            "wrapVersion:2     resVersion:3   isPrelaunch:False   testLocalUrl:True  iosLocalPro:a  "
            "androidLocalPro:b,c");
}

TEST_F(AppConstTest, ScriptsReadConstantsAndSetOnlyTheSwitches) {
  const engine::ClassInfo* cls = engine::Registry::Global().Find("AppConst");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->FindField("appKey")->get(nullptr).asString(), "com.kto.mainapp");
  EXPECT_EQ(cls->FindField("ExtName")->get(nullptr).asString(), ".abx");
  EXPECT_FALSE(cls->FindField("LuaByteMode")->get(nullptr).asBool());
  EXPECT_TRUE(cls->FindField("LuaBundleMode")->get(nullptr).asBool());
  EXPECT_FALSE(cls->FindField("appKey")->set);
  EXPECT_FALSE(cls->FindField("wrapVersion")->set);

  cls->FindField("UpdateMode")->set(nullptr, true);
  cls->FindField("DebugMode")->set(nullptr, false);
  EXPECT_TRUE(AppConst::UpdateMode);
  EXPECT_FALSE(AppConst::DebugMode);

  engine::Value ok = cls->FindMethod("SetConfig")->Invoke(nullptr, {engine::Value(R"({"wrapVersion": 8})")});
  EXPECT_TRUE(ok.asBool());
  EXPECT_EQ(cls->FindField("wrapVersion")->get(nullptr).asInt(), 8);
  // A script that passes unreadable text gets the reader's reason as an error, not a false.
  try {
    cls->FindMethod("SetConfig")->Invoke(nullptr, {engine::Value("{broken")});
    ADD_FAILURE() << "SetConfig accepted invalid JSON";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("parse error"), std::string::npos) << e.what();
  }
  EXPECT_EQ(AppConst::wrapVersion(), 8);
  EXPECT_EQ(cls->FindMethod("Is64bit")->Invoke(nullptr, {}).asBool(), sizeof(void*) == 8);
}

}  // namespace
