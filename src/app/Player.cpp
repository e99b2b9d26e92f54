#include "app/Player.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "BuildSettings.h"
#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "platform/PluginManager.h"
#include "platform/substitute/SubstituteSdk.h"
#include "luahost/LuaManager.h"

namespace app {
namespace fs = std::filesystem;
using engine::Log;

std::string Player::DefaultPackageFolder() {
  return (fs::path(build_settings::kBinaryDir) / "sample" / "package").string();
}

std::string Player::DefaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  fs::path base = xdg && *xdg ? fs::path(xdg) : fs::path(home ? home : ".") / ".local" / "share";
  return (base / "sprout").string();
}

int Player::Run(const std::atomic<bool>* interrupted) {
  if (!options_.logFile.empty() && !Log::SetFile(options_.logFile)) {
    Log::Error(fmt::format("sprout: cannot open log file {}", options_.logFile));
    return kExitFailure;
  }
  engine::RuntimePlatform platform;
  if (!engine::ParseRuntimePlatform(options_.platform, &platform)) {
    Log::Error(fmt::format("sprout: unknown platform '{}' (desktop, android or ios)", options_.platform));
    return kExitUsage;
  }
  std::string package = options_.packageFolder.empty() ? DefaultPackageFolder() : options_.packageFolder;
  if (!fs::is_directory(package)) {
    Log::Error(fmt::format("sprout: the package folder {} does not exist", package));
    return kExitFailure;
  }
  std::string data = options_.dataFolder.empty() ? DefaultDataFolder() : options_.dataFolder;
  std::string cache = options_.cacheFolder.empty() ? (fs::path(data) / "cache").string() : options_.cacheFolder;
  std::error_code ec;
  fs::create_directories(data, ec);
  fs::create_directories(cache, ec);
  if (!fs::is_directory(data)) {
    Log::Error(fmt::format("sprout: cannot create the data folder {}", data));
    return kExitFailure;
  }

  RegisterAllTypes();
  engine::Engine engine;
  auto& application = engine.application();
  application.platform = platform;
  application.paths().Set({package, data, cache, package});
  application.preferences().Open((fs::path(data) / "prefs.json").string());

  // A simulated device talks to the substitute SDK; the desktop has no Java side at all.
  std::unique_ptr<sprout::SubstituteSdk> sdk;
  if (application.isMobilePlatform()) {
    sprout::SdkProfile profile;
    if (!options_.sdkProfile.empty()) {
      std::string profileError;
      auto loaded = sprout::SdkProfile::Load(options_.sdkProfile, &profileError);
      if (!loaded) {
        Log::Error(fmt::format("sprout: {}", profileError));
        return kExitUsage;
      }
      profile = std::move(*loaded);
    }
    sdk = std::make_unique<sprout::SubstituteSdk>(engine, std::move(profile), options_.sdkLog);
    if (!sdk->logOpen()) {
      Log::Error(fmt::format("sprout: cannot open the SDK log {}", options_.sdkLog));
      return kExitFailure;
    }
    application.javaBridge = sdk.get();
  } else if (!options_.sdkProfile.empty() || !options_.sdkLog.empty()) {
    Log::Warning(
        "sprout: --sdk-profile and --sdk-log apply to simulated devices (--platform android or ios)");
  }

  std::string error;
  if (!engine.scenes().LoadBuildScenesFromPackage(package, &error)) {
    Log::Error(fmt::format("sprout: {}", error));
    return kExitFailure;
  }
  if (engine.scenes().sceneCountInBuildSettings() == 0) {
    Log::Error("sprout: the package lists no scenes");
    return kExitFailure;
  }
  Log::Info(fmt::format("sprout: running {} on {} (data in {})", package, options_.platform, data));
  engine.scenes().LoadScene(0);
  engine.scenes().ProcessPendingLoads();
  // The plugin manager exists from the first scene on and hands its name to the SDK.
  sprout::PluginManager* plugins = sprout::PluginManager::Instance();
  // Stand-in for the launch controller's network callback until the launch flow lands.
  plugins->AddNetworkCheckCallBack([](const std::string& answer) {
    Log::Info(fmt::format("sprout: the SDK reports the network ready ({})", answer));
  });
  try {
    sprout::LuaManager::Instance();
  } catch (const std::exception& e) {
    Log::Exception(fmt::format("sprout: the Lua host failed to start: {}", e.what()));
  }

  engine::Engine::RunOptions budget{options_.frames, options_.seconds};
  std::int64_t frames = engine.Run(budget, interrupted);
  if (interrupted && interrupted->load()) {
    Log::Info(fmt::format("sprout: interrupted after {} frames", frames));
    return kExitInterrupted;
  }
  Log::Info(fmt::format("sprout: ran {} frames", frames));
  return kExitOk;
}

}  // namespace app
