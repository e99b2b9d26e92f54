// AppConst.SetConfig as scripts call it, through the real binder.
#include <gtest/gtest.h>

#include "config/AppConst.h"
#include "support/ScriptFixture.h"

namespace {

class AppConstLuaTest : public testing_support::ScriptTest<> {
 protected:
  ~AppConstLuaTest() override { (void)sprout::AppConst::SetConfig("{}"); }
};

TEST_F(AppConstLuaTest, InvalidJsonRaisesTheReadersMessage) {
  ASSERT_TRUE(sprout::AppConst::SetConfig(R"({"wrapVersion": 6})"));
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"{broken", "parse error"},
      {R"({"wrapVersion": 1e400})", "number overflow"},
      {"[1]", "not an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    lua.SetGlobal("text", engine::Value(std::string(c.text)));
    auto out = lua.DoString("local ok, err = pcall(AppConst.SetConfig, text) return ok, tostring(err)");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FALSE(out[0].asBool());
    EXPECT_NE(out[1].asString().find("AppConst.SetConfig"), std::string::npos) << out[1].asString();
    EXPECT_NE(out[1].asString().find(c.message), std::string::npos) << out[1].asString();
    // One prefix and a plain reason, without the JSON library's own exception tag.
    const std::string& message = out[1].asString();
    EXPECT_EQ(message.find("AppConst.SetConfig"), message.rfind("AppConst.SetConfig")) << message;
    EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
    EXPECT_EQ(sprout::AppConst::wrapVersion(), 6) << "the previous configuration stays";
  }
  auto out = lua.DoString(
      R"(return AppConst.SetConfig('{"wrapVersion": 2.0, "resVersion": "x"}'), AppConst.wrapVersion)");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(out[0].asBool());
  EXPECT_EQ(out[1].asInt(), 2);
}

}  // namespace
