# Adds the finger's push to the velocity: its movement since the last sample (texture coordinates
# per step) as texels per second, falling off with distance from the finger over _Radius.
property _VelocityTex texture
property PointerX float 0
property PointerY float 0
property PointerDX float 0
property PointerDY float 0
property MouseDown int 0
property _Force float 60
property _Radius float 0.004
ztest off
zwrite off
cull off
#vertex
#version 300 es
in vec3 a_position;
in vec2 a_uv;
uniform mat4 u_MVP;
out vec2 v_uv;
void main() {
  gl_Position = u_MVP * vec4(a_position, 1.0);
  v_uv = a_uv;
}
#fragment
#version 300 es
precision highp float;
uniform sampler2D _VelocityTex;
uniform vec4 _VelocityTex_TexelSize;
uniform float PointerX;
uniform float PointerY;
uniform float PointerDX;
uniform float PointerDY;
uniform int MouseDown;
uniform float _Force;
uniform float _Radius;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec2 v = texture(_VelocityTex, v_uv).xy;
  if (MouseDown == 1) {
    vec2 d = v_uv - vec2(PointerX, PointerY);
    float falloff = exp(-dot(d, d) / _Radius);
    v += vec2(PointerDX, PointerDY) * _VelocityTex_TexelSize.zw * _Force * falloff;
  }
  fragColor = vec4(v, 0.0, 1.0);
}
