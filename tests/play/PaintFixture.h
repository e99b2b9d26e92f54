// What the painter tests share: a pen shader that blends its stamp by the numbers the painters
// write, and 8-bit read-back of layer colours.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace testing_support {

// The stamp tinted by _Color and the vertex colour, its colour scaled by _FactorA, blended by the
// numbers in _BlendSrc and _BlendDst; _MaskTex and _Alpha as the flat painter's canvas uses them.
constexpr const char* kPaintPenShader = R"(property _MainTex texture
property _Color color 1 1 1 1
property _FactorA float 1
property _Cutoff float 0
property _BlendSrc float 5
property _BlendDst float 10
blend _BlendSrc _BlendDst
ztest off
cull off
#vertex
#version 300 es
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 u_MVP;
out vec2 v_uv;
out vec4 v_color;
void main() { gl_Position = u_MVP * vec4(a_position, 1.0); v_uv = a_uv; v_color = a_color; }
#fragment
#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _FactorA;
in vec2 v_uv;
in vec4 v_color;
out vec4 o;
void main() { vec4 c = texture(_MainTex, v_uv) * _Color * v_color; o = vec4(c.rgb * _FactorA, c.a); }
)";

inline std::shared_ptr<engine::Shader> PaintPenShader() {
  auto parsed = engine::Shader::Parse("Test/PaintPen", kPaintPenShader);
  EXPECT_TRUE(parsed) << parsed.error();
  return parsed ? *parsed : nullptr;
}

inline std::shared_ptr<engine::Material> PenMaterial(const std::string& name) {
  return engine::Material::Create(PaintPenShader(), name);
}

inline engine::Color32 Bytes(engine::Color c) {
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(v * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace testing_support
