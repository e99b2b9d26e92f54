/*
 * Tells which kind of platform the current engine runs on; without a current engine both answers
 * are false.
 */
#include "platform/DevicePlatform.h"

#include "engine/Engine.h"

namespace sprout {

bool IsDevicePlatform() {
  engine::Engine* engine = engine::Engine::Current();
  return engine && engine->application().isMobilePlatform();
}

bool IsAndroidPlatform() {
  engine::Engine* engine = engine::Engine::Current();
  return engine && engine->application().platform == engine::RuntimePlatform::Android;
}

}  // namespace sprout
