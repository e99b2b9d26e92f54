/*
 * Checks the bridge from the analytics interface to its Java class. On a simulated device each
 * listed operation must become one recorded call with the right method, JNI signature and
 * arguments; on the desktop events are dropped. The recorded calls of the fixture's SDK are the
 * evidence, so they are cleared before each measurement.
 */
#include "platform/AnalyticsSDKScript.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/AndroidHelper.h"
#include "platform/DeviceFixture.h"

namespace {
using engine::JavaValue;
using sprout::AnalyticsSDKScript;

class AnalyticsSDKScriptTest : public testing_support::DeviceTest {
 protected:
  AnalyticsSDKScript analytics;
};

TEST_F(AnalyticsSDKScriptTest, EveryOperationMakesOneJavaCallOnADevice) {
  using J = JavaValue;
  // One row pairs an operation with the Java call it must produce. The signature matters because
  // sendEvent has two forms that differ in nothing else but their arguments.
  struct Case {
    const char* method;
    const char* signature;
    std::vector<JavaValue> args;
    std::function<void(AnalyticsSDKScript&)> call;
  };
  std::map<std::string, std::string> data{{"food_id", "mainapp"}, {"download_from", "http://s/"}};
  // The long value is 1LL << 40, or 1,099,511,627,776, which does not fit in 32 bits and would
  // show a narrowed argument. An empty map must still arrive as an empty HashMap.
  const Case cases[] = {
      {"startSession",
       "(I)V",
       {J::Int(sprout::AT_FLURRY | sprout::AT_GOOGLE)},
       [](auto& a) { a.StartSession(sprout::AT_FLURRY | sprout::AT_GOOGLE); }},
      {"startAllSessions", "()V", {}, [](auto& a) { a.StartAllSessions(); }},
      {"endSession", "()V", {}, [](auto& a) { a.EndSession(); }},
      {"sendEvent",
       "(Ljava/lang/String;Ljava/lang/String;)V",
       {J::String("act"), J::String("lbl")},
       [](auto& a) { a.SendEvent("act", "lbl"); }},
      {"sendEvent",
       "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V",
       {J::String("c"), J::String("a"), J::String("l"), J::Long(1LL << 40)},
       [](auto& a) { a.SendEvent("c", "a", "l", 1LL << 40); }},
      {"sendEventByMap",
       "(Ljava/lang/String;Ljava/util/HashMap;)V",
       {J::String("update_start"), J::HashMap({{"download_from", "http://s/"}, {"food_id", "mainapp"}})},
       [&data](auto& a) { a.SendEvent("update_start", data); }},
      {"sendEventByMap",
       "(Ljava/lang/String;Ljava/util/HashMap;)V",
       {J::String("empty"), J::HashMap({})},
       [](auto& a) { a.SendEvent("empty", std::map<std::string, std::string>{}); }},
      {"sendScreenEvent",
       "(Ljava/lang/String;)V",
       {J::String("Home")},
       [](auto& a) { a.SendScreenEvent("Home"); }},
      {"setSubAppName",
       "(Ljava/lang/String;)V",
       {J::String("sub")},
       [](auto& a) { a.SendSubAppName("sub"); }},
      {"setDebugMode", "(Z)V", {J::Boolean(true)}, [](auto& a) { a.SetDebugMode(true); }},
      {"getDebugMode", "()Z", {}, [](auto& a) { a.GetDebugMode(); }},
      {"setUserProperties",
       "(Ljava/lang/String;Ljava/lang/String;)V",
       {J::String("k"), J::String("v")},
       [](auto& a) { a.SetUserProperty("k", "v"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    sdk().clearRecords();
    c.call(analytics);
    // Fatal on failure, because lastCall needs a recorded call to look at.
    ASSERT_EQ(sdk().calls().size(), 1u);
    EXPECT_EQ(lastCall().className, sprout::AndroidHelper::kAnalyticsClass);
    EXPECT_EQ(lastCall().method, c.method);
    EXPECT_EQ(lastCall().signature, c.signature);
    EXPECT_EQ(lastCall().args, c.args);
  }
}

TEST_F(AnalyticsSDKScriptTest, TheMapIsCopiedAtTheCallSoTheCallerMayReuseIt) {
  std::map<std::string, std::string> data{{"reason", "normal"}};
  analytics.SendEvent("home_loading_finish", data);
  // Emptied after the call and before the check: if the record still referred to the caller's map,
  // the entry would be gone.
  data.clear();
  EXPECT_EQ(lastCall().args[1].asHashMap(), (engine::JavaStringMap{{"reason", "normal"}}));
}

TEST_F(AnalyticsSDKScriptTest, OffDeviceEventsAreDroppedAndDebugModeIsTrue) {
  goDesktop();
  // Cleared after the switch, so that whatever the setup recorded cannot be mistaken for a call
  // made off the device.
  sdk().clearRecords();
  analytics.SendEvent("a", "b");
  analytics.SendEvent("e", std::map<std::string, std::string>{{"k", "v"}});
  analytics.StartSession(1);
  // The answer comes without a Java call, as the empty record below confirms.
  EXPECT_TRUE(analytics.GetDebugMode());
  EXPECT_TRUE(sdk().calls().empty());
}

}  // namespace
