// A GLSL ES 3.00 vertex and fragment program with a short declaration of the properties it reads
// and the render state it draws with. The text form (a shader asset of a bundle):
//
//   queue 3000                      render queue of materials using it (default 2000)
//   property _MainTex texture       name, kind (float int color vector matrix texture), default
//   property _Color color 1 1 1 1
//   property _BlendSrc float 5
//   blend _BlendSrc _BlendDst       fixed numbers (0..10) or float properties; "blend off"
//   ztest lequal                    never less equal lequal greater notequal gequal always off
//   zwrite off                      on / off
//   cull _CullMode                  off front back, or a float property (0 off, 1 front, 2 back)
//   colormask rgba                  any of r g b a, or 0
//   #vertex
//   ...GLSL...
//   #fragment
//   ...GLSL...
//
// Programs compile on first use on the current device; a failure is logged once with the shader's
// name and the GLSL message, and materials using the shader draw with the error shader instead.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"
#include "engine/render/GpuHandle.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"
#include "engine/render/UniformCache.h"

namespace engine {

enum class ShaderPropertyType { Float, Int, Color, Vector, Matrix, Texture };
enum class CompareFunction {
  Never,
  Less,
  Equal,
  LessEqual,
  Greater,
  NotEqual,
  GreaterEqual,
  Always,
  Disabled
};

// The blend numbering of shader declarations and blend properties.
enum class BlendFactor {
  Zero = 0,
  One = 1,
  DstColor = 2,
  SrcColor = 3,
  OneMinusDstColor = 4,
  SrcAlpha = 5,
  OneMinusSrcColor = 6,
  DstAlpha = 7,
  OneMinusDstAlpha = 8,
  SrcAlphaSaturate = 9,
  OneMinusSrcAlpha = 10,
};
constexpr int kMaxBlendFactor = 10;

struct ShaderProperty {
  std::string name;
  ShaderPropertyType type = ShaderPropertyType::Float;
  Vector4 defaultValue;  // float and int in x; colours and vectors whole
};

// A render-state value fixed by the shader or read from a float property of the material.
struct StateSource {
  int fixed = 0;
  std::string property;
};

struct ShaderRenderState {
  bool blend = false;
  StateSource blendSrc{1, {}};
  StateSource blendDst{0, {}};
  CompareFunction zTest = CompareFunction::LessEqual;
  bool zWrite = true;
  StateSource cull{0, {}};   // 0 off, 1 front, 2 back
  unsigned colorMask = 0xF;  // bit 0 red .. bit 3 alpha
};

struct ShaderUniform {
  int location = -1;
  unsigned glType = 0;
};

// Where a pass takes the value of one active uniform from, worked out once when the program links.
enum class UniformSource {
  Engine,              // the matrices, set at each draw
  Sampler,             // a texture property
  Time,                // _Time
  ScreenParams,        // _ScreenParams
  TextureScaleOffset,  // <texture>_ST
  TexelSize,           // <texture>_TexelSize
  Property,            // the property of the uniform's name
};

struct UniformBinding {
  std::string name;
  std::string texture;  // the texture property of a _ST or _TexelSize uniform
  int location = -1;
  unsigned glType = 0;
  UniformSource source = UniformSource::Property;
};

class Shader : public Asset {
 public:
  Shader(std::string name, std::string vertexSource, std::string fragmentSource);
  ~Shader() override;

  // Parses the text form above; errors name the shader and the line.
  static Result<std::shared_ptr<Shader>> Parse(const std::string& name, std::string_view text);
  // Built-in shaders by name, then shaders registered from bundles; null when unknown.
  static std::shared_ptr<Shader> Find(const std::string& name);
  static void Register(std::shared_ptr<Shader> shader);
  static std::shared_ptr<Shader> ErrorShader();

  const std::vector<ShaderProperty>& properties() const { return properties_; }
  const ShaderProperty* FindProperty(const std::string& name) const;
  ShaderRenderState renderState;
  int renderQueue = 2000;

  // Compiles on the current device when needed; false when it does not compile or link (logged).
  bool isSupported() const;
  // The linked program, or 0 (logged once) when there is none.
  unsigned Program() const;
  const PassUniforms& passUniforms() const { return passUniforms_; }
  const ShaderUniform* FindUniform(const std::string& name) const;
  // Active uniforms of the linked program by name.
  const std::map<std::string, ShaderUniform>& uniforms() const { return uniforms_; }
  // The active uniforms with a location, in name order, and what fills each.
  const std::vector<UniformBinding>& bindings() const { return bindings_; }
  // The values last sent to the linked program.
  UniformCache& uniformValues() const { return uniformValues_; }
  // The compile or link message of the last failed attempt.
  const std::string& compileError() const { return compileError_; }

 private:
  bool Compile() const;

  std::string vertexSource_;
  std::string fragmentSource_;
  std::vector<ShaderProperty> properties_;
  mutable GpuHandle program_;
  mutable bool failed_ = false;
  mutable uint64_t failedOn_ = 0;
  mutable std::string compileError_;
  mutable PassUniforms passUniforms_;
  mutable std::map<std::string, ShaderUniform> uniforms_;
  mutable std::vector<UniformBinding> bindings_;
  mutable UniformCache uniformValues_;
};

}  // namespace engine
