// What scripts reach of the platform services: the names they use and the calls those make.
#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "luabind/LuaState.h"
#include "platform/DeviceFixture.h"
#include "platform/PluginManager.h"
#include "support/LogCapture.h"
#include "support/ScriptFixture.h"

namespace {

using engine::Value;

using PlatformLuaTest = testing_support::ScriptTest<testing_support::DeviceTest>;

// Int rounds a tie to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where cutting the fraction
// would give 2 and 3 and rounding half up 3 and 4.
TEST_F(PlatformLuaTest, UtilitiesAndCsvAnswerUnderTheirScriptNames) {
  // The doubled backslashes leave \r\n as an escape for Lua's own parser to turn into control
  // characters. In the first CSV case the lone LF at the end does not open a third row, so the
  // count stays 2.
  expectEvaluations({
      {"Scriptory.Pimo.Util.md5('')", Value("d41d8cd98f00b204e9800998ecf8427e")},
      {"Scriptory.Pimo.Util.Int(2.5)", Value(2)},
      {"Scriptory.Pimo.Util.Int(3.5)", Value(4)},
      {"Scriptory.Pimo.Util.IsAndroid()", Value(true)},
      {"#CSV.Decode('a,b\\r\\nc,d\\n')", Value(2)},
      {"CSV.Decode('a,b\\r\\nc,d')[2][2]", Value("d")},
      {"#CSV.Decode('a,b\\nc,d')", Value(1)},  // rows end with CR LF only
      {"PERMISSION.kReadExternalStorage > 0", Value(true)},
  });
}

TEST_F(PlatformLuaTest, ScriptCallsReachTheSdkWithTheirJavaSignatures) {
  lua.DoString(R"(
    local pm = PluginManager.Instance
    pm.analyticsPlugin:SendEvent("home_loading_finish", "normal")
  )");
  // The signature is in JNI form: two java.lang.String parameters and a void return. It is
  // compared as a whole string, so a changed parameter type or order of types fails here even when
  // the method name still matches.
  const sprout::SdkCall& call = lastCall();
  EXPECT_EQ(call.method, "sendEvent");
  EXPECT_EQ(call.signature, "(Ljava/lang/String;Ljava/lang/String;)V");
  ASSERT_EQ(call.args.size(), 2u);
}

TEST_F(PlatformLuaTest, NetworkCallbackAssignedFromLuaRunsOnceWhenTheSdkAnswers) {
  // answers and last are left global because eval reads them from a separate chunk, where a local
  // of this one would be out of reach.
  lua.DoString(R"(
    answers = 0
    PluginManager.Instance:AddNetworkCheckCallBack(function(answer) answers = answers + 1 last = answer end)
  )");
  step(3);
  // The count is read after three frames, so a callback that stayed registered and ran again would
  // show as more than 1. The answer reaches the script as the text "true", not as a Lua boolean.
  EXPECT_EQ(eval("answers").asInt(), 1);
  EXPECT_EQ(eval("last"), Value("true"));
}

}  // namespace

namespace {

TEST_F(PlatformLuaTest, ScriptsSubscribeToPluginManagerEventsAndRemoveThem) {
  lua.DoString(R"(
    saved = 0
    local pm = PluginManager.Instance
    token = pm.OnImageSaveSuccessed:Add(function() saved = saved + 1 end)
  )");
  auto* manager = sprout::PluginManager::Instance();
  // The message the scene object receives and the event scripts subscribe to order their words
  // differently: OnSaveImageSuccessed raises OnImageSaveSuccessed. The count of 1 afterwards shows
  // that raising the event does not use up the subscription.
  manager->sceneObject()->SendMessage("OnSaveImageSuccessed", "");
  EXPECT_EQ(eval("saved").asInt(), 1);
  EXPECT_EQ(eval("PluginManager.Instance.OnImageSaveSuccessed:Count()").asInt(), 1);
  lua.DoString("PluginManager.Instance.OnImageSaveSuccessed:Remove(token)");
  manager->sceneObject()->SendMessage("OnSaveImageSuccessed", "");
  EXPECT_EQ(eval("saved").asInt(), 1) << "a removed subscriber is not called";
}

TEST_F(PlatformLuaTest, EventHeldByAScriptAfterItsObjectIsGoneDoesNothing) {
  lua.DoString("ev = PluginManager.Instance.OnShareDidFailed");
  // The script's global ev outlives the object. From then on Add subscribes nothing and returns 0,
  // and Count answers 0, without raising a Lua error.
  engine::DestroyImmediate(sprout::PluginManager::Instance()->sceneObject());
  EXPECT_EQ(eval("ev:Add(function() end)").asInt(), 0);
  EXPECT_EQ(eval("ev:Count()").asInt(), 0);
}

}  // namespace

