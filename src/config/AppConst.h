// Process-wide constants, the two run switches and the current configuration.
#pragma once

#include <functional>
#include <string>

#include "config/Config.h"

namespace sprout {

class AppConst {
 public:
  static inline const std::string appKey = "com.kto.mainapp";
  static inline const std::string LuaTempDir = "tempDir";
  static inline const std::string ExtName = ".abx";
  static inline const std::string AssetDir = "StreamingAssets";
  static constexpr bool LuaByteMode = false;

  // Off: every update and sub-app download ends at once. The launch turns it on.
  static inline bool UpdateMode = false;
  // Test folder and test servers on the content server, and the server toast.
  static inline bool DebugMode = true;

  static const Config& config() { return _config; }
  static int wrapVersion() { return _config.wrapVersion; }
  static int resVersion() { return _config.resVersion; }
  static bool isPrelaunch() { return _config.prelaunch; }
  static bool LuaBundleMode() { return true; }
  static std::string getIosLocalPro() { return _config.iosLocalPro; }
  static std::string getAndroidLocalPro() { return _config.androidLocalPro; }
  static bool Is64bit() { return sizeof(void*) == 8; }

  // Makes `text` the current configuration. Text that cannot be read leaves the previous one
  // current and fails with the reader's message.
  static engine::Status SetConfig(const std::string& text);

  // How SetConfig learns whether the native SDK runs in test mode: by default the internal SDK
  // facade's answer (true off a device). Tests stand in for a device here; null restores it.
  static void SetTestModeQuery(std::function<bool()> query);

 private:
  static inline Config _config;
  static std::function<bool()>& testModeQuery();
};

}  // namespace sprout
