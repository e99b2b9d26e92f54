/*
 * Builds typed Java values, reads them back and spells out their JNI descriptors. A value keeps
 * its type apart from its payload, so a null, whose payload is empty, still knows which descriptor
 * it needs. The typed reads go by the payload and share one error path, which uses describe for
 * its message. JavaMethodSignature joins the descriptors of the arguments, and the bridge sends
 * the result along with the call.
 */
#include "engine/java/JavaValue.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/java/JavaBridge.h"

namespace engine {

JavaValue JavaValue::Object(JavaObject o) {
  JavaValue v(JavaType::Object, o);
  // The class name is copied out of the reference because descriptor() and describe() read it from
  // the value itself, not from the payload.
  v.className_ = o.className;
  return v;
}

JavaValue JavaValue::Null(JavaType type, std::string className) {
  // Primitives and void have no null in Java, so asking for one raises an error here, before a
  // call is made with it.
  if (type != JavaType::String && type != JavaType::HashMap && type != JavaType::Object)
    throw JavaError(fmt::format("a Java {} cannot be null", JavaTypeName(type)));
  JavaValue v(type, std::monostate{});
  v.className_ = std::move(className);
  return v;
}

bool JavaValue::isNull() const {
  if (type_ == JavaType::Object) return std::get<JavaObject>(payload_).isNull();
  // A void value has an empty payload as well, so the type is tested first: void is not null.
  return type_ != JavaType::Void && std::holds_alternative<std::monostate>(payload_);
}

namespace {
// Marked noreturn so that the typed reads can end with this call and need no return after it.
[[noreturn]] void wrongType(JavaType want, const JavaValue& got) {
  throw JavaError(fmt::format("expected a Java {}, got {}", JavaTypeName(want), got.describe()));
}
}  // namespace

bool JavaValue::asBoolean() const {
  if (auto b = std::get_if<bool>(&payload_)) return *b;
  wrongType(JavaType::Boolean, *this);
}

std::int32_t JavaValue::asInt() const {
  if (auto i = std::get_if<std::int32_t>(&payload_)) return *i;
  wrongType(JavaType::Int, *this);
}

std::int64_t JavaValue::asLong() const {
  if (auto l = std::get_if<std::int64_t>(&payload_)) return *l;
  wrongType(JavaType::Long, *this);
}

float JavaValue::asFloat() const {
  if (auto f = std::get_if<float>(&payload_)) return *f;
  wrongType(JavaType::Float, *this);
}

const std::string& JavaValue::asString() const {
  // A null String has no std::string payload, so it ends in the error "expected a Java String, got
  // null". An empty string is a real value and is returned.
  if (auto s = std::get_if<std::string>(&payload_)) return *s;
  wrongType(JavaType::String, *this);
}

const JavaStringMap& JavaValue::asHashMap() const {
  if (auto m = std::get_if<JavaStringMap>(&payload_)) return *m;
  wrongType(JavaType::HashMap, *this);
}

JavaObject JavaValue::asObject() const {
  if (auto o = std::get_if<JavaObject>(&payload_)) return *o;
  // A value made by Null has no JavaObject payload, so a null reference is built from the class
  // name it was given.
  if (type_ == JavaType::Object) return JavaObject{className_, 0};
  wrongType(JavaType::Object, *this);
}

std::string JavaValue::descriptor() const { return JavaDescriptor(type_, className_); }

std::string JavaValue::describe() const {
  if (type_ == JavaType::Void) return "void";
  if (isNull()) return "null";
  switch (type_) {
    case JavaType::Boolean:
      return asBoolean() ? "true" : "false";
    case JavaType::Int:
      return fmt::format("{}", asInt());
    case JavaType::Long:
      return fmt::format("{}L", asLong());
    case JavaType::Float:
      return fmt::format("{}f", asFloat());
    case JavaType::String:
      return fmt::format("\"{}\"", asString());
    case JavaType::HashMap: {
      std::string out = "{";
      // The text starts as "{" with size 1, so only the first entry goes without a separator: a=1
      // and b=2 give {a=1, b=2}.
      for (const auto& [k, v] : asHashMap()) out += fmt::format("{}{}={}", out.size() > 1 ? ", " : "", k, v);
      return out + "}";
    }
    case JavaType::Object:
      return fmt::format("{}@{}", className_, asObject().handle);
    case JavaType::Void:
      break;
  }
  return "?";
}

const char* JavaTypeName(JavaType type) {
  switch (type) {
    case JavaType::Void:
      return "void";
    case JavaType::Boolean:
      return "boolean";
    case JavaType::Int:
      return "int";
    case JavaType::Long:
      return "long";
    case JavaType::Float:
      return "float";
    case JavaType::String:
      return "String";
    case JavaType::HashMap:
      return "HashMap";
    case JavaType::Object:
      return "Object";
  }
  return "?";
}

// "android.app.Activity" becomes "Landroid/app/Activity;".
std::string JavaClassDescriptor(const std::string& dottedClassName) {
  std::string slashed = dottedClassName;
  std::replace(slashed.begin(), slashed.end(), '.', '/');
  return "L" + slashed + ";";
}

// The class name matters only for Object and is ignored for the other types. JNI matches
// descriptors exactly, so a HashMap argument does not find a Java method declared with
// java.util.Map.
std::string JavaDescriptor(JavaType type, const std::string& className) {
  switch (type) {
    case JavaType::Void:
      return "V";
    case JavaType::Boolean:
      return "Z";
    case JavaType::Int:
      return "I";
    case JavaType::Long:
      return "J";
    case JavaType::Float:
      return "F";
    case JavaType::String:
      return "Ljava/lang/String;";
    case JavaType::HashMap:
      return "Ljava/util/HashMap;";
    case JavaType::Object:
      return JavaClassDescriptor(className.empty() ? "java.lang.Object" : className);
  }
  return "V";
}

// A String and an Int argument with a Boolean result give "(Ljava/lang/String;I)Z". A null
// argument adds the same text as a non-null one of its type.
std::string JavaMethodSignature(const std::vector<JavaValue>& args, JavaType result,
                                const std::string& resultClass) {
  std::string signature = "(";
  for (const auto& a : args) signature += a.descriptor();
  return signature + ")" + JavaDescriptor(result, resultClass);
}

}  // namespace engine
