// Plain records that arrive as JSON text: the packaged configuration, the remote server list,
// the native SDK's messages and the substitute device's profile.
#include "FuzzSupport.h"
#include "engine/core/JsonInput.h"
#include "platform/PluginManager.h"
#include "platform/substitute/SdkProfile.h"
#include "config/Config.h"
#include "update/RemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  std::string text = fuzz::Text(data, size);
  (void)engine::ParseJsonInput(text);
  (void)sprout::Config::FromJson(text);
  (void)sprout::RemoteConfig::FromJson(text);
  (void)sprout::SdkProfile::FromJson(text);
  // The SDK message parsers report bad records as their result; anything escaping is a fault.
  (void)sprout::PluginManager::ParseMicrophoneStatus(text);
  (void)sprout::PluginManager::ParsePickImageFinished(text);
  (void)sprout::PluginManager::ParseAdClass(text);
  (void)sprout::PluginManager::ParseRewardClass(text);
  return 0;
}
