/*
 * Converts runtime platforms to short names and back; both functions must agree on the spellings
 * for a name to survive the round trip.
 */
#include "engine/core/Application.h"

namespace engine {

const char* RuntimePlatformName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::Desktop: return "desktop";
    case RuntimePlatform::Android: return "android";
    case RuntimePlatform::IPhone: return "ios";
  }
  return "desktop";
}

// An unknown name leaves *out as it was.
bool ParseRuntimePlatform(const std::string& name, RuntimePlatform* out) {
  if (name == "desktop") *out = RuntimePlatform::Desktop;
  else if (name == "android") *out = RuntimePlatform::Android;
  else if (name == "ios") *out = RuntimePlatform::IPhone;
  else return false;
  return true;
}

}  // namespace engine
