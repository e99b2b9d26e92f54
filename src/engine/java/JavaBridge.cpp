/*
 * Holds the parts of the bridge that do not depend on a backend. The calling helpers derive a JNI
 * signature from the typed arguments and result, then hand over to the virtual methods; the lookup
 * functions choose between the application's registered bridge and one shared desktop bridge.
 */
#include "engine/java/JavaBridge.h"

#include <fmt/format.h>

#include <atomic>

#include "engine/java/null/NullJavaBridge.h"
#include "engine/scene/Runtime.h"

namespace engine {
namespace {
// Atomic, so bridges built on different threads still get distinct serials; the first one gets 1.
std::atomic<std::uint64_t> g_nextSerial{1};

// Built on first use and shared by every fallback, so its serial stays the same between calls.
NullJavaBridge& desktopBridge() {
  static NullJavaBridge bridge;
  return bridge;
}
}  // namespace

JavaBridge::JavaBridge() : serial_(g_nextSerial++) {}

JavaValue JavaBridge::Call(const JavaObject& target, const std::string& method, JavaType result,
                           const std::vector<JavaValue>& args) {
  // Checked before any backend is involved; a reference without a class name is reported as
  // "Java".
  if (target.isNull())
    throw JavaError(fmt::format("cannot call {} on a null {} reference", method,
                                target.className.empty() ? "Java" : target.className));
  return CallMethod(target, method, JavaMethodSignature(args, result), args);
}

JavaValue JavaBridge::CallStatic(const JavaClass& cls, const std::string& method, JavaType result,
                                 const std::vector<JavaValue>& args) {
  return CallStaticMethod(cls, method, JavaMethodSignature(args, result), args);
}

JavaObject JavaBridge::GetStaticObject(const std::string& className, const std::string& field,
                                       const std::string& fieldClass) {
  JavaClass cls = FindClass(className);
  return GetStaticField(cls, field, JavaClassDescriptor(fieldClass)).asObject();
}

JavaBridge& JavaBridgeOf(Application& application) {
  return application.javaBridge ? *application.javaBridge : desktopBridge();
}

JavaBridge& CurrentJavaBridge() {
  Runtime* engine = Runtime::Current();
  return engine ? JavaBridgeOf(engine->application()) : desktopBridge();
}

}  // namespace engine
