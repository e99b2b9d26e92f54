// The shaders the runtime ships. Their properties and the uniforms the engine sets are the
// contract with bundle shaders, documented in docs/ARCHITECTURE.md ("Shaders").
#pragma once

#include <memory>
#include <string>

namespace engine {

class Shader;

class BuiltinShaders {
 public:
  static constexpr const char* kSprite = "Sprout/Sprite";
  static constexpr const char* kUnlitTexture = "Sprout/UnlitTexture";
  static constexpr const char* kUnlitColor = "Sprout/UnlitColor";
  static constexpr const char* kUnlitTransparent = "Sprout/UnlitTransparent";
  static constexpr const char* kUI = "Sprout/UI";
  static constexpr const char* kError = "Sprout/Error";
  // Blit's plain copy: no blending, no depth.
  static constexpr const char* kCopy = "Sprout/Copy";

  static std::shared_ptr<Shader> Find(const std::string& name);
};

}  // namespace engine