namespace {

TEST_F(PlatformLuaTest, ScriptsAskForRewardsAndHearTheAdEvents) {
  lua.DoString(R"(
    local pm = PluginManager.Instance
    shown, got = {}, nil
    pm.OnAdsShowHandler:Add(function(adType) shown[#shown + 1] = adType end)
    accepted = pm:ShowRewardAdOrShowCrossIfRewardNotReady(function(item, amount, skipped)
      got = item .. ":" .. amount .. ":" .. tostring(skipped)
    end)
    status = pm.requestingRewardAdStatus == PluginManager.RequestRewardAdStatus.RequestRewardAdStatusRewarding
  )");
  // Both values were taken inside the script, before a frame had run: the request is accepted and
  // its status is Rewarding at once, while the show event and the reward are checked only after
  // the 70 frames below.
  EXPECT_EQ(eval("accepted"), Value(true));
  EXPECT_EQ(eval("status"), Value(true));
  step(70);
  EXPECT_EQ(eval("shown[1] == AdType.AdTypeRewardedAds"), Value(true));
  // The three callback arguments joined by colons: item "Reward", amount 1, skipped false. The
  // script needs tostring for the last one because Lua cannot concatenate a boolean.
  EXPECT_EQ(eval("got"), Value("Reward:1:false"));
  EXPECT_EQ(eval("PluginManager.Instance:CheckScreenAdIsShowed()"), Value(false));
}

// A script subscriber's or callback's error reaches the plugin manager's guard: logged with the
// guard's text, it ends that group of calls and the handler goes on.
TEST_F(PlatformLuaTest, ScriptSubscriberErrorsAreCaughtByTheAdGuards) {
  // Failing subscribers are paired with note ones, whose closures append their label to after when
  // called. What ends up in that table tells which calls still ran once an earlier one had failed.
  lua.DoString(R"(
    local pm = PluginManager.Instance
    after = {}
    local function note(what) return function() after[#after + 1] = what end end
    pm.OnAdsShowHandler:Add(function() error("show broke") end)
    pm.OnAdsShowWithAdIdHandler:Add(note("withId"))
    pm.OnAdsWillRemoveHandler:Add(function() error("closing broke") end)
    pm.OnAdsRemoveHandler:Add(note("removed"))
    pm.OnAdsRewardAction = function() error("reward broke") end
    pm.OnAdsRewardHandler:Add(note("rewardEvent"))
    pm.OnAdsShowTimeoutHandler:Add(function() error("timeout broke") end)
  )");
  engine::LogCapture logs;
  struct Case {
    const char* message;
    const char* json;
    const char* guard;
    const char* error;
  };
  // OnAdsCollapsed expects the same guard and error as OnAdsWillCollapse, since it raises the
  // will-remove event too. Its remove event is a separate group, so "removed" is recorded, while
  // "withId" and "rewardEvent" are lost behind the errors raised before them.
  const Case cases[] = {
      {"OnAdsExpanded", R"({"ad_type":2722,"ad_id":"x"})",
       "PluginManager>>OnAdsShowHandler 处理有异常:", "show broke"},
      {"OnAdsWillCollapse", R"({"ad_type":2722})",
       "PluginManager>>OnAdsWillRemoveHandler 处理有异常:", "closing broke"},
      {"OnAdsCollapsed", R"({"ad_type":2722})",
       "PluginManager>>OnAdsWillRemoveHandler 处理有异常:", "closing broke"},
      {"OnRewarded", R"({"item_name":"Coin","amount":2,"isskipped":0})",
       "PluginManager>>OnAdsRewardHandler 处理中有异常:", "reward broke"},
      {"OnAdsFailed", R"({"ad_type":2723,"error_msg":"INTERSTITIAL_SHOWING_ERROR"})",
       "PluginManager>>OnAdsShowTimeoutHandler 处理有异常:", "timeout broke"},
  };
  auto* manager = sprout::PluginManager::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Two cases in a row expect the same guard and error text; without clearing, the second could
    // pass on the line logged by the first.
    logs.clear();
    manager->sceneObject()->SendMessage(c.message, Value(std::string(c.json)));
    bool guarded = false;
    for (const auto& line : logs.lines())
      if (line.level == engine::LogLevel::Error && line.message.starts_with(c.guard) &&
          line.message.find(c.error) != std::string::npos)
        guarded = true;
    EXPECT_TRUE(guarded);
    EXPECT_FALSE(logs.containsAt(engine::LogLevel::Exception, c.error));  // not reported as unhandled
  }
  // The broken call ended its own group only: the next group ran, the rest of the broken one did not.
  EXPECT_EQ(eval("table.concat(after, ',')"), Value("removed"));
}

TEST_F(PlatformLuaTest, ScriptsEnterModulesAndParseStackTraces) {
  // The script contains a closing parenthesis followed by a quote, which would end a plain R"(
  // literal early, hence the lua delimiter.
  lua.DoString(R"lua(
    first = ModuleManager.Instance:EnterModule("Paint", false)
    local frames = ExceptionParser.New():ParseStackTraceString("A.B.C () (at src/B.cs:3)")
    frame = frames[1].class .. "|" .. frames[1].method .. "|" .. frames[1].file .. "|" .. frames[1].line
    GlobalManager.Instance.resumeShowAd = false
  )lua");
  EXPECT_EQ(eval("first"), Value(false));
  // The name A.B.C is split at its last dot into class A.B and method C, and src/B.cs is reduced
  // to its file name.
  EXPECT_EQ(eval("frame"), Value("A.B|C|B.cs|3"));
  EXPECT_EQ(lastCall().method, "sendScreenEvent");
}

}  // namespace
