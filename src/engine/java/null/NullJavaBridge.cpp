/*
 * Backs runs without Java: each override ignores its argument values and throws a JavaLookupError
 * that names what was asked for.
 */
#include "engine/java/null/NullJavaBridge.h"

#include <fmt/format.h>

namespace engine {
namespace {
// Being [[noreturn]], it lets the overrides below end without returning a value.
[[noreturn]] void noJava(const std::string& what) {
  throw JavaLookupError(fmt::format("Java lookup failed: {} (no Java runtime on this platform)", what));
}
}  // namespace

JavaClass NullJavaBridge::FindClass(const std::string& dottedName) { noJava("class " + dottedName); }

JavaValue NullJavaBridge::GetStaticField(const JavaClass& cls, const std::string& field, const std::string&) {
  noJava("field " + cls.name + "." + field);
}

JavaValue NullJavaBridge::CallMethod(const JavaObject& target, const std::string& method,
                                   const std::string& signature, const std::vector<JavaValue>&) {
  // The signature follows the method name directly, so overloads can be told apart, as in "method
  // a.B.run(I)V".
  noJava("method " + target.className + "." + method + signature);
}

JavaValue NullJavaBridge::CallStaticMethod(const JavaClass& cls, const std::string& method,
                                         const std::string& signature, const std::vector<JavaValue>&) {
  noJava("method " + cls.name + "." + method + signature);
}

}  // namespace engine
