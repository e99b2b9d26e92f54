// The runtime's bridge to Java objects in the same process. Callers name classes, fields and
// methods and pass typed values; every call carries its JNI signature, so a JNI backend maps
// each call to GetMethodID/Call<Type>Method without the callers changing.
//
// The bridge in use belongs to whoever starts the runtime (the player, or a test) and is
// registered on the engine's Application; with none registered the desktop bridge answers, on
// which every lookup fails.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/java/JavaValue.h"

namespace engine {

class Application;

// The runtime's Java player class; its static field "currentActivity" is the running activity.
inline constexpr const char* kJavaPlayerClass = "com.sprout.engine.SproutPlayer";
inline constexpr const char* kJavaActivityClass = "android.app.Activity";

// A Java exception or a failed conversion.
class JavaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A class, field or method that the Java side does not have (always so on desktop).
class JavaLookupError : public JavaError {
 public:
  using JavaError::JavaError;
};

class JavaBridge {
 public:
  JavaBridge();
  virtual ~JavaBridge() = default;
  JavaBridge(const JavaBridge&) = delete;
  JavaBridge& operator=(const JavaBridge&) = delete;

  // Distinct for every bridge made in the process, so caches of Java references can tell that
  // the bridge they were read from has been replaced.
  std::uint64_t serial() const { return serial_; }

  virtual JavaClass FindClass(const std::string& dottedName) = 0;
  virtual JavaValue GetStaticField(const JavaClass& cls, const std::string& field,
                                   const std::string& descriptor) = 0;
  virtual JavaValue CallMethod(const JavaObject& target, const std::string& method,
                               const std::string& signature, const std::vector<JavaValue>& args) = 0;
  virtual JavaValue CallStaticMethod(const JavaClass& cls, const std::string& method,
                                     const std::string& signature, const std::vector<JavaValue>& args) = 0;

  // Signature built from the arguments and the result type. A null target is a JavaError.
  JavaValue Call(const JavaObject& target, const std::string& method, JavaType result,
                 const std::vector<JavaValue>& args = {});
  JavaValue CallStatic(const JavaClass& cls, const std::string& method, JavaType result,
                       const std::vector<JavaValue>& args = {});
  // The static object field `field` of class `className`, declared as `fieldClass`.
  JavaObject GetStaticObject(const std::string& className, const std::string& field,
                             const std::string& fieldClass);

 private:
  std::uint64_t serial_;
};

// The bridge registered on `application`, or the desktop bridge.
JavaBridge& JavaBridgeOf(Application& application);
// The bridge of the current engine; the desktop bridge when no engine runs.
JavaBridge& CurrentJavaBridge();

}  // namespace engine
