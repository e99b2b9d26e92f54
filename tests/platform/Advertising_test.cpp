// The ad members of the plugin manager on a simulated device: the SDK's reports arrive as its
// messages, a few frames after the requests.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "platform/AdType.h"
#include "platform/DeviceFixture.h"
#include "platform/PluginManager.h"

namespace {
using engine::Value;
using sprout::PluginManager;
using Status = sprout::PluginManager::RequestRewardAdStatus;

// One granted reward as the manager reported it. The defaulted comparison lets whole vectors be
// checked in one EXPECT_EQ, which covers order and number too.
struct Reward {
  std::string item;
  int amount;
  bool skipped;
  bool operator==(const Reward&) const = default;
};

class AdvertisingTest : public testing_support::DeviceTest {
 protected:
  // Starts the device, so it has to come before the first use of manager(). The edit runs after
  // adFrames is set to 3, so a test may override that as well.
  void useProfile(std::function<void(sprout::SdkProfile&)> edit) {
    sprout::SdkProfile profile;
    profile.adFrames = 3;
    edit(profile);
    startDevice(profile);
  }
  PluginManager* manager() { return PluginManager::Instance(); }
  // Plays the part of the SDK: the message goes to the manager's scene object by method name, with
  // a JSON string as its argument.
  void send(const std::string& message, const std::string& arg) {
    manager()->sceneObject()->SendMessage(message, Value(arg));
  }
  // The first argument of each popAlertDialog call, oldest first.
  std::vector<std::string> alerts() {
    std::vector<std::string> out;
    for (const auto& c : sdk().calls())
      if (c.method == "popAlertDialog") out.push_back(c.args[0].asString());
    return out;
  }
  // For SDK methods whose first argument is the ad type as an integer, such as showAd and
  // removeAd. The size of the result is the number of calls.
  std::vector<int> callsWithType(const std::string& method) {
    std::vector<int> out;
    for (const auto& c : sdk().calls())
      if (c.method == method) out.push_back(c.args[0].asInt());
    return out;
  }
  std::string text(const char* key) { return manager()->GetLocalization(key); }
  bool audioPaused() { return engine().application().audioPaused; }
  // Rewards reach the game by two routes, the callback of the request and the event for
  // subscribers. They are recorded apart so that a test can check that both report the same.
  std::vector<Reward> rewards;
  std::vector<Reward> rewardEvents;
  void collectRewards() {
    manager()->OnAdsRewardHandler.Subscribe([this](std::string item, int amount, bool skipped) {
      rewardEvents.push_back({item, amount, skipped});
    });
  }
  std::function<void(std::string, int, bool)> rewardCallback() {
    return [this](std::string item, int amount, bool skipped) { rewards.push_back({item, amount, skipped}); };
  }
};

TEST_F(AdvertisingTest, RewardedVideoGrantsItsRewardAndPausesAudioWhileUp) {
  useProfile([](sprout::SdkProfile&) {});
  collectRewards();
  ASSERT_TRUE(manager()->ShowRewardAdOrShowCrossIfRewardNotReady(rewardCallback()));
  // The status changes with the accepted request, before the SDK has reported anything.
  EXPECT_EQ(manager()->requestingRewardAdStatus(), Status::RequestRewardAdStatusRewarding);
  // A second request within the second is refused without an alert.
  EXPECT_FALSE(manager()->ShowRewardAdOrShowCrossIfRewardNotReady(rewardCallback()));
  step();
  EXPECT_TRUE(manager()->CheckScreenAdIsShowed());
  EXPECT_TRUE(audioPaused());
  // Enough frames for the three-frame ad to close, which ends the audio pause and resets the
  // status.
  step(4);
  EXPECT_EQ(rewards, (std::vector<Reward>{{"Reward", 1, false}}));
  EXPECT_EQ(rewardEvents, rewards);
  EXPECT_FALSE(manager()->CheckScreenAdIsShowed());
  EXPECT_FALSE(audioPaused());
  EXPECT_EQ(manager()->requestingRewardAdStatus(), Status::RequestRewardAdStatusNone);
  EXPECT_TRUE(alerts().empty());
  // A single entry proves that the refused second request did not reach the SDK.
  EXPECT_EQ(callsWithType("showAd"), (std::vector<int>{sprout::AdTypeRewardedAds}));
  // The gate opens again a second after the request.
  step(60);
  EXPECT_TRUE(manager()->isCanRequestingReward());
}

TEST_F(AdvertisingTest, AnInterstitialStandsInForAMissingVideoAndGrantsRewardCrossOnce) {
  // false makes the SDK refuse the video, so the manager turns to the interstitial within the same
  // call and still returns true.
  useProfile([](sprout::SdkProfile& p) { p.showAd[sprout::AdTypeRewardedAds] = false; });
  collectRewards();
  ASSERT_TRUE(manager()->ShowRewardAdOrShowCrossIfRewardNotReady(rewardCallback()));
  EXPECT_EQ(manager()->requestingRewardAdStatus(), Status::RequestRewardAdStatusCrossing);
  step(6);
  EXPECT_EQ(rewards, (std::vector<Reward>{{"RewardCross", 1, false}}));
  EXPECT_EQ(rewardEvents, rewards);
  EXPECT_FALSE(audioPaused());
  EXPECT_EQ(manager()->requestingRewardAdStatus(), Status::RequestRewardAdStatusNone);
}

TEST_F(AdvertisingTest, RefusedRequestsAlertAndLeaveTheStatus) {
  useProfile([](sprout::SdkProfile& p) {
    p.showAd[sprout::AdTypeRewardedAds] = false;
    p.showAd[sprout::AdTypeInterstitialAds] = false;
  });
  EXPECT_FALSE(manager()->ShowRewardAdOrShowCrossIfRewardNotReady(rewardCallback()));
  EXPECT_EQ(alerts(), (std::vector<std::string>{text("Ads_loading_problem")}));
  // Guards the check above, which two empty strings would also pass.
  EXPECT_FALSE(text("Ads_loading_problem").empty());
  EXPECT_EQ(manager()->requestingRewardAdStatus(), Status::RequestRewardAdStatusNone);

  // A little over a second of frames, so the next request is judged on the network and not turned
  // away by the gate.
  step(61);
  engine().application().internetReachability = engine::NetworkReachability::NotReachable;
  // Starts as true, so that false can only come from the callback.
  bool answered = true;
  manager()->ShowInterstitialRewardAd([&](bool ok) { answered = ok; });
  EXPECT_FALSE(answered);
  step(61);
  EXPECT_FALSE(manager()->ShowRewardAdOrShowCrossIfRewardNotReady(rewardCallback()));
  // One alert for the refused ads and one for each of the two requests made offline.
  EXPECT_EQ(alerts().size(), 3u);
  EXPECT_EQ(alerts()[2], text("Ad_Unlock_NoNetwork"));
  // Both calls stem from the first request: the video, then the interstitial tried in its place.
  EXPECT_EQ(callsWithType("showAd").size(), 2u);  // nothing is asked for without a network
}

TEST_F(AdvertisingTest, InterstitialRewardRetriesBehindTheLoadingView) {
  useProfile([](sprout::SdkProfile& p) { p.showAd[sprout::AdTypeInterstitialAds] = false; });
  std::vector<bool> results;
  manager()->ShowInterstitialRewardAd([&](bool ok) { results.push_back(ok); });
  EXPECT_TRUE(manager()->interstitialRetryRunning());
  // Attempts follow about a second apart. The call itself asks once, two retries fail within these
  // 121 frames, and the next one succeeds after the profile changes: 1 + 2 + 1 gives the four
  // showAd calls checked below.
  step(121);  // two attempts fail
  sdk().profile().showAd[sprout::AdTypeInterstitialAds] = true;
  step(65);
  EXPECT_FALSE(manager()->interstitialRetryRunning());
  // The interstitial came and closed; closing it is the reward.
  EXPECT_EQ(results, (std::vector<bool>{true}));
  EXPECT_EQ(callsWithType("showAd").size(), 4u);

  // All five attempts failing: the alert and false.
  sdk().profile().showAd[sprout::AdTypeInterstitialAds] = false;
  // Clears the earlier calls, so that the counts below belong to the second run alone.
  sdk().clearRecords();
  manager()->ShowInterstitialRewardAd(nullptr);  // keeps the previous callback
  step(6 * 60);
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  // The request itself plus five retries. The 360 frames leave room for all of them and for the
  // final answer.
  EXPECT_EQ(callsWithType("showAd").size(), 6u);
  int shown = 0, closed = 0;
  for (const auto& c : sdk().calls()) {
    // The comparisons add 0 or 1. The loading view has to open and close once around the whole
    // series, not once per attempt.
    shown += c.method == "showLoadingView";
    closed += c.method == "closeLoadingView";
  }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(alerts(), (std::vector<std::string>{text("Ads_loading_problem")}));
}

TEST_F(AdvertisingTest, ReportsOfTheSdkDriveTheTableRewardsAndTimeouts) {
  useProfile([](sprout::SdkProfile&) {});
  collectRewards();
  manager()->OnAdsRewardAction = rewardCallback();
  std::vector<int> timeouts;
  manager()->OnAdsShowTimeoutHandler.Subscribe([&](int t) { timeouts.push_back(t); });
  int willRemove = 0;
  manager()->OnAdsWillRemoveHandler.Subscribe([&](int) { ++willRemove; });

  // isskipped arrives as a number: 0 means watched, and the 2 in the next message shows that other
  // values than 1 count as skipped too.
  send("OnRewarded", R"({"item_name":"coins","amount":5,"isskipped":0})");
  send("OnRewarded", R"({"item_name":"coins","amount":5,"isskipped":2})");
  EXPECT_EQ(rewards, (std::vector<Reward>{{"coins", 5, false}, {"coins", 5, true}}));

  // A banner enters the table of shown ads but is no screen ad, so the audio keeps playing.
  send("OnAdsExpanded", R"({"ad_type":2720,"ad_id":"b"})");
  EXPECT_TRUE(manager()->CheckAdIsShowed(sprout::AdTypeBannerAds));
  EXPECT_FALSE(manager()->CheckScreenAdIsShowed());
  EXPECT_FALSE(audioPaused());
  send("OnAdsExpanded", R"({"ad_type":2722,"ad_id":"i"})");
  // The repeated report is deliberate: one collapse further down must still clear the ad, so the
  // table records shown or not shown and does not count.
  send("OnAdsExpanded", R"({"ad_type":2722,"ad_id":"i"})");
  EXPECT_TRUE(audioPaused());
  manager()->RemoveAllAds();
  EXPECT_EQ(callsWithType("removeAd"), (std::vector<int>{2720, 2723, 2722, 2725, 2724}));
  EXPECT_TRUE(manager()->CheckScreenAdIsShowed());  // only the SDK's reports change the table
  send("OnAdsWillCollapse", R"({"ad_type":2722})");
  send("OnAdsCollapsed", R"({"ad_type":2722})");
  EXPECT_FALSE(manager()->CheckScreenAdIsShowed());
  EXPECT_FALSE(audioPaused());
  EXPECT_EQ(willRemove, 2);  // the closing report and the closed report both raise it

  // A failure without an error text raises no timeout, whereas the same ad type with a named error
  // does.
  send("OnAdsFailed", R"({"ad_type":2724,"error_msg":""})");
  EXPECT_TRUE(timeouts.empty());
  send("OnAdsExpanded", R"({"ad_type":2724})");
  send("OnAdsFailed", R"({"ad_type":2724,"error_msg":"VIDEO_PLAYBACK_ERROR"})");
  EXPECT_FALSE(manager()->CheckAdIsShowed(sprout::AdTypeRewardedAds));
  EXPECT_FALSE(audioPaused());
  // A failed video moves on to the crossing stage, and the failure of that stage ends in Failed
  // with the alert. The two timeouts are therefore 2724 and then 2723.
  EXPECT_EQ(manager()->requestingRewardAdStatus(), Status::RequestRewardAdStatusCrossing);
  send("OnAdsFailed", R"({"ad_type":2723,"error_msg":"INTERSTITIAL_SHOWING_ERROR"})");
  EXPECT_EQ(manager()->requestingRewardAdStatus(), Status::RequestRewardAdStatusFailed);
  EXPECT_EQ(timeouts, (std::vector<int>{2724, 2723}));
  EXPECT_EQ(alerts(), (std::vector<std::string>{text("Ads_loading_problem")}));  // the crossing one failed
  // The same error text on a banner adds no timeout.
  send("OnAdsFailed", R"({"ad_type":2720,"error_msg":"VIDEO_PLAYBACK_ERROR"})");
  EXPECT_EQ(timeouts.size(), 2u);
}

TEST_F(AdvertisingTest, AFailingSubscriberIsLoggedAndEndsOnlyItsGroup) {
  useProfile([](sprout::SdkProfile&) {});
  // Created before the reports are sent, because the subscribers' exceptions surface only as log
  // lines.
  engine::LogCapture logs;
  int withId = 0, removed = 0;
  manager()->OnAdsShowHandler.Subscribe([](int) { throw std::runtime_error("subscriber broke"); });
  manager()->OnAdsShowWithAdIdHandler.Subscribe([&](int, std::string) { ++withId; });
  manager()->OnAdsWillRemoveHandler.Subscribe([](int) { throw std::runtime_error("again"); });
  manager()->OnAdsRemoveHandler.Subscribe([&](int) { ++removed; });
  send("OnAdsExpanded", R"({"ad_type":2722,"ad_id":"x"})");
  EXPECT_TRUE(logs.contains("PluginManager>>OnAdsShowHandler 处理有异常:subscriber broke"));
  // Both show events form one group, so the exception in the first keeps the second from running.
  // The table is still updated, and audio and status logic must not depend on subscribers
  // behaving.
  EXPECT_EQ(withId, 0);
  EXPECT_TRUE(manager()->CheckScreenAdIsShowed());
  send("OnAdsCollapsed", R"({"ad_type":2722})");
  EXPECT_TRUE(logs.contains("PluginManager>>OnAdsWillRemoveHandler 处理有异常:again"));
  // The two removal events are guarded separately, so a failure in the first does not stop the
  // second.
  EXPECT_EQ(removed, 1);
  EXPECT_FALSE(manager()->CheckScreenAdIsShowed());
}

TEST_F(AdvertisingTest, FailuresTheProfileNamesComeAsTimeouts) {
  // Here the SDK accepts the video and reports its failure later, unlike a showAd that answers
  // false at once.
  useProfile([](sprout::SdkProfile& p) { p.adFailures[sprout::AdTypeRewardedAds] = "VIDEO_PLAYBACK_ERROR"; });
  collectRewards();
  std::vector<int> timeouts;
  manager()->OnAdsShowTimeoutHandler.Subscribe([&](int t) { timeouts.push_back(t); });
  ASSERT_TRUE(manager()->ShowRewardAdOrShowCrossIfRewardNotReady(rewardCallback()));
  // Covers both ads in turn: the video that fails and the interstitial that replaces it.
  step(8);
  EXPECT_EQ(timeouts, (std::vector<int>{sprout::AdTypeRewardedAds}));
  // The fallback interstitial ran its course and granted the cross reward.
  EXPECT_EQ(rewards, (std::vector<Reward>{{"RewardCross", 1, false}}));
  EXPECT_EQ(callsWithType("showAd"), (std::vector<int>{2724, 2722}));
}

TEST_F(AdvertisingTest, TheBannerShowsOnceTheFirstRealSceneIsActive) {
  useProfile([](sprout::SdkProfile&) {});
  engine().scenes().SetBuildScenes({{"Launch", nlohmann::json::parse(R"({"objects": []})")},
                                    {"Home", nlohmann::json::parse(R"({"objects": []})")}});
  engine().scenes().LoadSceneNow("Launch");
  // Called for its effect: it creates the manager while Launch is the active scene.
  manager();
  step(60);
  // A second in the launch scene brings no banner request.
  EXPECT_TRUE(callsWithType("showAd").empty());
  engine().scenes().LoadSceneNow("Home");
  step(31);
  EXPECT_EQ(callsWithType("showAd"), (std::vector<int>{sprout::AdTypeBannerAds}));
  step(60);
  // Another second later there is still one request, so the banner is not asked for again once it
  // is up.
  EXPECT_EQ(callsWithType("showAd").size(), 1u);
  EXPECT_TRUE(manager()->CheckAdIsShowed(sprout::AdTypeBannerAds));
}

}  // namespace
