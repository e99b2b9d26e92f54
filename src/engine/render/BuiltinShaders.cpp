/*
 * Pairs a few GLSL stages with header lines that declare properties and render state, and hands
 * out the resulting shaders by name. The first lookup assembles every source text, parses it and
 * keeps the results in a map; later lookups read that map, so callers asking for the same name
 * share one shader object.
 */
#include "engine/render/BuiltinShaders.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {

// Used by every shader here. The texture transform scales by xy, then offsets by zw: with (2, 2,
// 0.5, 0) the corner uv (1, 1) becomes (2.5, 2).
constexpr const char* kTexturedVertex = R"(#vertex
#version 300 es
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 u_MVP;
uniform vec4 _MainTex_ST;
out vec2 v_uv;
out vec4 v_color;
void main() {
  gl_Position = u_MVP * vec4(a_position, 1.0);
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  v_color = a_color;
}
)";

constexpr const char* kTintedFragment = R"(#fragment
#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * v_color * _Color; }
)";

// Neither the vertex colour nor a tint is applied, so the copy shader passes texels on unchanged.
constexpr const char* kTextureFragment = R"(#fragment
#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv); }
)";

constexpr const char* kColorFragment = R"(#fragment
#version 300 es
precision mediump float;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
)";

// Reads no texture or property, so it gives opaque magenta whatever the material holds.
constexpr const char* kErrorFragment = R"(#fragment
#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// Returns a std::string so that the + after it concatenates; two plain character pointers cannot
// be added.
std::string Header(const char* lines) { return lines; }

std::map<std::string, std::string> Sources() {
  const std::string tinted = std::string(kTexturedVertex) + kTintedFragment;
  return {
      {BuiltinShaders::kSprite,
       Header("queue 3000\nproperty _MainTex texture\nproperty _Color color 1 1 1 1\n"
              "blend 5 10\nzwrite off\ncull off\n") +
           tinted},
      {BuiltinShaders::kUI, Header("queue 3000\nproperty _MainTex texture\nproperty _Color color 1 1 1 1\n"
                                   "blend 5 10\nztest always\nzwrite off\ncull off\n") +
                                tinted},
      {BuiltinShaders::kUnlitTexture,
       Header("property _MainTex texture\ncull back\n") + kTexturedVertex + kTextureFragment},
      {BuiltinShaders::kUnlitColor,
       Header("property _Color color 1 1 1 1\ncull back\n") + kTexturedVertex + kColorFragment},
      {BuiltinShaders::kUnlitTransparent,
       Header("queue 3000\nproperty _MainTex texture\nblend 5 10\nzwrite off\n"
              "cull back\n") +
           kTexturedVertex + kTextureFragment},
      {BuiltinShaders::kError, Header("cull off\n") + kTexturedVertex + kErrorFragment},
      {BuiltinShaders::kCopy, Header("property _MainTex texture\nztest off\nzwrite off\ncull off\n") +
                                  kTexturedVertex + kTextureFragment},
  };
}

}  // namespace

std::shared_ptr<Shader> BuiltinShaders::Find(const std::string& name) {
  // A function-local static is initialised once, even when several threads make the first call.
  static std::map<std::string, std::shared_ptr<Shader>> shaders = [] {
    std::map<std::string, std::shared_ptr<Shader>> parsed;
    for (auto& [shaderName, source] : Sources()) {
      auto shader = Shader::Parse(shaderName, source);
      // A source that fails to parse is logged and left out, so the others stay usable and looking
      // up its name gives null.
      if (shader)
        parsed[shaderName] = std::move(shader).value();
      else
        Log::Error(shader.error());
    }
    return parsed;
  }();
  auto it = shaders.find(name);
  return it == shaders.end() ? nullptr : it->second;
}

}  // namespace engine
