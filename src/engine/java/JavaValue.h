// Values that cross the Java bridge. Each value knows its Java type, so the JNI signature of a
// call can be derived from its arguments; a null carries the type it stands in for.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

enum class JavaType { Void, Boolean, Int, Long, Float, String, HashMap, Object };

// A reference to a Java object held by a bridge backend. Handle 0 is Java null.
struct JavaObject {
  std::string className;  // dotted ("com.common.android.ads.AdsManager")
  std::uint64_t handle = 0;
  bool isNull() const { return handle == 0; }
  bool operator==(const JavaObject&) const = default;
};

struct JavaClass {
  std::string name;  // dotted
  std::uint64_t handle = 0;
  bool operator==(const JavaClass&) const = default;
};

// A java.util.HashMap<String,String> in the order its entries were put.
using JavaStringMap = std::vector<std::pair<std::string, std::string>>;

class JavaValue {
 public:
  JavaValue() = default;  // void
  static JavaValue Boolean(bool b) { return JavaValue(JavaType::Boolean, b); }
  static JavaValue Int(std::int32_t i) { return JavaValue(JavaType::Int, i); }
  static JavaValue Long(std::int64_t l) { return JavaValue(JavaType::Long, l); }
  static JavaValue Float(float f) { return JavaValue(JavaType::Float, f); }
  static JavaValue String(std::string s) { return JavaValue(JavaType::String, std::move(s)); }
  static JavaValue HashMap(JavaStringMap entries) { return JavaValue(JavaType::HashMap, std::move(entries)); }
  static JavaValue Object(JavaObject o);
  // Java null standing in for a reference of `type` (String, HashMap or Object).
  static JavaValue Null(JavaType type, std::string className = {});

  JavaType type() const { return type_; }
  bool isVoid() const { return type_ == JavaType::Void; }
  bool isNull() const;

  // Typed reads; a value of another type raises JavaError naming both types.
  bool asBoolean() const;
  std::int32_t asInt() const;
  std::int64_t asLong() const;
  float asFloat() const;
  const std::string& asString() const;  // raises on null; check isNull() first
  const JavaStringMap& asHashMap() const;
  JavaObject asObject() const;  // null objects read as a JavaObject with handle 0

  // The JNI type descriptor ("Ljava/lang/String;", "I", ...).
  std::string descriptor() const;
  // Readable form for logs: strings quoted, maps as {k=v, ...}.
  std::string describe() const;

  bool operator==(const JavaValue&) const = default;

 private:
  using Payload = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, std::string,
                               JavaStringMap, JavaObject>;
  JavaValue(JavaType type, Payload payload) : type_(type), payload_(std::move(payload)) {}

  JavaType type_ = JavaType::Void;
  Payload payload_;
  std::string className_;  // Object type (also for null objects)
};

const char* JavaTypeName(JavaType type);
// Descriptor of a plain type; Object without a class name is java.lang.Object.
std::string JavaDescriptor(JavaType type, const std::string& className = {});
// "L" + class name with "/" + ";".
std::string JavaClassDescriptor(const std::string& dottedClassName);
// "(" + argument descriptors + ")" + result descriptor, e.g. "(Ljava/lang/String;J)V".
std::string JavaMethodSignature(const std::vector<JavaValue>& args, JavaType result,
                                const std::string& resultClass = {});

}  // namespace engine
