// An engine posing as an Android device with the substitute SDK as its Java side.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/substitute/SubstituteSdk.h"
#include "support/EngineFixture.h"

namespace testing_support {

class DeviceTest : public EngineTest {
 protected:
  DeviceTest() { startDevice({}); }
  // The substitute hooks into the engine's frame loop, so it goes before the engine does.
  void TearDown() override {
    sdk_.reset();
    EngineTest::TearDown();
  }

  void startDevice(sprout::SdkProfile profile) {
    if (sdk_) engine().application().javaBridge = nullptr;
    sdk_ = std::make_unique<sprout::SubstituteSdk>(engine(), std::move(profile));
    engine().application().platform = engine::RuntimePlatform::Android;
    engine().application().javaBridge = sdk_.get();
  }
  void goDesktop() { engine().application().platform = engine::RuntimePlatform::Desktop; }

  sprout::SubstituteSdk& sdk() { return *sdk_; }
  const sprout::SdkCall& lastCall() {
    EXPECT_FALSE(sdk_->calls().empty());
    return sdk_->calls().back();
  }

  std::unique_ptr<sprout::SubstituteSdk> sdk_;
};

}  // namespace testing_support
