/*
 * Looks up Java objects through the current bridge and makes instance calls on them. The service
 * getters share serviceObject, which reuses an object only while the bridge serial still matches;
 * the activity and the TalSDK object are read anew on each call.
 */
#include "platform/AndroidHelper.h"

#include <cstdint>

namespace sprout {
namespace {
using engine::JavaObject;

struct ServiceSlot {
  std::uint64_t bridgeSerial = 0;
  JavaObject object;
};

// A null result is stored but not reused, so a service whose field is not set yet is looked up
// again on the next call. The class name is passed twice because the static field's type is the
// class that holds it.
JavaObject serviceObject(ServiceSlot& slot, const char* className) {
  engine::JavaBridge& bridge = AndroidHelper::bridge();
  if (slot.bridgeSerial != bridge.serial() || slot.object.isNull()) {
    slot.object = bridge.GetStaticObject(className, AndroidHelper::kInstanceField, className);
    slot.bridgeSerial = bridge.serial();
  }
  return slot.object;
}
}  // namespace

JavaObject AndroidHelper::getObj() {
  return bridge().GetStaticObject(engine::kJavaPlayerClass, kCurrentActivityField,
                                  engine::kJavaActivityClass);
}

JavaObject AndroidHelper::getInternalAndroidObject() {
  // Each getter needs its own slot: a slot does not record its class name, so a shared one would
  // hand back another service's object.
  static ServiceSlot slot;
  return serviceObject(slot, kInternalClass);
}

JavaObject AndroidHelper::getAdsManagerAndroidObject() {
  static ServiceSlot slot;
  return serviceObject(slot, kAdsClass);
}

JavaObject AndroidHelper::getAnalyticsManagerAndroidObject() {
  static ServiceSlot slot;
  return serviceObject(slot, kAnalyticsClass);
}

JavaObject AndroidHelper::getPermissionManagerAndroidObject() {
  static ServiceSlot slot;
  return serviceObject(slot, kPermissionClass);
}

JavaObject AndroidHelper::getMoregamesManagerAndroidObject() {
  static ServiceSlot slot;
  return serviceObject(slot, kMoreGamesClass);
}

JavaObject AndroidHelper::getTalSdkObject() {
  return bridge().GetStaticObject(kTalSdkClass, kInstanceField, kTalSdkClass);
}

engine::JavaValue AndroidHelper::Call(const JavaObject& target, const char* method, engine::JavaType result,
                                      const std::vector<engine::JavaValue>& args) {
  return bridge().Call(target, method, result, args);
}

}  // namespace sprout
