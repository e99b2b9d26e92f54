// The SDK's message records: a record that cannot be read is a failed result naming why, never an
// exception out of the reader; the ad handlers then fail the message with that reason.
#include "platform/SdkRecord.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/SceneObject.h"
#include "platform/DeviceFixture.h"
#include "platform/PluginManager.h"

namespace {
using sprout::PluginManager;

TEST(SdkRecordTest, RecordsReadOrFailWithTheReason) {
  struct Case {
    const char* text;
    const char* error;  // nullptr: reads
  };
  const Case cases[] = {
      {R"({"ad_type": 2722, "error_msg": "late", "ad_id": "x"})", nullptr},
      {R"({"ad_type": 2722.9, "ad_id": null})", nullptr},  // fractions cut, null keeps the default
      {"not JSON", "parse error"},
      {"[2722]", "expected a JSON object, got array"},
      {R"({"ad_type": 1e300})", "\"ad_type\" is not an integer in range"},
      {R"({"ad_type": "2722"})", "\"ad_type\" is not an integer in range"},
      {R"({"ad_id": 5})", "type must be string"},
      {R"({"ad_type": 1e300, "ad_id": 5})", "\"ad_type\""},  // the first failure is the one told
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Result<sprout::AdClass> ad = PluginManager::ParseAdClass(c.text);
    if (!c.error) {
      ASSERT_TRUE(ad) << ad.error();
      EXPECT_EQ(ad->ad_type, 2722);
      continue;
    }
    ASSERT_FALSE(ad);
    EXPECT_NE(ad.error().find(c.error), std::string::npos) << ad.error();
  }
  engine::Result<sprout::RewardClass> reward =
      PluginManager::ParseRewardClass(R"({"item_name": "coins", "amount": 5, "isskipped": 1})");
  ASSERT_TRUE(reward) << reward.error();
  EXPECT_EQ(reward->item_name, "coins");
  EXPECT_EQ(reward->amount, 5);
  EXPECT_EQ(reward->isskipped, 1);
  EXPECT_FALSE(PluginManager::ParseRewardClass(R"({"amount": 3000000000})"));
}

class SdkRecordMessageTest : public testing_support::DeviceTest {};

TEST_F(SdkRecordMessageTest, AnUnreadableAdReportFailsItsMessageWithTheReason) {
  engine::SceneObject* object = PluginManager::Instance()->sceneObject();
  for (const char* message : {"OnAdsExpanded", "OnAdsWillCollapse", "OnAdsCollapsed", "OnAdsFailed", "OnRewarded"}) {
    SCOPED_TRACE(message);
    try {
      object->SendMessage(message, engine::Value(std::string("[1]")));
      ADD_FAILURE() << "the message went through";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "expected a JSON object, got array");
    }
  }
}

}  // namespace
