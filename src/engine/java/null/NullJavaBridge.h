// The bridge of a desktop run: there is no Java runtime, so every lookup fails.
#pragma once

#include "engine/java/JavaBridge.h"

namespace engine {

class NullJavaBridge final : public JavaBridge {
 public:
  JavaClass FindClass(const std::string& dottedName) override;
  JavaValue GetStaticField(const JavaClass& cls, const std::string& field,
                           const std::string& descriptor) override;
  JavaValue CallMethod(const JavaObject& target, const std::string& method, const std::string& signature,
                       const std::vector<JavaValue>& args) override;
  JavaValue CallStaticMethod(const JavaClass& cls, const std::string& method, const std::string& signature,
                             const std::vector<JavaValue>& args) override;
};

}  // namespace engine
